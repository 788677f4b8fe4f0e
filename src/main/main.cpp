// The desktop executable: the game in a window, or the headless runner with --headless.

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "app/AppDelegate.h"
#include "app/DesktopActivity.h"
#include "engine/Engine.h"
#include "engine/store/SettingsStore.h"
#include "main/Runner.h"
#include "main/Window.h"

namespace {

void usage(std::ostream& out) {
    out << "usage: critterdrive [--size WxH] [--data DIR] [--assets DIR] [--seed N] [--offline]\n"
           "       critterdrive --headless [--size WxH] [--data DIR] [--assets DIR] [--seed N] [--fps N] [--offline]\n"
           "                    [--render] [--script FILE|-]\n";
}

bool parseUnsigned(const char* text, unsigned long long& value) {
    char* end = nullptr;
    value = std::strtoull(text, &end, 10);
    return end != text && *end == '\0' && text[0] != '-';
}

}  // namespace

int main(int argc, char** argv) {
    runner::Options options;
    bool headless = false;
    bool offline = false;
    std::string script = "-";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                std::cerr << "critterdrive: " << name << " needs a value\n";
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--headless") {
            headless = true;
        } else if (arg == "--render") {
            options.render = true;
        } else if (arg == "--offline") {
            offline = true;
        } else if (arg == "--size") {
            std::string why;
            if (!runner::parseSize(value("--size"), options.size, why)) {
                std::cerr << "critterdrive: --size: " << why << "\n";
                return 2;
            }
        } else if (arg == "--data") {
            options.dataDir = value("--data");
        } else if (arg == "--assets") {
            options.assetRoot = value("--assets");
        } else if (arg == "--seed") {
            unsigned long long seed = 0;
            if (!parseUnsigned(value("--seed"), seed)) {
                std::cerr << "critterdrive: --seed wants a whole number\n";
                return 2;
            }
            options.seed = seed;
        } else if (arg == "--fps") {
            unsigned long long fps = 0;
            if (!parseUnsigned(value("--fps"), fps) || fps == 0 || fps > 1000) {
                std::cerr << "critterdrive: --fps wants a whole number from 1 to 1000\n";
                return 2;
            }
            options.fps = double(fps);
        } else if (arg == "--script") {
            script = value("--script");
        } else if (arg == "--help" || arg == "-h") {
            usage(std::cout);
            return 0;
        } else {
            std::cerr << "critterdrive: unknown option '" << arg << "'\n";
            usage(std::cerr);
            return 2;
        }
    }

    installDesktopActivityStandIn(!offline);
    if (!headless) return runWindow(options);

    std::ifstream file;
    std::string why;
    if (script != "-" && !runner::openScript(script, file, why)) {
        std::cerr << "critterdrive: " << why << "\n";
        return 2;
    }
    std::istream& in = script == "-" ? std::cin : file;
    runner::Runner run(options);
    if (options.render && !attachOffscreenRenderer(run, options)) return 2;
    run.launch();
    return run.run(in, std::cout, std::cerr);
}
