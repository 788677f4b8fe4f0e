// The autopilot's command line: plays a sweep of races (themes x cars x levels on one screen
// size) and prints a table of how each went. With --check it fails unless every race reached the
// flag, which is how the test suite keeps every level finishable with every car.

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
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

// The stream is the caller's choice: --help prints to standard output and exits 0, while an
// unknown option prints to standard error and exits 2.
void usage(std::ostream& out) {
    out << "usage: autopilot [--size WxH] [--themes LIST] [--cars LIST] [--levels LIST] [--seed N]\n"
           "                 [--limit SECONDS] [--give-up SECONDS] [--jobs N] [--plain] [--strategy NAME]\n"
           "                 [--check] [--scripts DIR] [--trace] [--hand on|off] [--little-driver]\n"
           "                 [--expect FILE]\n"
           "  LIST is a number, a range 2-5 or a comma list (default: all themes and cars, level 1).\n"
           "  --give-up an attempt with no metre of progress for this long (default 0: never)\n"
           "            stops, and the next strategy is tried\n"
           "  --plain   tries only the plain strategy (no search)\n"
           "  --strategy NAME  tries only the strategy of that name (also 'forward only' and\n"
           "            'child', which play as a small child does and are never searched)\n"
           "  --hand off       a parent switched the helping hand off (default: on)\n"
           "  --little-driver  the little driver's mode is on\n"
           "  --expect FILE    exit status 1 unless every race's finish, time, jumps, back-ups and\n"
           "            strategy are those of FILE's table (an earlier run's output)\n"
           "  --trace   prints the car's state every quarter second to stderr\n"
           "  --check   exit status 1 unless every race reaches the flag\n"
           "  --scripts writes the inputs of every race as a runner script into DIR (replay with\n"
           "            critterdrive --headless --size WxH --seed N --data EMPTY_DIR --script FILE)\n";
}

// Turns a list such as "1,3-5" into 1, 3, 4, 5, in the order written and with repeats kept. Each
// comma part is read as one number, or as two around a dash. On a false return `out` may hold the
// parts read so far, so the caller must not go on with it.
bool parseList(const std::string& text, int low, int high, std::vector<int>& out) {
    out.clear();
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, ',');) {
        const auto dash = part.find('-');
        char* end = nullptr;
        const long a = std::strtol(part.c_str(), &end, 10);
        long b = a;
        if (dash != std::string::npos) {
            // The first number has to end exactly at the dash. This refuses "2x-5", and also "-3",
            // whose dash is at position 0 while the number ends at position 2.
            if (end != part.c_str() + dash) return false;
            b = std::strtol(part.c_str() + dash + 1, &end, 10);
        }
        // `end` belongs to the last number read, so trailing characters such as "5x" are refused.
        // An empty part reads as 0, which falls below the lower bound of 1 that main passes. The
        // range is checked on the long values, before they are narrowed to int. "5-2" fails
        // because a > b.
        if (*end != '\0' || a < low || b > high || a > b) return false;
        for (long v = a; v <= b; ++v) out.push_back(int(v));
    }
    // An empty text gives no parts at all and so ends here as a failure.
    return !out.empty();
}

// One cell of the sweep. main fills in `race` before the workers are forked; `outcome` is written
// in the parent, from the line the worker sent back.
struct Job {
    autopilot::Race race;
    autopilot::Outcome outcome;
};

// A result crosses the pipe from a worker as one line of tab-separated fields.
std::string encode(const autopilot::Outcome& o) {
    // The field order here must match the indexes in decode. `why` goes last because it may be
    // empty. The script and the end state are not sent: the worker that made them writes them to
    // disk itself. Numbers go out with the stream's default six significant digits, so 123.45678
    // seconds arrives as 123.457.
    std::ostringstream s;
    s << o.finished << '\t' << o.seconds << '\t' << o.jumps << '\t' << o.backups << '\t' << o.furthest << '\t'
      << o.flagX << '\t' << o.stuckX << '\t' << o.triesAtStuck << '\t' << o.rolls << '\t' << o.pops << '\t'
      << o.pushes << '\t' << o.jumpHints << '\t' << o.strategy << '\t' << o.why;
    return s.str();
}

// Reads back the line encode made, field by field, in the same order.
autopilot::Outcome decode(const std::string& text) {
    autopilot::Outcome o;
    std::stringstream s(text);
    std::string field;
    std::vector<std::string> f;
    while (std::getline(s, field, '\t')) f.push_back(field);
    // encode writes fourteen fields, but an empty `why` leaves the line ending in a tab, and
    // getline gives no field after that. Thirteen is therefore a full result. A worker that died
    // before writing gives none and lands here.
    if (f.size() < 13) {
        o.why = "worker gave no result";
        return o;
    }
    // The stream writes a bool as 1 or 0, not as a word.
    o.finished = f[0] == "1";
    o.seconds = std::atof(f[1].c_str());
    o.jumps = std::atoi(f[2].c_str());
    o.backups = std::atoi(f[3].c_str());
    o.furthest = float(std::atof(f[4].c_str()));
    o.flagX = float(std::atof(f[5].c_str()));
    o.stuckX = float(std::atof(f[6].c_str()));
    o.triesAtStuck = std::atoi(f[7].c_str());
    o.rolls = std::atoi(f[8].c_str());
    o.pops = std::atoi(f[9].c_str());
    o.pushes = std::atoi(f[10].c_str());
    o.jumpHints = std::atoi(f[11].c_str());
    o.strategy = f[12];
    o.why = f.size() > 13 ? f[13] : "";
    return o;
}

// Writes one race's inputs under a name made from theme, car and level, such as t3-c5-l1.txt, so a
// race listed twice writes the same file twice. The directory must exist already, as opening a
// stream does not create it. The lines around the script start with # and carry the strategy, the
// replay command and the end state.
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
    // The parent's record of live workers. An entry goes in after the fork and comes out in reap
    // once the result has been read, so its size is the number of workers still to be collected.
    std::map<pid_t, std::pair<std::size_t, int>> running;  // pid -> job index, read end
    std::size_t next = 0;
    // Waits for whichever worker ends first, then reads its result. The pipe is read only after
    // the worker has exited, so a result has to fit into the pipe's buffer; a longer one would
    // block the worker in write and it would never exit. If `encode` ever carries more, the
    // reading must move before the wait.
    auto reap = [&] {
        int status = 0;
        const pid_t pid = wait(&status);
        auto found = running.find(pid);
        // wait can also return -1, for example when a signal interrupts it. Nothing is collected
        // then, and the loop below calls again.
        if (found == running.end()) return;
        std::string text;
        char buffer[4096];
        // Reads until end of file, which comes only when no process holds the write end any more.
        for (ssize_t n; (n = read(found->second.second, buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
        close(found->second.second);
        Job& job = all[found->second.first];
        job.outcome = decode(text);
        // A worker killed by a signal usually leaves no text, so the reason becomes "worker
        // crashed; worker gave no result". A reason that did arrive is kept behind the prefix.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) job.outcome.why = "worker crashed; " + job.outcome.why;
        running.erase(found);
    };
    // Starts workers until `jobs` are running or no race is left, and otherwise collects one. With
    // 4 jobs and 10 races it forks 4, then forks one more after each worker collected, and at the
    // end only collects.
    while (next < all.size() || !running.empty()) {
        if (next < all.size() && int(running.size()) < jobs) {
            int fds[2];
            if (pipe(fds) != 0) { std::perror("pipe"); std::exit(2); }
            // Output still buffered at the fork would be copied into the worker and could then be
            // printed twice.
            std::fflush(nullptr);
            const pid_t pid = fork();
            if (pid < 0) { std::perror("fork"); std::exit(2); }
            if (pid == 0) {
                close(fds[0]);
                const Job& job = all[next];
                const bool record = !scripts.empty();
                autopilot::Outcome o = autopilot::search(job.race, tried, record);
                // This has to happen in the worker, since the recorded script exists only in its
                // memory.
                if (record) writeScript(scripts, job.race, o);
                const std::string text = encode(o);
                if (write(fds[1], text.data(), text.size()) < 0) _exit(3);
                close(fds[1]);
                // _exit skips the exit handlers and static destructors, which the worker shares
                // with the parent as copies.
                _exit(0);
            }
            // The parent must drop its write end before the next fork. Otherwise later workers
            // would inherit it, and the read in reap would not see end of file while one of them
            // lived.
            close(fds[1]);
            running[pid] = {next, fds[0]};
            ++next;
            continue;
        }
        reap();
    }
}

/// The cells of a table row between its bars, trimmed.
std::vector<std::string> cells(const std::string& row) {
    std::vector<std::string> out;
    std::stringstream in(row);
    std::string cell;
    // Drops what stands before the first bar, so "| 1 | 2 |" gives "1" and "2". A line without a
    // bar is used up here and gives no cells.
    std::getline(in, cell, '|');
    while (std::getline(in, cell, '|')) {
        const auto first = cell.find_first_not_of(' ');
        const auto last = cell.find_last_not_of(' ');
        out.push_back(first == std::string::npos ? std::string() : cell.substr(first, last - first + 1));
    }
    return out;
}

/// The first eight cells of a race's row (level to strategy): what a run of the same races on
/// the same build repeats exactly.
std::string rowKey(const std::vector<std::string>& c) {
    // Covers level, theme, car, finished, time, jumps, back-ups and strategy, for example
    // "1|3|5|yes|42.0|7|2|" followed by the strategy's name and a bar. The place and reason and
    // the helping hand's counts stay out of the comparison.
    std::string key;
    for (std::size_t i = 0; i < 8 && i < c.size(); ++i) key += c[i] + "|";
    return key;
}

/// Compares the races of this run with the rows of an earlier run's table; prints each race that
/// differs or is missing there. True when all agree.
bool matchesExpected(const std::string& file, const std::vector<std::string>& rows) {
    std::ifstream in(file);
    if (!in) {
        std::cerr << "autopilot: cannot read " << file << "\n";
        return false;
    }
    std::map<std::string, std::string> expected;  // "level|theme|car" -> row key
    for (std::string row; std::getline(in, row);) {
        const auto c = cells(row);
        if (c.size() < 8 || c[0].empty() || !std::isdigit(static_cast<unsigned char>(c[0][0]))) continue;
        expected[c[0] + "|" + c[1] + "|" + c[2]] = rowKey(c);
    }
    bool same = true;
    // The lookup goes from this run's races to the file, so a race that only the file holds is not
    // reported.
    for (const std::string& row : rows) {
        const auto c = cells(row);
        const auto found = expected.find(c[0] + "|" + c[1] + "|" + c[2]);
        if (found == expected.end() || found->second != rowKey(c)) {
            std::printf("differs from %s: %s (expected %s)\n", file.c_str(), rowKey(c).c_str(),
                        found == expected.end() ? "no such race" : found->second.c_str());
            same = false;
        }
    }
    return same;
}

/// Per world: races, finished, the median and longest time, and the helping hand's actions.
void printWorldSummary(const std::vector<Job>& all) {
    // The ordered map prints the worlds by rising number. It keeps pointers into `all`, which must
    // not grow while they are in use.
    std::map<int, std::vector<const Job*>> byTheme;
    for (const Job& job : all) byTheme[job.race.theme].push_back(&job);
    std::printf("\n| world | races | finished | median s | longest s | rolls | pops | pushes | jump hints |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|\n");
    for (const auto& [theme, jobs] : byTheme) {
        std::vector<double> times;
        int finished = 0, rolls = 0, pops = 0, pushes = 0, hints = 0;
        for (const Job* job : jobs) {
            const autopilot::Outcome& o = job->outcome;
            // Unfinished races count too, with the time they had used when they ended, so the
            // median and the longest time are not those of the finished races alone.
            times.push_back(o.seconds);
            finished += o.finished;
            rolls += o.rolls;
            pops += o.pops;
            pushes += o.pushes;
            hints += o.jumpHints;
        }
        std::sort(times.begin(), times.end());
        const std::size_t n = times.size();
        // A world is in the map only if it has a race, so n is at least 1. Five times give
        // times[2]; four give the mean of times[1] and times[2].
        const double median = n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
        std::printf("| %d | %zu | %d | %.1f | %.1f | %d | %d | %d | %d |\n", theme, n, finished, median, times.back(),
                    rolls, pops, pushes, hints);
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
    std::string expectFile;
    bool handOff = false, littleDriver = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument and moves `i` past it, so the loop does not read the value as an
        // option. It must be called once per option.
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
            // Text that is no number reads as 0 and is refused. The comparison is negated so that
            // a NaN, for which every comparison is false, is refused as well.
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
        } else if (arg == "--hand") {
            const std::string v = value();
            if (v != "on" && v != "off") bad("on or off");
            handOff = v == "off";
        } else if (arg == "--little-driver") {
            littleDriver = true;
        } else if (arg == "--expect") {
            expectFile = value();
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
    // Relies on strategies() putting the plain strategy first.
    if (plainOnly) tried.resize(1);
    // The child strategies join the list only here, so a sweep without --strategy never plays
    // them. With --plain the list is already down to one, so only that one and the child
    // strategies can be named.
    if (!only.empty()) {
        std::vector<autopilot::Strategy> picked;
        for (const auto& s : autopilot::childStrategies()) tried.push_back(s);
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
    // Level is the outer loop and car the inner one, which also sets the order of the rows printed
    // below.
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
                job.race.helpingHandOff = handOff;
                job.race.littleDriver = littleDriver;
                all.push_back(job);
            }
    runAll(all, tried, jobs, scripts);

    int finished = 0;
    std::vector<std::string> rows;
    std::printf("| level | theme | car | finished | time s | jumps | back-ups | strategy | where / why | rolls | pops | pushes | jump hints |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (const Job& job : all) {
        const autopilot::Outcome& o = job.outcome;
        finished += o.finished;
        char row[4096];
        // The joined reason is a temporary string. It lives until the whole call is done, so its
        // c_str() is still valid while snprintf reads it. A row longer than the buffer is cut.
        std::snprintf(row, sizeof row, "| %d | %d | %d | %s | %.1f | %d | %d | %s | %s | %d | %d | %d | %d |",
                      job.race.level, job.race.theme, job.race.car, o.finished ? "yes" : "NO", o.seconds, o.jumps,
                      o.backups, o.strategy.c_str(),
                      o.finished ? ""
                                 : (("furthest " + std::to_string(int(o.furthest)) + " of " +
                                     std::to_string(int(o.flagX)) + " m; " + o.why)
                                        .c_str()),
                      o.rolls, o.pops, o.pushes, o.jumpHints);
        rows.push_back(row);
        std::printf("%s\n", row);
    }
    std::printf("\n%d of %zu races finished (%dx%d, seed %lu)\n", finished, all.size(), int(size.width),
                int(size.height), seed);
    printWorldSummary(all);
    // The comparison comes after the tables, so they are printed in full even when the run differs
    // from the file.
    const bool asExpected = expectFile.empty() || matchesExpected(expectFile, rows);
    if (!asExpected) return 1;
    // Without --check, unfinished races still give status 0. A difference from the expected table
    // has already returned 1, whether or not --check was given.
    return check && finished != int(all.size()) ? 1 : 0;
}
