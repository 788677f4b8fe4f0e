// Helper for the kill test: opens the store in argv[1] and keeps setting values, writing the
// sequence number of each finished step to standard output only after its sets returned with
// nothing left unsaved, and folding the log every argv[2] steps (64 when not given), as a scene
// change or going to the background does.
// The parent kills it at random moments. A store that opens damaged is reported as -1, a step
// whose values stayed in memory only (a full disk) as -2.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "engine/base/Log.h"
#include "engine/store/SettingsStore.h"

namespace {
bool send(int value) { return ::write(STDOUT_FILENO, &value, sizeof value) == static_cast<ssize_t>(sizeof value); }
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) return 2;
    const int foldEvery = argc == 3 ? std::atoi(argv[2]) : 64;
    if (foldEvery <= 0) return 2;
    eng::setLogEcho(false);
    eng::setLogRecording(true);
    auto store = eng::SettingsStore::open(argv[1]);
    if (store->path().empty() || !eng::logLines().empty()) {
        send(-1);
        return 1;
    }
    // Step i: "slot<i % 16>" = i, then "seq" = i. The parent checks both orders hold after a kill.
    for (int i = store->getInt("seq") + 1; i < 100000000; ++i) {
        store->setInt("slot" + std::to_string(i % 16), i);
        store->setInt("seq", i);
        if (!send(store->unsaved().empty() ? i : -2)) return 1;
        // Folding the log now and then, so that kills land inside it too.
        if (i % foldEvery == 0) store->checkpoint(eng::SettingsStore::Fold::Always);
    }
    return 0;
}
