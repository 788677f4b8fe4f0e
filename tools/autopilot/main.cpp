// The autopilot's command line: plays a sweep of races (themes x cars x levels on one screen
// size) and prints a table of how each went. With --check it fails unless every race reached the
// flag, which is how the test suite keeps every level finishable with every car.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "autopilot/Autopilot.h"
#include "main/Runner.h"

namespace {

void usage(std::ostream& out) {
    out << "usage: autopilot [--size WxH] [--themes LIST] [--cars LIST] [--levels LIST] [--seed N]\n"
           "                 [--limit SECONDS] [--give-up SECONDS] [--jobs N] [--plain] [--strategy NAME]\n"
           "                 [--check] [--scripts DIR] [--trace]\n"
           "  LIST is a number, a range 2-5 or a comma list (default: all themes and cars, level 1).\n"
           "  --give-up an attempt with no metre of progress for this long (default 0: never)\n"
           "            stops, and the next strategy is tried\n"
           "  --plain   tries only the plain strategy (no search)\n"
           "  --strategy NAME  tries only the strategy of that name\n"
           "  --trace   prints the car's state every quarter second to stderr\n"
           "  --check   exit status 1 unless every race reaches the flag\n"
           "  --scripts writes the inputs of every race as a runner script into DIR (replay with\n"
           "            critterdrive --headless --size WxH --seed N --data EMPTY_DIR --script FILE)\n";
}

bool parseList(const std::string& text, int low, int high, std::vector<int>& out) {
    out.clear();
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, ',');) {
        const auto dash = part.find('-');
        char* end = nullptr;
        const long a = std::strtol(part.c_str(), &end, 10);
        long b = a;
        if (dash != std::string::npos) {
            if (end != part.c_str() + dash) return false;
            b = std::strtol(part.c_str() + dash + 1, &end, 10);
        }
        if (*end != '\0' || a < low || b > high || a > b) return false;
        for (long v = a; v <= b; ++v) out.push_back(int(v));
    }
    return !out.empty();
}

struct Job {
    autopilot::Race race;
    autopilot::Outcome outcome;
};

// A result crosses the pipe from a worker as one line of tab-separated fields.
std::string encode(const autopilot::Outcome& o) {
    std::ostringstream s;
    s << o.finished << '\t' << o.seconds << '\t' << o.jumps << '\t' << o.backups << '\t' << o.furthest << '\t'
      << o.flagX << '\t' << o.stuckX << '\t' << o.triesAtStuck << '\t' << o.strategy << '\t' << o.why;
    return s.str();
}

autopilot::Outcome decode(const std::string& text) {
    autopilot::Outcome o;
    std::stringstream s(text);
    std::string field;
    std::vector<std::string> f;
    while (std::getline(s, field, '\t')) f.push_back(field);
    if (f.size() < 9) {
        o.why = "worker gave no result";
        return o;
    }
    o.finished = f[0] == "1";
    o.seconds = std::atof(f[1].c_str());
    o.jumps = std::atoi(f[2].c_str());
    o.backups = std::atoi(f[3].c_str());
    o.furthest = float(std::atof(f[4].c_str()));
    o.flagX = float(std::atof(f[5].c_str()));
    o.stuckX = float(std::atof(f[6].c_str()));
    o.triesAtStuck = std::atoi(f[7].c_str());
    o.strategy = f[8];
    o.why = f.size() > 9 ? f[9] : "";
    return o;
}

void writeScript(const std::string& dir, const autopilot::Race& race, const autopilot::Outcome& o) {
    char name[64];
    std::snprintf(name, sizeof name, "/t%d-c%d-l%d.txt", race.theme, race.car, race.level);
    std::ofstream out(dir + name);
    out << "# autopilot, strategy '" << o.strategy << "': " << (o.finished ? "finished" : o.why) << "\n";
    out << "# replay: critterdrive --headless --size " << int(race.size.width) << "x" << int(race.size.height)
        << " --seed " << race.gameSeed << " --data \"$(mktemp -d)\" --script THIS_FILE\n"
        << "# (a fresh store: the stored city and desert obstacle alternation changes the course)\n";
    for (const std::string& line : o.script) out << line << "\n";
    // The replay's final state line must be this one: the check that the autopilot drove the physics the game ships.
    out << "# end state: " << o.endState << "\n";
}

/// Runs every job, `jobs` worker processes at a time (the game is one per process).
void runAll(std::vector<Job>& all, const std::vector<autopilot::Strategy>& tried, int jobs, const std::string& scripts) {
    std::map<pid_t, std::pair<std::size_t, int>> running;  // pid -> job index, read end
    std::size_t next = 0;
    auto reap = [&] {
        int status = 0;
        const pid_t pid = wait(&status);
        auto found = running.find(pid);
        if (found == running.end()) return;
        std::string text;
        char buffer[4096];
        for (ssize_t n; (n = read(found->second.second, buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
        close(found->second.second);
        Job& job = all[found->second.first];
        job.outcome = decode(text);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) job.outcome.why = "worker crashed; " + job.outcome.why;
        running.erase(found);
    };
    while (next < all.size() || !running.empty()) {
        if (next < all.size() && int(running.size()) < jobs) {
            int fds[2];
            if (pipe(fds) != 0) { std::perror("pipe"); std::exit(2); }
            std::fflush(nullptr);
            const pid_t pid = fork();
            if (pid < 0) { std::perror("fork"); std::exit(2); }
            if (pid == 0) {
                close(fds[0]);
                const Job& job = all[next];
                const bool record = !scripts.empty();
                autopilot::Outcome o = autopilot::search(job.race, tried, record);
                if (record) writeScript(scripts, job.race, o);
                const std::string text = encode(o);
                if (write(fds[1], text.data(), text.size()) < 0) _exit(3);
                close(fds[1]);
                _exit(0);
            }
            close(fds[1]);
            running[pid] = {next, fds[0]};
            ++next;
            continue;
        }
        reap();
    }
}

}  // namespace

int main(int argc, char** argv) {
    eng::Size size{1024.0f, 768.0f};
    std::vector<int> themes{1, 2, 3, 4, 5, 6, 7, 8}, cars{1, 2, 3, 4, 5, 6, 7, 8}, levels{1};
    unsigned long seed = 1;
    double limit = 300.0;
    double giveUp = 0.0;
    int jobs = 1;
    bool plainOnly = false, check = false;
    std::string only;
    bool trace = false;
    std::string scripts;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << "autopilot: " << arg << " needs a value\n";
                std::exit(2);
            }
            return argv[++i];
        };
        auto bad = [&](const std::string& what) {
            std::cerr << "autopilot: bad value for " << arg << " (" << what << ")\n";
            std::exit(2);
        };
        if (arg == "--size") {
            std::string why;
            if (!runner::parseSize(value(), size, why)) bad(why);
        } else if (arg == "--themes") {
            if (!parseList(value(), 1, 8, themes)) bad("themes 1-8");
        } else if (arg == "--cars") {
            if (!parseList(value(), 1, 8, cars)) bad("cars 1-8");
        } else if (arg == "--levels") {
            if (!parseList(value(), 1, 9, levels)) bad("levels 1-9");
        } else if (arg == "--seed") {
            seed = std::strtoul(value().c_str(), nullptr, 10);
        } else if (arg == "--limit") {
            limit = std::atof(value().c_str());
            if (!(limit > 0)) bad("seconds > 0");
        } else if (arg == "--give-up") {
            giveUp = std::atof(value().c_str());
            if (!(giveUp >= 0)) bad("seconds >= 0");
        } else if (arg == "--jobs") {
            jobs = std::atoi(value().c_str());
            if (jobs < 1 || jobs > 64) bad("1-64");
        } else if (arg == "--plain") {
            plainOnly = true;
        } else if (arg == "--strategy") {
            only = value();
        } else if (arg == "--trace") {
            trace = true;
        } else if (arg == "--check") {
            check = true;
        } else if (arg == "--scripts") {
            scripts = value();
        } else if (arg == "--help" || arg == "-h") {
            usage(std::cout);
            return 0;
        } else {
            std::cerr << "autopilot: unknown option '" << arg << "'\n";
            usage(std::cerr);
            return 2;
        }
    }

    std::vector<autopilot::Strategy> tried = autopilot::strategies();
    if (plainOnly) tried.resize(1);
    if (!only.empty()) {
        std::vector<autopilot::Strategy> picked;
        for (const auto& s : tried)
            if (s.name == only) picked.push_back(s);
        if (picked.empty()) {
            std::cerr << "autopilot: no strategy named '" << only << "'; there are:";
            for (const auto& s : tried) std::cerr << " '" << s.name << "'";
            std::cerr << "\n";
            return 2;
        }
        tried = picked;
    }
    std::vector<Job> all;
    for (int level : levels)
        for (int theme : themes)
            for (int car : cars) {
                Job job;
                job.race.theme = theme;
                job.race.car = car;
                job.race.level = level;
                job.race.size = size;
                job.race.gameSeed = seed;
                job.race.limitSeconds = limit;
                job.race.giveUpSeconds = giveUp;
                job.race.trace = trace;
                all.push_back(job);
            }
    runAll(all, tried, jobs, scripts);

    int finished = 0;
    std::printf("| level | theme | car | finished | time s | jumps | back-ups | strategy | where / why |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|\n");
    for (const Job& job : all) {
        const autopilot::Outcome& o = job.outcome;
        finished += o.finished;
        std::printf("| %d | %d | %d | %s | %.1f | %d | %d | %s | %s |\n", job.race.level, job.race.theme, job.race.car,
                    o.finished ? "yes" : "NO", o.seconds, o.jumps, o.backups, o.strategy.c_str(),
                    o.finished ? "" : (("furthest " + std::to_string(int(o.furthest)) + " of " +
                                        std::to_string(int(o.flagX)) + " m; " + o.why)
                                           .c_str()));
    }
    std::printf("\n%d of %zu races finished (%dx%d, seed %lu)\n", finished, all.size(), int(size.width),
                int(size.height), seed);
    return check && finished != int(all.size()) ? 1 : 0;
}
