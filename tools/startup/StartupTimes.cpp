// Times game builds from exec: to the main menu headless (exec to exit of a run whose script is
// one `state`), or to the window's first presented frame (the preloaded swap stamp). Builds are
// run alternately, each run with a fresh store, and every figure is a median over the runs.
// Lines "startup: PHASE: N ms" that a build prints under CRITTERDRIVE_STARTUP=1 become rows too,
// and "startup: main at N ns" gives exec to main.
//
//   critterdrive_startup [--runs N] [--window] [--size WxH] GAME...

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// Reads the clock that the preloaded swap stamp also reads. Its values can be compared between
// processes, which lets a time taken in the game be subtracted from one taken here.
long long monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// The figures of one build over all its runs. add() keeps order and ms in step: a phase is listed
// once, when its first value arrives, so every listed phase has at least one value.
struct Figures {
    std::vector<std::string> order;  // phases in the order a run first printed them
    std::map<std::string, std::vector<double>> ms;
    int failures = 0;
    void add(const std::string& phase, double value) {
        if (!ms.count(phase)) order.push_back(phase);
        ms[phase].push_back(value);
    }
};

// Takes a copy, so sorting leaves the caller's values in run order. An even count averages the
// middle two: 1, 2, 4, 9 gives 3.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2.0;
}

std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// One run of `game`; false (with the reason on standard error) when it did not get there.
bool runOnce(const std::string& game, bool window, const std::string& size, const fs::path& work, Figures& out) {
    const fs::path data = work / "data";
    // Removes what the previous run stored, so that each run starts from the same state.
    fs::remove_all(data);
    const std::string err = (work / "err.txt").string();
    const std::string script = (work / "launch.txt").string();
    std::vector<std::string> args{game, "--data", data.string(), "--size", size};
    if (!window) args.insert(args.end(), {"--headless", "--seed", "3", "--script", script});

    int stamp[2] = {-1, -1};
    if (window && pipe(stamp) != 0) return false;
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        // Drops settings inherited from the shell, so that only the ones added below reach the
        // game and no other preloaded library skews the times.
        if (entry.rfind("CRITTERDRIVE_", 0) == 0 || entry.rfind("LD_PRELOAD=", 0) == 0) continue;
        env.push_back(entry);
    }
    env.push_back("CRITTERDRIVE_STARTUP=1");
    if (window) {
        env.push_back("LD_PRELOAD=" CRITTERDRIVE_SWAPSTAMP);
        // The child inherits the pipe's write end under the same number, so passing the number as
        // text is enough.
        env.push_back("CRITTERDRIVE_SWAPSTAMP_FD=" + std::to_string(stamp[1]));
    }
    // These arrays point into the strings of args and env, so neither may change until posix_spawn
    // has returned.
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (window) posix_spawn_file_actions_addclose(&actions, stamp[0]);
    pid_t pid = 0;
    // Taken right before the spawn, which keeps the preparation above out of the figure.
    const long long t0 = monotonicNs();
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its copy of the write end. Otherwise the read below would wait
    // forever for a game that ended without a frame, as the pipe would never report its end.
    if (window) close(stamp[1]);
    // posix_spawn returns the error number itself, so strerror gets that and not errno.
    if (spawned != 0) {
        std::cerr << "critterdrive_startup: cannot run " << game << ": " << std::strerror(spawned) << "\n";
        if (window) close(stamp[0]);
        return false;
    }
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Polls every 200 microseconds, which bounds the precision of "exec to exit". A run past 30
    // seconds is killed and then reaped; its status is no normal exit, so a headless run counts as
    // failed.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    const long long t1 = monotonicNs();
    long long end = t1;
    if (window) {
        char text[64] = {};
        // The pipe holds the short stamp after the game has gone, so reading it now is early
        // enough. Zero bytes mean that no swap returned. One byte of text is kept back as the
        // terminator atoll needs.
        const ssize_t n = read(stamp[0], text, sizeof text - 1);
        close(stamp[0]);
        if (n <= 0) {
            std::cerr << "critterdrive_startup: " << game << " presented no frame:\n" << readAll(err);
            return false;
        }
        end = std::atoll(text);
    } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::cerr << "critterdrive_startup: " << game << " failed:\n" << readAll(err);
        return false;
    }
    out.add(window ? "exec to first swap returned" : "exec to exit", double(end - t0) / 1e6);
    std::istringstream lines(readAll(err));
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("startup: ", 0) != 0) continue;
        const std::string rest = line.substr(9);
        long long mainNs = 0;
        // Tested first because this line carries a point on the clock, not a duration; subtracting
        // t0 turns it into one.
        if (std::sscanf(rest.c_str(), "main at %lld ns", &mainNs) == 1) {
            out.add("exec to main (outside)", double(mainNs - t0) / 1e6);
            continue;
        }
        // Searches from the end, so a phase name may itself contain ": ". From "startup: load:
        // 12.5 ms" the rest is "load: 12.5 ms", the colon is at 4, and the row is "load" with
        // 12.5.
        const auto colon = rest.rfind(": ");
        if (colon == std::string::npos) continue;
        char* stop = nullptr;
        const double ms = std::strtod(rest.c_str() + colon + 2, &stop);
        // strtod leaves stop at the start when it finds no number, and such a line adds no row.
        if (stop != rest.c_str() + colon + 2) out.add(rest.substr(0, colon), ms);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 7;
    bool window = false;
    std::string size = "1024x768";
    std::vector<std::string> games;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc) {
            // atoi gives 0 for text that is no number, and max turns that into one run.
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--window") {
            window = true;
        } else if (arg == "--size" && i + 1 < argc) {
            size = argv[++i];
        } else if (!arg.empty() && arg[0] == '-') {
            std::cerr << "usage: critterdrive_startup [--runs N] [--window] [--size WxH] GAME...\n";
            return 2;
        } else {
            games.push_back(fs::absolute(arg).string());
        }
    }
    if (games.empty()) {
        std::cerr << "usage: critterdrive_startup [--runs N] [--window] [--size WxH] GAME...\n";
        return 2;
    }
    // A writable array, because mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/critterdrive-startup-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    const fs::path work = pattern;
    // The temporary stream closes at the end of this statement, so the script is on disk before
    // the first run.
    std::ofstream(work / "launch.txt") << "state\n";

    std::vector<Figures> figures(games.size());
    // Two builds run as A, B, A, B, so a machine that slows down or warms up over time affects
    // both alike.
    for (int r = 0; r < runs; ++r)
        for (std::size_t g = 0; g < games.size(); ++g)
            if (!runOnce(games[g], window, size, work, figures[g])) ++figures[g].failures;
    fs::remove_all(work);

    int failed = 0;
    for (std::size_t g = 0; g < games.size(); ++g) {
        const Figures& f = figures[g];
        std::printf("%s (%d runs%s), medians in ms:\n", games[g].c_str(), runs,
                    f.failures ? (", " + std::to_string(f.failures) + " failed").c_str() : "");
        // Prints median, lowest, highest and the number of values. That number can be below the
        // run count, since a failed run adds no rows.
        for (const std::string& phase : f.order) {
            const auto& v = f.ms.at(phase);
            std::printf("  %-44s %8.2f   (%.2f-%.2f, %zu)\n", phase.c_str(), median(v),
                        *std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end()), v.size());
        }
        failed += f.failures;
    }
    return failed ? 1 : 0;
}
