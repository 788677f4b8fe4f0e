// critterdrive_monkey: the seeded random player's command line.
//   critterdrive_monkey --runner PATH [--events N] [--seed N] [--jobs N] [--lanes N]
//                       [--chunk N] [--out DIR] [--trials N] [--no-minimize] [--timeout S]
//                       [--ignore KIND,KIND...] [--minutes N] [--frame-times]
//   critterdrive_monkey --runner PATH [--seed N] [--out DIR] --replay FILE...
// The second form replays repro scripts on fresh settings folders under the same checks.
// Exit 0 when the campaign found nothing, 1 when it found failures, 2 on bad arguments.

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "Campaign.h"

namespace {
// The caller picks the stream: standard output when help was asked for, standard error when the
// arguments were wrong.
void usage(std::ostream& out) {
    out << "usage: critterdrive_monkey --runner PATH [--events N] [--seed N] [--jobs N] [--lanes N] [--chunk N]\n"
           "                           [--out DIR] [--trials N] [--no-minimize] [--timeout S] [--ignore KIND,...]\n"
           "                           [--minutes N] [--frame-times]\n"
           "  --minutes N     play for N minutes (whole lanes of chunks, as many as fit) instead of --events\n"
           "  --frame-times   have every runner time its frames; print the worst, p99.9 and a histogram\n"
           "       critterdrive_monkey --runner PATH [--seed N] [--out DIR] --replay FILE...\n";
}

// Replays each file; 0 when none fails.
int replayFiles(const monkey::CampaignOptions& o, const std::vector<std::string>& files) {
    int failed = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        std::ifstream in(files[i], std::ios::binary);
        if (!in) {
            std::cerr << "critterdrive_monkey: cannot read " << files[i] << "\n";
            // An unreadable file ends the whole replay with the bad-arguments code; files before
            // it have already printed their results.
            return 2;
        }
        monkey::Script script;
        // Every line becomes a unit of its own, comments included, so the tags that the checks
        // depend on survive the round trip through a file.
        for (std::string line; std::getline(in, line);) script.push_back(monkey::Unit{{line}});
        // The index keeps the work folders apart even when the same file is named twice.
        const std::string work = o.outDir + "/replay-" + std::to_string(i);
        const auto failure = monkey::replay(o, script, o.seed, false, work);
        // Passing an error_code keeps remove_all from throwing, so a folder that cannot be removed
        // does not stop the remaining replays.
        std::error_code ignored;
        std::filesystem::remove_all(work, ignored);
        if (failure) {
            ++failed;
            std::cout << "FAILURE " << monkey::kindName(failure->kind) << " " << files[i] << " line " << failure->line
                      << ": " << failure->detail << "\n";
        } else {
            std::cout << "ok " << files[i] << "\n";
        }
    }
    return failed ? 1 : 0;
}

// Takes the text only when all of it was read as a number of zero or more: "12x" stops at 'x', ""
// leaves end at text, and "-1" fails the sign test.
bool number(const char* text, long long& value) {
    char* end = nullptr;
    value = std::strtoll(text, &end, 10);
    return end != text && *end == '\0' && value >= 0;
}
}  // namespace

int main(int argc, char** argv) {
    // A runner that dies while its script is being written must not take the monkey with it.
    std::signal(SIGPIPE, SIG_IGN);
    monkey::CampaignOptions o;
    o.outDir = "monkey-out";
    std::vector<std::string> replays;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--replay") {
            // Takes everything that is left as file names, so any other option has to come before
            // --replay.
            for (++i; i < argc; ++i) replays.push_back(argv[i]);
            break;
        }
        if (arg == "--frame-times") {
            o.frameTimes = true;
            continue;
        }
        if (arg == "--no-minimize") {
            o.minimize = false;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            usage(std::cout);
            return 0;
        }
        // The options without a value were handled above and may stand last; whatever gets here
        // needs one more argument.
        if (i + 1 >= argc) {
            usage(std::cerr);
            return 2;
        }
        const char* value = argv[++i];
        long long n = 0;
        if (arg == "--runner") o.runner = value;
        else if (arg == "--ignore") {
            std::string list = value;
            // Splits at commas: for "a,b" it looks up "a", moves to 2, looks up "b", moves to 4
            // and ends. The <= means that a trailing comma yields one more, empty, name to look
            // up.
            for (std::size_t at = 0; at <= list.size();) {
                const auto comma = std::min(list.find(',', at), list.size());
                const auto kind = monkey::kindNamed(list.substr(at, comma - at));
                if (!kind) {
                    std::cerr << "critterdrive_monkey: no failure kind '" << list.substr(at, comma - at) << "'\n";
                    return 2;
                }
                o.ignored.insert(*kind);
                at = comma + 1;
            }
        }
        else if (arg == "--out") o.outDir = value;
        else if (!number(value, n)) {
            std::cerr << "critterdrive_monkey: " << arg << " wants a whole number, not '" << value << "'\n";
            return 2;
        } else if (arg == "--events") o.events = long(n);
        else if (arg == "--seed") o.seed = std::uint64_t(n);
        else if (arg == "--jobs") o.jobs = int(n);
        else if (arg == "--lanes") o.lanes = int(n);
        else if (arg == "--chunk") o.chunkEvents = long(n);
        else if (arg == "--trials") o.minimizeTrials = int(n);
        else if (arg == "--timeout") o.timeoutSeconds = double(n);
        else if (arg == "--minutes") o.minutes = double(n);
        else {
            usage(std::cerr);
            return 2;
        }
    }
    // Both forms need a runner. A lane count of 0 passes the number test above, so it is turned
    // away here.
    if (o.runner.empty() || o.lanes <= 0) {
        usage(std::cerr);
        return 2;
    }
    if (!replays.empty()) return replayFiles(o, replays);
    const auto report = monkey::runCampaign(o);
    monkey::printReport(o, report, std::cout);
    // The exit code follows the repros in the report, so a script can tell a clean campaign from a
    // failing one without reading the output.
    return report.repros.empty() ? 0 : 1;
}
