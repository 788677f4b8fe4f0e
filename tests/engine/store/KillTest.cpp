// Kills a process that is writing the store, hundreds of times at random moments, and checks
// after each kill that every set the process had acknowledged is still there.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <thread>

#include "StoreTestUtil.h"
#include "engine/store/SettingsStore.h"

namespace {

using namespace std::chrono;

// A running store_kill_child and what it has acknowledged so far.
class Child {
public:
    Child(const std::string& dir, int foldEvery) {
        const std::string every = std::to_string(foldEvery);
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(fds[1], STDOUT_FILENO);
            ::execl(STORE_KILL_CHILD, STORE_KILL_CHILD, dir.c_str(), every.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        fd_ = fds[0];
    }
    ~Child() {
        if (fd_ >= 0) ::close(fd_);
    }

    // Reads what is there, waiting at most `timeoutMs` for something; false at end of stream.
    bool read(int timeoutMs) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0) return true;
        char chunk[4096];
        const ssize_t n = ::read(fd_, chunk, sizeof chunk);
        if (n <= 0) return false;
        pending_.append(chunk, static_cast<size_t>(n));
        while (pending_.size() >= sizeof(int)) {
            int ack;
            std::memcpy(&ack, pending_.data(), sizeof ack);
            pending_.erase(0, sizeof ack);
            if (ack == -1) damaged_ = true;
            if (ack == -2) ++unsaved_;
            if (ack < 0) continue;
            last_ = std::max(last_, ack);
            ++acks_;
        }
        return true;
    }

    // SIGKILLs the child, reaps it and collects every acknowledgement it wrote. Returns its wait status.
    int kill() {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        while (read(1000)) {
        }
        return status;
    }

    int acks() const { return acks_; }
    int lastAck() const { return last_; }
    bool reportedDamage() const { return damaged_; }
    int unsavedSteps() const { return unsaved_; }

private:
    pid_t pid_ = -1;
    int fd_ = -1;
    std::string pending_;
    int acks_ = 0;
    int last_ = 0;
    bool damaged_ = false;
    int unsaved_ = 0;
};

// What a run of kills came to.
struct KillFigures {
    int rounds = 0, roundsWithSets = 0, steps = 0, unsavedSteps = 0;
};

// Starts the child on `dir` again and again and SIGKILLs it at random moments, checking after each
// kill that every set it had acknowledged is still there and that the store reopens cleanly.
// A kill lands after the child acknowledged anywhere from 1 to `longest` steps (or, one in four,
// before it may have finished any).
KillFigures killOften(const std::string& dir, int foldEvery, int longest, int most, seconds within) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    KillFigures f;
    const auto deadline = steady_clock::now() + within;
    for (; f.rounds < most && steady_clock::now() < deadline; ++f.rounds) {
        Child child(dir, foldEvery);
        if (rng() % 4 == 0) {
            // Anywhere from start-up through opening (and creating) the store into the first sets.
            std::this_thread::sleep_for(microseconds(rng() % 3000));
        } else {
            const int target = 1 + int(rng() % unsigned(longest));
            for (auto until = steady_clock::now() + seconds(10); child.acks() < target && steady_clock::now() < until;)
                if (!child.read(100)) break;
            EXPECT_GT(child.acks(), 0) << "the child never finished a set";
            if (child.acks() == 0) return f;
            std::this_thread::sleep_for(microseconds(rng() % 1000));
        }
        const int status = child.kill();
        f.unsavedSteps += child.unsavedSteps();
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child ended by itself, status " << status;
        EXPECT_FALSE(child.reportedDamage()) << "round " << f.rounds << ": the child found the store damaged";
        if (::testing::Test::HasFailure()) return f;
        if (child.acks() > 0) ++f.roundsWithSets;

        eng::clearLogLines();
        auto store = eng::SettingsStore::open(dir);
        const auto lines = storetest::storeLines();
        EXPECT_TRUE(lines.empty()) << "round " << f.rounds << ": " << (lines.empty() ? "" : lines[0]);
        EXPECT_EQ(store->path(), dir + "/settings.db");
        // The child acknowledges step i after both of its sets returned; it may have finished one
        // more step before the kill landed, never two.
        const int floor = std::max(f.steps, child.lastAck());
        const int now = store->getInt("seq");
        EXPECT_GE(now, floor) << "round " << f.rounds << ": acknowledged set lost";
        EXPECT_LE(now, floor + 1) << "round " << f.rounds;
        // Slots of the last 15 steps hold their step; the 16th may already hold the next one.
        for (int step = std::max(1, now - 14); step <= now; ++step)
            EXPECT_EQ(store->getInt("slot" + std::to_string(step % 16)), step) << "round " << f.rounds;
        if (::testing::Test::HasFailure()) return f;
        f.steps = now;
    }
    return f;
}

TEST(KillTest, EveryAcknowledgedSetSurvivesSigkillAtRandomMoments) {
    eng::setLogEcho(false);
    eng::setLogRecording(true);
    storetest::TempDir dir;
    const KillFigures f = killOften(dir.path(), 64, 1, 300, seconds(8));
    RecordProperty("rounds", f.rounds);
    RecordProperty("steps", f.steps);
    std::printf("[ FIGURE   ] %d kills, %d steps acknowledged, none lost\n", f.rounds, f.steps);
    EXPECT_GE(f.rounds, 100) << "too slow to kill often enough";
    EXPECT_GE(f.roundsWithSets, f.rounds / 2);
    EXPECT_EQ(f.unsavedSteps, 0);
}

// A nearly full disk (4 MiB with about 300 KiB free, on a tmpfs in a private mount namespace;
// needs root, which CI has), the log folded on the store's thread every 150 steps (300 sets, as
// going to the background after them does): a set that finds no room while that fold runs waits
// for it and commits, so nothing is ever held in memory only, and nothing acknowledged is lost.
TEST(KillTest, OnANearlyFullDiskEverySetCommitsWhileTheStoresThreadFolds) {
    eng::setLogEcho(false);
    eng::setLogRecording(true);
    storetest::TempDir dir;
    const auto skipped = storetest::inChild([&] { return storetest::onSmallDisk(dir.path(), 4L << 20); }, [&] {
        storetest::leaveFree(dir / "filler", 300L << 10);
        const KillFigures f = killOften(dir / "data", 150, 600, 300, seconds(20));
        std::printf("[ FIGURE   ] 300 KiB free, folds on the store's thread: %d kills, %d steps acknowledged, none "
                    "lost; %d steps held in memory only\n", f.rounds, f.steps, f.unsavedSteps);
        EXPECT_GE(f.rounds, 50) << "too slow to kill often enough";
        EXPECT_EQ(f.unsavedSteps, 0) << "sets failed for want of room while the store's thread folded";
    }, 60);
    if (skipped) GTEST_SKIP() << *skipped;
}

}  // namespace
