// The desktop executable: the game in a window, or the headless runner with --headless.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <fstream>
#include <iostream>
#include <string>
#include <utility>

#include "app/AppDelegate.h"
#include "core/DesktopActivity.h"
#include "engine/Engine.h"
#include "kit/DesktopPluginKit.h"
#include "engine/platform/StartupTrace.h"
#include "engine/store/SettingsStore.h"
#include "main/InstallPaths.h"
#include "main/Runner.h"
#include "main/Window.h"

namespace {

// Takes the stream because the caller decides where the text belongs: help() sends it to standard
// output as the answer asked for, while main() sends it to standard error after a bad argument.
void usage(std::ostream& out) {
    out << "usage: critterdrive [--size WxH] [--data DIR] [--assets DIR] [--seed N]\n"
           "                    [--offline] [--race T C L] [--verbose]\n"
           "       critterdrive --headless [--size WxH] [--data DIR] [--assets DIR]\n"
           "                    [--seed N] [--fps N] [--offline] [--render]\n"
           "                    [--frame-times] [--script FILE|-]\n";
}

// An installed asset pack wins over the directory compiled in. This only fills in the path shown
// by --help; main() resolves the pack it hands on separately.
std::string defaultAssets() {
    const std::string installed = installedAssetRoot();
    return installed.empty() ? std::string(CRITTERDRIVE_ASSET_DIR) : installed;
}

// Every line fits a 79-column terminal; an option's value may also follow an '=' (--size=WxH).
void help(std::ostream& out) {
    out << "Critterdrive " CRITTERDRIVE_VERSION " - a side-scrolling driving game for small children.\n\n";
    // The synopsis comes from usage(), so --help and the error paths print the same one.
    usage(out);
    out << "\n"
           "  --size WxH      window (or headless screen) size in points; without it the\n"
           "                  window opens as it was last left (default 1024x768)\n"
           "  --data DIR      keep progress in DIR (default $XDG_DATA_HOME/critterdrive)\n"
           "  --assets DIR    read the asset pack from DIR\n"
           "                  (default " << defaultAssets() << ")\n"
           "  --seed N        seed of the game's random numbers (headless default 1; the\n"
           "                  window draws a fresh one, so the grown-ups' gate never\n"
           "                  repeats)\n"
           "  --offline       the game sees no network connection\n"
           "  --race T C L    window: open straight into a race of theme T, car C, level L\n"
           "  --verbose       print the engine's log on standard error, not only warnings\n"
           "  --headless      run without a window, reading runner commands\n"
           "  --fps N         headless frames per second, 1 to 1000 (default 60)\n"
           "  --render        headless: draw frames offscreen so 'screenshot' works\n"
           "  --script FILE   headless: read commands from FILE ('-', the default, is\n"
           "                  standard input)\n"
           "  --frame-times   headless: time every frame and print the worst,\n"
           "                  p50/p99/p99.9 and a JSON summary to stderr at exit\n"
           "  -h, --help      show this help and exit\n"
           "  --version       show the version and exit\n"
           "\n"
           "In the window: F11 or Alt+Enter toggles fullscreen; Right/D and Left/A are\n"
           "the pedals, Space/Up jumps, Esc or Backspace is back; a game controller\n"
           "drives with its triggers or D-pad and A, and walks the menus with the D-pad,\n"
           "A and B.\n"
           "\n"
           "The manual page, man 6 critterdrive, tells more: the runner's commands and\n"
           "the environment variables for timing frames and start-up.\n";
}

// Reads a whole decimal number, and is false for empty text (end never moves), for trailing
// characters ("60x" stops at the x) and for a leading '-', which strtoull would accept and wrap:
// "-1" would become 18446744073709551615. A number too large comes back as the largest value with
// no error reported here, so callers must check an upper limit of their own. `value` is written
// even when the result is false.
bool parseUnsigned(const char* text, unsigned long long& value) {
    char* end = nullptr;
    value = std::strtoull(text, &end, 10);
    return end != text && *end == '\0' && text[0] != '-';
}

}  // namespace

// Works in three stages: read every argument, check the combinations and the environment, then
// either hand over to runWindow or build a Runner and feed it the script. Arguments take effect as
// they are met, so --help ends the program before a later mistake is noticed, and a repeated
// option keeps its last value. Unusable arguments end with exit code 2.
int main(int argc, char** argv) {
    eng::startup::atMain();
    runner::Options options;
    bool headless = false;
    bool offline = false;
    std::string script = "-";
    WindowStart start;
    bool verbose = false;
    bool sizeGiven = false;
    // Needed beside options.seed, because an explicit "--seed 1" leaves the same value as the
    // default and must still not be replaced by a random one.
    bool seedGiven = false;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "-h") arg = "--help";
        if (optionsEnded || arg.empty() || arg[0] != '-') {
            std::cerr << "critterdrive: unexpected argument '" << arg << "' (every setting is an option)\n";
            usage(std::cerr);
            return 2;
        }
        // After "--" the check above refuses whatever follows, since the program takes no
        // positional arguments.
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // "--size=800x600" is "--size 800x600": the text after '=' is the option's first value.
        const char* attached = nullptr;
        // Splits at the first '=', so "--data=a=b" gives the value "a=b", and "--size=" gives an
        // empty value rather than none. The pointer goes into argv, not into `arg`, so it stays
        // valid when `arg` is cut down to the bare option name.
        if (const auto eq = arg.find('='); eq != std::string::npos) {
            attached = argv[i] + eq + 1;
            arg.resize(eq);
        }
        // Hands out the option's next value: the attached text once, then the following arguments,
        // moving the loop's own index so that they are not read again as options. A value is taken
        // whatever it looks like, even with a leading '-'. When none is left it ends the process,
        // so callers never see null.
        auto value = [&](const char* name) -> const char* {
            if (attached) return std::exchange(attached, nullptr);
            if (i + 1 >= argc) {
                std::cerr << "critterdrive: " << name << " needs a value\n";
                std::exit(2);
            }
            return argv[++i];
        };
        auto takesNoValue = [&] {
            if (!attached) return false;
            std::cerr << "critterdrive: " << arg << " takes no value\n";
            return true;
        };
        // Without this check "--render=no" would switch rendering on, the text after '=' being
        // silently dropped.
        if (arg == "--headless" || arg == "--render" || arg == "--frame-times" || arg == "--offline" ||
            arg == "--verbose" || arg == "--help" || arg == "--version") {
            if (takesNoValue()) return 2;
        }
        if (arg == "--headless") {
            headless = true;
        } else if (arg == "--render") {
            options.render = true;
        } else if (arg == "--frame-times") {
            options.frameTimes = true;
        } else if (arg == "--offline") {
            offline = true;
        } else if (arg == "--verbose") {
            verbose = true;
        } else if (arg == "--size") {
            sizeGiven = true;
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
            seedGiven = true;
            const char* text = value("--seed");
            if (!runner::parseSeed(text, options.seed)) {
                std::cerr << "critterdrive: --seed wants a whole number from 0 to 18446744073709551615, not '" << text
                          << "'\n";
                return 2;
            }
        } else if (arg == "--fps") {
            unsigned long long fps = 0;
            const char* text = value("--fps");
            // Zero is refused along with anything above 1000; a number too big for the type
            // arrives as the largest value and fails the same limit.
            if (!parseUnsigned(text, fps) || fps == 0 || fps > 1000) {
                std::cerr << "critterdrive: --fps wants a whole number from 1 to 1000, not '" << text << "'\n";
                return 2;
            }
            options.fps = double(fps);
        } else if (arg == "--race") {
            int* parts[3] = {&start.theme, &start.car, &start.level};
            const int most[3] = {8, 8, 9};
            // Counts the values still available, the attached one included. With "--race 3 2 1" as
            // the only arguments, argc is 5 and i is 1, giving 3; with "--race=3 2 1" argc is 4,
            // giving 2 plus 1. Checking first lets the message name all three values, where
            // value() would only say that one is missing.
            const int left = argc - 1 - i + (attached ? 1 : 0);
            if (left < 3) {
                std::cerr << "critterdrive: --race needs three values: THEME (1-8), CAR (1-8) and LEVEL (1-9)\n";
                return 2;
            }
            for (int k = 0; k < 3; ++k) {
                unsigned long long n = 0;
                const char* text = value("--race");
                // n is compared before it is narrowed to int, so a huge number cannot wrap into
                // the allowed range.
                if (!parseUnsigned(text, n) || n < 1 || n > unsigned(most[k])) {
                    std::cerr << "critterdrive: --race wants THEME 1-8, CAR 1-8 and LEVEL 1-9, not '" << text << "'\n";
                    return 2;
                }
                *parts[k] = int(n);
            }
        } else if (arg == "--script") {
            script = value("--script");
        } else if (arg == "--help") {
            help(std::cout);
            return 0;
        } else if (arg == "--version") {
            std::cout << "critterdrive " CRITTERDRIVE_VERSION "\n";
            return 0;
        } else {
            std::cerr << "critterdrive: unknown option '" << arg << "'\n";
            usage(std::cerr);
            std::cerr << "Try 'critterdrive --help' for more information.\n";
            return 2;
        }
    }

    // May still be empty when no pack is installed; the Runner's options then mean the build
    // tree's pack.
    if (options.assetRoot.empty()) options.assetRoot = installedAssetRoot();
    // Done after the loop because --offline may stand anywhere on the command line; the flag is
    // inverted, the argument being true when a connection is to be seen.
    installDesktopActivityStandIn(!offline);
    // No social network on this machine: Login, Share and Invite fail, and pay nothing.
    kit::PluginKit::setInstance(std::make_unique<kit::DesktopPluginKit>());
    // These combinations are checked only now, so that the order of the options does not matter.
    if (!headless && options.frameTimes) {
        std::cerr << "critterdrive: --frame-times is for the headless runner; the window has CRITTERDRIVE_PROBE\n";
        return 2;
    }
    if (headless && start.theme > 0) {
        std::cerr << "critterdrive: --race is for the window; the headless runner has the 'race' command\n";
        return 2;
    }
    // An unset or empty variable leaves probeFrames at 0, which is normal play.
    if (const char* probe = std::getenv("CRITTERDRIVE_PROBE"); probe && *probe) {
        unsigned long long n = 0;
        if (!parseUnsigned(probe, n) || n < 1 || n > 1000000) {
            std::cerr << "critterdrive: CRITTERDRIVE_PROBE wants a number of frames from 1 to 1000000, not '" << probe
                      << "'\n";
            return 2;
        }
        start.probeFrames = unsigned(n);
    }
    eng::startup::mark("arguments read");
    if (!headless) {
        // A child who watched a grown-up get through the gate must not see the same number next time.
        if (!seedGiven) {
            std::random_device fresh;
            // Two 32-bit draws fill the 64-bit seed. The cast must come before the shift, as
            // shifting a 32-bit value by 32 is undefined.
            options.seed = (std::uint64_t(fresh()) << 32) | fresh();
        }
        // A player sees warnings and errors only; the engine's whole log is there on request.
        // The headless runner, the automation interface, keeps printing it all.
        if (!verbose) eng::setLogVerbose(false);
        return runWindow(options, sizeGiven, start);
    }

    // Declared out here because `in` refers to it until the script has run; with "-" it stays
    // unopened.
    std::ifstream file;
    std::string why;
    // Opened before the runner is built, so a wrong path ends the program without starting the
    // game.
    if (script != "-" && !runner::openScript(script, file, why)) {
        std::cerr << "critterdrive: " << why << "\n";
        return 2;
    }
    std::istream& in = script == "-" ? std::cin : file;
    runner::Runner run(options);
    // Comes before launch(), so a --render that cannot be served stops the run before the game
    // starts.
    if (options.render && !attachOffscreenRenderer(run, options)) return 2;
    eng::startup::mark("runner made");
    run.launch();
    // The code is kept rather than returned at once, so the frame times are still reported after a
    // script that failed.
    const int code = run.run(in, std::cout, std::cerr);
    eng::startup::mark("script run");
    eng::startup::total("main to the end of the script");
    // Goes to standard error, leaving standard output to what the script's commands print.
    run.reportFrameTimes(std::cerr);
    return code;
}
