// The game in its window, started as a process on SDL's offscreen video driver: what it says on
// standard error while it opens, and the sizes it refuses.

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "GameHarness.h"

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Card lines of /proc/asound/cards start with the card's number.
bool listsASoundCard() {
    std::ifstream cards("/proc/asound/cards");
    for (std::string line; std::getline(cards, line);) {
        const auto first = line.find_first_not_of(' ');
        if (first != std::string::npos && std::isdigit(static_cast<unsigned char>(line[first]))) return true;
    }
    return false;
}

struct WindowRun {
    int exitCode = -1;
    std::string err;
};

// Starts the window with `args`, waits until its first frame is drawn and its sound device, which
// opens after that frame on a thread of its own, is open (or until it ends by itself), then closes
// it as a desktop would; the video goes offscreen, the audio driver is `audioDriver` (left to the
// game when empty). The start-up phases it prints tell when the sound device is open.
WindowRun runWindow(const std::vector<std::string>& args, const char* audioDriver = "",
                    const std::string& exe = CRITTERDRIVE_EXE) {
    const std::string dir = testsupport::makeTempDir("critterdrive-window");
    const std::string errFile = dir + "/err.txt";
    const std::string dataDir = dir + "/data";
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, STDERR_FILENO);
        const int devNull = ::open("/dev/null", O_WRONLY);
        dup2(devNull, STDOUT_FILENO);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("CRITTERDRIVE_STARTUP", "1", 1);
        if (*audioDriver)
            setenv("SDL_AUDIODRIVER", audioDriver, 1);
        else
            unsetenv("SDL_AUDIODRIVER");
        std::vector<std::string> all{exe, "--data", dataDir};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    WindowRun run;
    int status = 0;
    bool ended = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            ended = true;
            break;
        }
        if (readFile(errFile).find("startup: sound device opened") != std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!ended) {
        kill(pid, SIGTERM);
        waitpid(pid, &status, 0);
    }
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.err = readFile(errFile);
    testsupport::removeTree(dir);
    return run;
}

}  // namespace

TEST(Window, WithoutASoundCardOnlyTheGamesOwnLineSaysSoundIsSilent) {
    const WindowRun run = runWindow({});
    ASSERT_NE(run.err.find("first frame"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("ALSA lib"), std::string::npos) << run.err;
    int audioLines = 0;
    for (const auto& line : lines(run.err))
        if (line.rfind("[audio]", 0) == 0) ++audioLines;
    if (listsASoundCard()) {
        EXPECT_EQ(audioLines, 0) << run.err;
    } else {
        EXPECT_EQ(audioLines, 1) << run.err;
        EXPECT_NE(run.err.find("[audio] no sound card or sound server; using the dummy driver\n"), std::string::npos)
            << run.err;
    }
}

TEST(Window, AnAlsaDeviceThatWillNotOpenIsReportedInTheGamesOneLine) {
    if (listsASoundCard()) GTEST_SKIP() << "this machine has a sound card";
    const WindowRun run = runWindow({}, "alsa");
    ASSERT_NE(run.err.find("first frame"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("ALSA lib"), std::string::npos) << run.err;
    std::vector<std::string> audio;
    for (const auto& line : lines(run.err))
        if (line.rfind("[audio]", 0) == 0) audio.push_back(line);
    ASSERT_EQ(audio.size(), 1u) << run.err;
    EXPECT_NE(audio[0].find("using the dummy driver"), std::string::npos) << audio[0];
}

TEST(Window, ScreensBelowTheMinimumAreRefusedBeforeAWindowOpens) {
    for (const char* size : {"2x2", "1024x1", "319x200"}) {
        const WindowRun run = runWindow({"--size", size});
        EXPECT_EQ(run.exitCode, 2) << size;
        EXPECT_NE(run.err.find("at least 320x200"), std::string::npos) << size << " → " << run.err;
        EXPECT_EQ(run.err.find("[sdl]"), std::string::npos) << size << ": no window";
    }
}

// The executable opens the window module only for a window or offscreen pictures: a copy of it
// with no module beside it still runs headless, and the window and --render say what is missing.
TEST(Window, AHeadlessRunNeedsNoWindowModuleAndTheWindowSaysWhatIsMissing) {
    namespace fs = std::filesystem;
    const std::string dir = testsupport::makeTempDir("critterdrive-nomodule");
    const std::string exe = dir + "/critterdrive";
    fs::copy_file(CRITTERDRIVE_EXE, exe);
    std::ofstream(dir + "/state.txt") << "state\n";
    struct Case {
        const char* args;
        int code;
        const char* says;
    };
    for (const Case& c : {Case{"--headless --seed 3 --script STATE", 0, "\"scene\": \"Splash\""},
                          Case{"--size 1024x768", 1, "the window module critterdrive-window.so is missing"},
                          Case{"--headless --render --script STATE", 2, "--render needs the window module"}}) {
        std::string args = c.args;
        if (const auto at = args.find("STATE"); at != std::string::npos) args.replace(at, 5, dir + "/state.txt");
        fs::remove_all(dir + "/data");
        const std::string command = "SDL_VIDEODRIVER=offscreen '" + exe + "' --data '" + dir + "/data' " + args +
                                    " >'" + dir + "/out.txt' 2>&1";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status)) << c.args;
        EXPECT_EQ(WEXITSTATUS(status), c.code) << c.args;
        EXPECT_NE(readFile(dir + "/out.txt").find(c.says), std::string::npos) << c.args << ": " << readFile(dir + "/out.txt");
    }
    testsupport::removeTree(dir);
}

// A module cut short (a broken copy, a full disk during an install) is mapped by dlopen past its
// end and kills the game with SIGBUS; it is looked at first and reported like a missing one.
TEST(Window, ACutShortModuleIsReportedLikeAMissingOne) {
    namespace fs = std::filesystem;
    const fs::path built = fs::path(CRITTERDRIVE_EXE).parent_path();
    const auto windowSize = fs::file_size(built / "critterdrive-window.so");
    const std::string dir = testsupport::makeTempDir("critterdrive-cutmodule");
    const std::string exe = dir + "/critterdrive";
    fs::copy_file(CRITTERDRIVE_EXE, exe);
    std::ofstream(dir + "/state.txt") << "state\n";
    auto placeCut = [&](const char* name, std::uintmax_t bytes) {
        fs::remove(dir + "/" + name);
        fs::copy_file(built / name, dir + "/" + name);
        fs::resize_file(dir + "/" + name, bytes);
    };
    auto run = [&](const std::string& args, std::string& said) {
        fs::remove_all(dir + "/data");
        const std::string command = "SDL_VIDEODRIVER=offscreen '" + exe + "' --data '" + dir + "/data' " + args + " >'" +
                                    dir + "/out.txt' 2>&1";
        const int status = std::system(command.c_str());
        said = readFile(dir + "/out.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    const std::string damaged = "the window module " + dir + "/critterdrive-window.so is damaged (cut short: ";
    for (const std::uintmax_t cut : {std::uintmax_t(4096), std::uintmax_t(150 * 1024), windowSize - 1}) {
        SCOPED_TRACE(cut);
        placeCut("critterdrive-window.so", cut);
        std::string said;
        EXPECT_EQ(run("--size 1024x768", said), 1) << said;
        EXPECT_NE(said.find(damaged), std::string::npos) << said;
        EXPECT_NE(said.find("; the headless runner works without it"), std::string::npos) << said;
        EXPECT_EQ(run("--headless --render --script " + dir + "/state.txt", said), 2) << said;
        EXPECT_NE(said.find("--render needs the window module: " + damaged), std::string::npos) << said;
    }
    // The sound module is opened by the window after its first frame: the game plays on, silent.
    fs::remove(dir + "/critterdrive-window.so");
    fs::copy_file(built / "critterdrive-window.so", dir + "/critterdrive-window.so");
    placeCut("critterdrive-audio.so", 20000);
    const WindowRun window = runWindow({}, "", exe);
    EXPECT_NE(window.err.find("first frame"), std::string::npos) << window.err;
    EXPECT_NE(window.err.find("[audio] cannot load the sound module (" + dir + "/critterdrive-audio.so: cut short: 20000 bytes"),
              std::string::npos) << window.err;
    EXPECT_NE(window.err.find("sound device opened"), std::string::npos) << "the game lived on: " << window.err;
    testsupport::removeTree(dir);
}

// A window left large on a big screen opens next time on this one (the offscreen driver's display
// is 1024x768): shrunk to it with its shape kept, never centred off the edges or made huge.
TEST(Window, ARememberedSizeIsFittedToTheDisplayItOpensOn) {
    struct Case {
        int width, height;
        const char* opens;  // the size the window's log line names
    };
    const Case cases[] = {{3600, 2000, "1024x568 points"}, {16384, 16384, "768x768 points"}, {800, 600, "800x600 points"}};
    const std::string dir = testsupport::makeTempDir("critterdrive-fit");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        std::filesystem::remove_all(dir + "/data");
        std::ofstream(dir + "/set.txt") << "set WindowWidth int " << c.width << "\nset WindowHeight int " << c.height << "\n";
        const std::string exe = CRITTERDRIVE_EXE;
        const std::string command = exe + " --headless --data " + dir + "/data --script " + dir + "/set.txt >/dev/null 2>&1 && " +
                                    "SDL_VIDEODRIVER=offscreen CRITTERDRIVE_PROBE=1 " + exe + " --verbose --data " + dir + "/data >/dev/null 2>" +
                                    dir + "/err.txt";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        const std::string err = readFile(dir + "/err.txt");
        EXPECT_NE(err.find("[sdl] window \""), std::string::npos) << err;
        EXPECT_NE(err.find(std::string("\" ") + c.opens), std::string::npos) << err;
    }
    testsupport::removeTree(dir);
}

namespace {

struct Finished {
    int code = -1;
    std::string out;
};

// Runs the game to its end with `command` after the executable (shell words), output and errors together.
Finished runToEnd(const std::string& environment, const std::string& arguments) {
    const std::string dir = testsupport::makeTempDir("critterdrive-cli");
    const std::string command = environment + " timeout 20 '" CRITTERDRIVE_EXE "' --data '" + dir + "/data' " +
                                arguments + " >'" + dir + "/out.txt' 2>&1 </dev/null";
    const int status = std::system(command.c_str());
    Finished f{WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(dir + "/out.txt")};
    testsupport::removeTree(dir);
    return f;
}

}  // namespace

TEST(Window, TheCommandLineTakesEqualsValuesAndAnEndOfOptionsAndSaysWhatIsWrong) {
    struct Case {
        const char* arguments;
        int code;
        const char* says;
    };
    const std::string script = testsupport::makeTempDir("critterdrive-cli-script") + "/state.txt";
    std::ofstream(script) << "state\n";
    const Case cases[] = {
        {"--headless --size=800x600 --seed=4 --script=SCRIPT", 0, "\"scene\": \"Splash\""},
        {"--headless --script SCRIPT --", 0, "\"scene\": \"Splash\""},
        {"--headless --size=100x100", 2, "at least 320x200"},
        {"--race 1 1", 2, "--race needs three values"},
        {"--race=1 1", 2, "--race needs three values"},
        {"-- --offline", 2, "unexpected argument '--offline'"},
        {"--offline=yes", 2, "--offline takes no value"},
        {"--size", 2, "--size needs a value"},
    };
    for (const Case& c : cases) {
        std::string arguments = c.arguments;
        if (const auto at = arguments.find("SCRIPT"); at != std::string::npos) arguments.replace(at, 6, script);
        const Finished f = runToEnd("SDL_VIDEODRIVER=offscreen", arguments);
        EXPECT_EQ(f.code, c.code) << c.arguments << ": " << f.out;
        EXPECT_NE(f.out.find(c.says), std::string::npos) << c.arguments << ": " << f.out;
    }
    testsupport::removeTree(std::filesystem::path(script).parent_path().string());
}

TEST(Window, HelpFitsA79ColumnTerminalAndPointsToTheManualPage) {
    const Finished f = runToEnd("", "--help");
    ASSERT_EQ(f.code, 0);
    for (const auto& line : lines(f.out)) EXPECT_LE(line.size(), 79u) << line;
    EXPECT_NE(f.out.find("man 6 critterdrive"), std::string::npos) << f.out;
    EXPECT_EQ(f.out.find("README"), std::string::npos) << "README is not installed";
}

// A DISPLAY that names a display with no server behind it: one line, exit 1, never a window on
// a driver that shows nothing. (Under the sanitizers, what SDL's D-Bus start leaves at exit is
// not this check's business.)
TEST(Window, ADisplayWithNoServerIsOneClearLineAndExitOne) {
    int free = 90;
    while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(free))) ++free;
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string leaks = std::string("ASAN_OPTIONS='") + (asan && *asan ? std::string(asan) + ":" : "") +
                              "detect_leaks=0'";
    const Finished f = runToEnd("env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY -u CRITTERDRIVE_STARTUP " + leaks +
                                    " DISPLAY=:" + std::to_string(free),
                                "");
    EXPECT_EQ(f.code, 1) << f.out;
    const std::vector<std::string> said = lines(f.out);
    ASSERT_EQ(said.size(), 1u) << f.out;
    EXPECT_NE(said[0].find("no display server answers (DISPLAY=:" + std::to_string(free) + ")"), std::string::npos)
        << said[0];
}

// A player's start prints warnings and errors only (here, at most the one sound line); --verbose
// prints the engine's log.
TEST(Window, ANormalStartIsQuietAndVerbosePrintsTheEnginesLog) {
    auto logged = [](const WindowRun& run) {
        std::vector<std::string> out;
        for (const auto& line : lines(run.err))
            if (line.rfind("startup:", 0) != 0) out.push_back(line);
        return out;
    };
    const WindowRun quiet = runWindow({});
    ASSERT_NE(quiet.err.find("first frame"), std::string::npos) << quiet.err;
    const std::vector<std::string> said = logged(quiet);
    EXPECT_LE(said.size(), 1u) << quiet.err;
    for (const auto& line : said) EXPECT_EQ(line.rfind("[audio]", 0), 0u) << line;

    const WindowRun verbose = runWindow({"--verbose"});
    EXPECT_NE(verbose.err.find("[main] critterdrive_app_init"), std::string::npos) << verbose.err;
    EXPECT_NE(verbose.err.find("[sdl] window \"Critterdrive\""), std::string::npos) << verbose.err;
}
