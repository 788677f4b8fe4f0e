/*
 * Plays generated input against runner processes, checks the state lines they print and shrinks
 * what fails to a short script. runCampaign splits the events into lanes, which threads take one
 * at a time. The chunks of a lane run in order on one data folder, so each can be compared with
 * the store the last one left. runChunk drives one process with a Generator and a Checker, and its
 * results are merged into the report under a lock. Afterwards the first finding of each kind is
 * replayed from a fresh folder and cut down, and printReport writes it all out.
 */
#include "Campaign.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <mutex>
#include <ostream>
#include <random>
#include <sstream>
#include <thread>
#include <utility>

#include "Generator.h"
#include "Minimize.h"
#include "Process.h"

namespace fs = std::filesystem;

namespace monkey {

namespace {
// These two bounds matter only when the options give no chunk size; runCampaign works the size out
// from them.
constexpr long kFewestChunkEvents = 2000;
constexpr long kMostChunkEvents = 10000;
constexpr std::size_t kSlowestKept = 10;
using Clock = std::chrono::steady_clock;

// Seeds of the chunks: one stream per lane and chunk, the same for a campaign seed whatever the
// number of jobs.
std::uint64_t chunkSeed(std::uint64_t seed, int lane, int chunk) {
    // The unsigned arithmetic wraps around, which is well defined. The added 1 matters for seed 0,
    // lane 0, chunk 0: a zero would pass unchanged through the shifts and multiplications below.
    std::uint64_t x = seed * 0x9E3779B97F4A7C15ull + std::uint64_t(lane) * 0xBF58476D1CE4E5B9ull +
                      std::uint64_t(chunk) * 0x94D049BB133111EBull + 1;
    x ^= x >> 31;
    x *= 0xD6E8FEB86647B8DDull;
    x ^= x >> 29;
    // Keeps the seed between 0 and 1000000006, short enough to read and retype in a replay
    // command.
    return x % 1000000007ull;
}

// True for the lines that are answered with a line of output. A state line tagged as an expected
// error does not count, so the callers do not wait for an answer to it.
bool isStateLine(const std::string& line) {
    const auto w = commandWords(line);
    return !w.empty() && w[0] == "state" && lineTag(line) != kTagExpectError;
}

// `set` lines that give a fresh folder the store of a state line.
Script prefixFor(const nlohmann::json& state) {
    // Lets a chunk that began on a used folder be replayed on an empty one. A stored integer 5
    // under key k becomes "set k int 5". Only booleans and integers are written; values of other
    // types are passed over. A state without a store gives an empty prefix.
    Script prefix;
    if (!state.is_object() || !state.contains("store")) return prefix;
    for (const auto& [key, value] : state["store"].items()) {
        if (value.is_boolean())
            prefix.push_back(Unit{{"set " + key + " bool " + (value.get<bool>() ? "true" : "false")}});
        else if (value.is_number_integer())
            prefix.push_back(Unit{{"set " + key + " int " + std::to_string(value.get<long long>())}});
    }
    return prefix;
}

// A folder that cannot be removed is ignored, but one that cannot be created throws.
void freshFolder(const std::string& dir) {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    fs::create_directories(dir);
}

// What one runner process came to. With a non-empty `startError` nothing was played and the other
// fields keep their defaults. `first` and `last` are the first and last state the checker saw;
// runCampaign compares their stores across neighbouring chunks. `frameReport` says whether the
// histograms and samples below it were filled in.
struct ChunkResult {
    Script script;
    long events = 0;
    std::optional<Failure> failure;
    nlohmann::json first, last;
    ExtraKeys extraKeys;
    std::string startError;
    std::map<std::string, long> sceneCounts;
    long flags = 0;
    long quiet = 0, back = 0, dialog = 0, gates = 0, passes = 0, corners = 0;
    bool frameReport = false;
    runner::FrameHistogram frames, writeFrames, foldFrames, cpuFrames;
    std::vector<runner::FrameSample> slowest, busiest;
    long backgroundFolds = 0;
};

// Adds a chunk's slowest frames to the campaign's, keeping the largest by `key`.
void keepSlowest(std::vector<SlowFrame>& kept, const std::vector<runner::FrameSample>& found, std::uint64_t seed, int lane,
                 int chunk, double (*key)(const runner::FrameSample&)) {
    // Adds all the new samples, sorts the largest first and cuts the list back to ten: with 10
    // kept and 3 found, 13 are sorted and the last 3 dropped. `kept` is shared between lanes, so
    // the caller must hold the campaign's lock.
    for (const auto& sample : found) kept.push_back(SlowFrame{sample, seed, lane, chunk});
    std::sort(kept.begin(), kept.end(), [key](const SlowFrame& a, const SlowFrame& b) { return key(a.sample) > key(b.sample); });
    if (kept.size() > kSlowestKept) kept.resize(kSlowestKept);
}

// The runner's frame-time report at the end of its stderr; false when there is none.
bool readFrameReport(const std::string& stderrText, ChunkResult& r) {
    std::istringstream in(stderrText);
    const std::string prefix = runner::kFrameTimesJsonPrefix;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(prefix, 0) != 0) continue;
        try {
            // The `at` calls throw when a part is missing. `frameReport` is set after all parts
            // are read, so a report that breaks off halfway does not count as one, even though
            // some histograms are already filled.
            const auto json = nlohmann::json::parse(line.substr(prefix.size()));
            r.frames = runner::FrameHistogram::fromJson(json.at("histogram"));
            r.writeFrames = runner::FrameHistogram::fromJson(json.at("writeFrames"));
            r.foldFrames = runner::FrameHistogram::fromJson(json.at("foldFrames"));
            r.cpuFrames = runner::FrameHistogram::fromJson(json.at("cpu"));
            // If the output holds more than one report, the later one replaces the earlier instead
            // of adding to it.
            r.slowest.clear();
            r.busiest.clear();
            for (const auto& s : json.at("slowest")) r.slowest.push_back(runner::sampleFromJson(s));
            for (const auto& s : json.at("busiest")) r.busiest.push_back(runner::sampleFromJson(s));
            r.backgroundFolds = json.value("backgroundFolds", 0L);
            r.frameReport = true;
        } catch (const std::exception&) {
            return false;
        }
    }
    return r.frameReport;
}

// One runner process driven line by line: the player sees each state line before it plays on.
ChunkResult runChunk(const CampaignOptions& o, const std::string& laneDir, std::uint64_t seed, long budget,
                     const ExtraKeys& extraKeys, std::optional<Clock::time_point> deadline) {
    // Generator, checker and process live for this one chunk; what has to outlast it goes into the
    // result. The play ends at the event budget, the deadline, the end of the game, a failure or a
    // dead runner, whichever comes first.
    ChunkResult r;
    Generator player(seed);
    // The choice of ending has a random stream of its own, so drawing it takes nothing from the
    // generator's.
    std::mt19937_64 ending(seed ^ 0x5bd1e995u);
    Checker checker(extraKeys);
    checker.ignore(o.ignored);
    RunnerProcess runner;
    RunnerCommand command{o.runner, laneDir + "/data", seed, "-", laneDir + "/stderr.txt", o.frameTimes};
    if (!runner.start(command, &r.startError)) return r;

    View view;
    bool alive = true;
    // Sends one unit, reads an answer for each state line in it and hands both to the checker.
    // Returns false once the runner has stopped answering or the checker has found a failure,
    // which ends the chunk.
    auto play = [&](const Unit& unit) {
        std::string text;
        for (const std::string& line : unit.lines) text += line + "\n";
        // Recorded before it is sent, so the unit that brings the runner down is part of the
        // script to be replayed.
        r.script.push_back(unit);
        r.events += commandCount(Script{unit});
        if (!runner.send(text)) alive = false;
        for (const std::string& line : unit.lines) {
            // After the runner has died, the rest of the unit still goes to the checker, but
            // without waiting for answers that cannot come.
            if (!alive || !isStateLine(line)) {
                checker.line(line);
                continue;
            }
            const auto output = runner.readLine(o.timeoutSeconds);
            checker.line(line, output);
            if (!output) {
                alive = false;
                continue;
            }
            try {
                // An answer that does not parse leaves the earlier view in place. The checker has
                // already been given the raw text at this point.
                view = View::of(nlohmann::json::parse(*output));
            } catch (const std::exception&) {
            }
        }
        return alive && !checker.failure();
    };

    // Asks for the state before any input. This gives the generator its first view, and gives
    // runCampaign the store this chunk started with.
    bool going = play(Unit{{"state"}});
    // Asked between units, so a unit begun just before the deadline is still played to its end.
    auto timeLeft = [&] { return !deadline || Clock::now() < *deadline; };
    while (going && r.events < budget && timeLeft() && !(view.known && view.scene.empty())) going = play(player.next(view));
    // A share of the chunks ends with a line the runner is expected to refuse. It comes last
    // because no final state is read after it. The draw is below 1, so a share of 0 never adds the
    // line. A game that has already ended does not get one either.
    if (going && !(view.known && view.scene.empty()) && std::uniform_real_distribution<double>(0, 1)(ending) < o.refusalShare)
        going = play(player.refusedLine());
    // Tells the runner that the script is over. The final state is read after this, so the input
    // has to be closed first.
    runner.closeInput();
    if (alive && !checker.failure() && !checker.expectsError()) {
        if (const auto last = runner.readLine(o.timeoutSeconds)) checker.finalState(*last);
    }
    // A runner that has already used up its time is not given the full timeout a second time.
    const auto status = runner.timedOut() ? runner.wait(0) : runner.wait(o.timeoutSeconds);
    const std::string stderrText = runner.stderrText();
    // The exit status and the error output can themselves be a failure, so this must come before
    // checker.failure() is read below.
    checker.finish(runner.timedOut() ? std::nullopt : status, stderrText);
    if (o.frameTimes) readFrameReport(stderrText, r);
    r.failure = checker.failure();
    r.first = checker.firstState();
    r.last = checker.lastState();
    r.extraKeys = checker.extraKeys();
    r.sceneCounts = checker.sceneCounts();
    r.flags = checker.flagsReached();
    r.quiet = checker.quietChecks();
    r.back = checker.backChecks();
    r.dialog = checker.dialogChecks();
    r.gates = checker.gatesSeen();
    r.passes = checker.gatePasses();
    r.corners = checker.cornersSeen();
    return r;
}

// The command makes a new empty data folder, like the one replay starts from, because what the
// store holds can change the run.
std::string replayCommand(const CampaignOptions& o, std::uint64_t seed, const std::string& file) {
    return o.runner + " --headless --data \"$(mktemp -d)\" --seed " + std::to_string(seed) + " --script " + file;
}
}  // namespace

// Plays a finished script in a fresh folder and returns the failure it shows, if any. The runner
// reads the script from a file, so unlike in runChunk nothing is decided on the way. With
// `followUp` a second process is started on the same folder, to see whether it finds the store the
// first one left.
std::optional<Failure> replay(const CampaignOptions& o, const Script& script, std::uint64_t seed, bool followUp,
                              const std::string& workDir) {
    freshFolder(workDir + "/data");
    const std::string file = workDir + "/script.txt";
    {
        // The block closes the stream, so the whole script is on disk before the runner opens it.
        std::ofstream out(file, std::ios::binary);
        out << scriptText(script);
    }
    // Starts without extra keys, unlike the checker in runChunk, because this folder has no
    // earlier chunk behind it.
    Checker checker;
    checker.ignore(o.ignored);
    {
        RunnerProcess runner;
        std::string why;
        if (!runner.start(RunnerCommand{o.runner, workDir + "/data", seed, file, workDir + "/stderr.txt"}, &why))
            return Failure{FailureKind::BadExit, why, 0};
        runner.closeInput();
        bool alive = true;
        for (const std::string& line : flatten(script)) {
            // Once a line is expected to be refused, no more answers are awaited, since waiting
            // would only run into the timeout.
            if (!alive || !isStateLine(line) || checker.expectsError()) {
                checker.line(line);
                continue;
            }
            const auto output = runner.readLine(o.timeoutSeconds);
            if (!output) alive = false;
            checker.line(line, output);
        }
        if (alive && !checker.failure() && !checker.expectsError())
            if (const auto last = runner.readLine(o.timeoutSeconds)) checker.finalState(*last);
        const auto status = runner.timedOut() ? runner.wait(0) : runner.wait(o.timeoutSeconds);
        checker.finish(runner.timedOut() ? std::nullopt : status, runner.stderrText());
    }
    // A failure of the first run is returned as it is; the second run takes place only after a run
    // without one.
    if (checker.failure() || !followUp) return checker.failure();

    RunnerProcess next;
    std::string why;
    {
        // Overwrites the script: the second run does nothing but report its state, so its store is
        // the one it loaded.
        std::ofstream out(file, std::ios::binary);
        out << "state\n";
    }
    if (!next.start(RunnerCommand{o.runner, workDir + "/data", seed, file, workDir + "/stderr.txt"}, &why))
        return Failure{FailureKind::BadExit, why, 0};
    next.closeInput();
    const auto output = next.readLine(o.timeoutSeconds);
    next.wait(o.timeoutSeconds);
    try {
        // An answer that does not parse or has no store ends in the empty handler below and does
        // not count as a persistence failure.
        const auto state = nlohmann::json::parse(output.value_or(""));
        if (checker.lastState().is_object() && state.at("store") != checker.lastState().at("store"))
            return Failure{FailureKind::Persistence, "the next run started with another store", 0};
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

CampaignReport runCampaign(const CampaignOptions& o) {
    CampaignReport report;
    const int lanes = std::max(1, o.lanes);
    const bool timed = o.minutes > 0;
    // Rounds up, so the lanes together play at least the events asked for: 10 events on 4 lanes
    // make 3 each. In a timed run the deadline ends the lane. Half the largest long stands for no
    // limit and leaves room for `done` to run past it without overflowing.
    const long perLane = timed ? std::numeric_limits<long>::max() / 2 : std::max(1L, (o.events + lanes - 1) / lanes);
    long chunkEvents = o.chunkEvents;
    if (chunkEvents <= 0 && timed) chunkEvents = kMostChunkEvents;
    if (chunkEvents <= 0) {
        // At least two chunks per lane, so every lane checks what one run leaves for the next.
        const long chunks = std::max(2L, (perLane + kMostChunkEvents - 1) / kMostChunkEvents);
        // Spreads the events evenly: 25000 per lane need 3 chunks, so each gets 8334. With 3000
        // per lane, two chunks would get 1500 each, but the lower bound raises that to 2000, and
        // the second chunk takes what is left.
        chunkEvents = std::max(std::min(kFewestChunkEvents, perLane), (perLane + chunks - 1) / chunks);
    }
    // hardware_concurrency may return 0 when the number is not known, hence the floor of 1.
    const int jobs = o.jobs > 0 ? o.jobs : int(std::max(1u, std::thread::hardware_concurrency()));
    fs::create_directories(o.outDir);

    // Guards `report` while the lanes run. The counters below are atomic and need no lock.
    std::mutex lock;
    std::atomic<int> nextLane{0};
    std::atomic<long> events{0};
    std::atomic<int> processes{0};
    const auto start = std::chrono::steady_clock::now();
    std::optional<Clock::time_point> deadline;
    if (timed)
        deadline = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(o.minutes * 60.0));

    // Run by several threads at once. Each takes the next free lane and plays all its chunks in
    // order, because a chunk depends on the folder the one before it left. Two threads never share
    // a lane's folder.
    auto laneWork = [&] {
        for (int lane; (lane = nextLane++) < lanes;) {
            const std::string dir = o.outDir + "/lane-" + std::to_string(lane);
            freshFolder(dir + "/data");
            ExtraKeys extra;
            std::optional<ChunkResult> previous;
            std::uint64_t previousSeed = 0;
            long done = 0;
            for (int chunk = 0; done < perLane && (!deadline || Clock::now() < *deadline); ++chunk) {
                const std::uint64_t seed = chunkSeed(o.seed, lane, chunk);
                ChunkResult r = runChunk(o, dir, seed, std::min(chunkEvents, perLane - done), extra, deadline);
                ++processes;
                // A chunk that played nothing still counts as one event, so a lane with an event
                // limit cannot loop forever.
                done += std::max(1L, r.events);
                events += r.events;
                std::vector<Found> found;
                if (!r.startError.empty()) {
                    found.push_back(Found{Failure{FailureKind::BadExit, r.startError, 0}, {}, {}, seed, lane, chunk});
                    // A runner that cannot be started ends the lane, as the next chunk would most
                    // likely fail the same way.
                    done = perLane;
                }
                // The stores can be compared only if there was an earlier chunk, it did not fail,
                // and both chunks have a state.
                const bool handover = previous && !previous->failure && previous->last.is_object() && r.first.is_object();
                // The difference shows in this chunk, but it is filed under the previous one, with
                // its script, seed and number, since that chunk wrote the store. For chunk 4 the
                // finding names chunk 3.
                if (handover && !o.ignored.count(FailureKind::Persistence) && previous->last["store"] != r.first["store"])
                    found.push_back(Found{Failure{FailureKind::Persistence,
                                                  "the next run started with another store than this one left", 0},
                                          prefixFor(previous->first), previous->script, previousSeed, lane, chunk - 1});
                // The chunk's script alone would start from an empty store. The prefix first sets
                // the values this chunk started with.
                if (r.failure) found.push_back(Found{*r.failure, prefixFor(r.first), r.script, seed, lane, chunk});
                {
                    // From here to the end of the block the shared report is changed. The runner
                    // has finished by now, so lanes wait for each other only during the merging.
                    std::lock_guard<std::mutex> guard(lock);
                    for (auto& f : found) report.found.push_back(std::move(f));
                    for (const auto& [scene, n] : r.sceneCounts) report.sceneCounts[scene] += n;
                    report.flagsReached += r.flags;
                    report.quietChecks += r.quiet;
                    report.backChecks += r.back;
                    report.dialogChecks += r.dialog;
                    report.gatesSeen += r.gates;
                    report.gatePasses += r.passes;
                    report.cornersSeen += r.corners;
                    if (handover) ++report.storeHandovers;
                    if (o.frameTimes) {
                        if (!r.frameReport) {
                            ++report.missingFrameReports;
                        } else {
                            ++report.frameReports;
                            report.frames.merge(r.frames);
                            report.writeFrames.merge(r.writeFrames);
                            report.foldFrames.merge(r.foldFrames);
                            report.cpuFrames.merge(r.cpuFrames);
                            report.backgroundFolds += r.backgroundFolds;
                            keepSlowest(report.slowest, r.slowest, seed, lane, chunk, runner::wallOf);
                            keepSlowest(report.busiest, r.busiest, seed, lane, chunk, runner::cpuOf);
                        }
                    }
                }
                if (r.failure) {
                    // What a failure left behind (a negative balance, an unreadable key) would
                    // fail every later chunk of the lane; the lane starts over.
                    freshFolder(dir + "/data");
                    extra.clear();
                    previous.reset();
                } else {
                    // The next chunk runs on the same folder, so its checker has to know the extra
                    // keys met so far.
                    extra = r.extraKeys;
                    // `r` is moved from here and must not be used afterwards; the report has taken
                    // its share above.
                    previous = std::move(r);
                    previousSeed = seed;
                }
            }
        }
    };
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread works too: 8 jobs and 3 lanes make two extra threads.
    // More threads than lanes would have nothing to do.
    for (int j = 1; j < std::min(jobs, lanes); ++j) pool.emplace_back(laneWork);
    laneWork();
    for (auto& t : pool) t.join();
    report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    report.events = events;
    report.processes = processes;

    // One repro per kind, from the earliest chunk that showed it.
    std::sort(report.found.begin(), report.found.end(), [](const Found& a, const Found& b) {
        // Threads add findings in the order they finish, which changes from run to run; sorting
        // makes the choice below independent of that. Lane counts before chunk, so lane 0 chunk 9
        // comes before lane 1 chunk 0.
        return std::tie(a.lane, a.chunk) < std::tie(b.lane, b.chunk);
    });
    std::map<FailureKind, CampaignReport::Repro> byKind;
    for (const Found& f : report.found) {
        // Leaves an existing entry alone, so the first finding of a kind stays and later ones only
        // raise its count.
        auto [it, fresh] = byKind.try_emplace(f.failure.kind);
        if (fresh) {
            it->second.kind = f.failure.kind;
            it->second.first = f;
        }
        ++it->second.count;
    }
    std::vector<CampaignReport::Repro> repros;
    for (auto& [kind, repro] : byKind) repros.push_back(std::move(repro));

    const auto shrinkStart = std::chrono::steady_clock::now();
    std::atomic<int> trialNumber{0};
    // Replays one finding and, if it comes back, makes its script as short as the trial limit
    // allows. It runs on a thread of its own for each kind and writes to nothing shared except the
    // atomic trial number.
    auto shrink = [&](CampaignReport::Repro& repro) {
        const FailureKind kind = repro.kind;
        const bool followUp = kind == FailureKind::Persistence;
        Script whole = repro.first.prefix;
        whole.insert(whole.end(), repro.first.script.begin(), repro.first.script.end());
        // Only a failure of the same kind counts, so the shrinking cannot slide over to a
        // different problem. Trials run side by side, so each gets a numbered folder of its own,
        // which is removed afterwards.
        auto stillFails = [&](const Script& s) {
            const std::string work = o.outDir + "/trial-" + std::to_string(trialNumber++);
            const auto f = replay(o, s, repro.first.seed, followUp, work);
            std::error_code ignored;
            fs::remove_all(work, ignored);
            return f && f->kind == kind;
        };
        repro.file = o.outDir + "/repro-" + kindName(kind) + ".txt";
        // A finding without a script, such as a runner that did not start, has nothing to replay
        // and stays unreproduced.
        repro.reproduced = !whole.empty() && stillFails(whole);
        if (repro.reproduced && o.minimize) {
            // Shares the jobs between the kinds being shrunk at the same time: 8 jobs and 3 kinds
            // give 2 each, and never less than 1.
            const int perKind = std::max(1, jobs / std::max<int>(1, int(repros.size())));
            int trials = 0;
            // Worked out afresh for each step, so every step gets what the earlier ones left over,
            // down to 0.
            auto budget = [&] { return MinimizeLimits{perKind, std::max(0, o.minimizeTrials - trials)}; };
            // Keeps the candidate only if it still fails. The trial is counted but not held back
            // by the limit.
            auto tryStep = [&](const Script& candidate) {
                ++trials;
                if (stillFails(candidate)) whole = candidate;
            };
            // State lines change nothing in the game: all of them go in one step when they can.
            tryStep(withoutPlainStates(whole));
            int used = 0;
            whole = trimFront(whole, stillFails, budget(), &used);
            trials += used;
            whole = dropKinds(whole, stillFails, budget(), &used);
            trials += used;
            whole = minimize(whole, stillFails, budget(), &used);
            trials += used;
            // Whole units have been cut by now. With one unit per line, the lines inside a longer
            // unit can be dropped separately.
            whole = minimize(oneUnitPerLine(whole), stillFails, budget(), &used);
            trials += used;
            tryStep(mergedWaits(whole));
            repro.trials = trials;
        }
        repro.minimized = whole;
        // Written for an unreproduced finding too; the file then holds the whole chunk, which is
        // what the report points to.
        std::ofstream out(repro.file, std::ios::binary);
        out << scriptText(whole);
    };
    std::vector<std::thread> shrinking;
    // The threads hold references into `repros`, so the vector must not change until all of them
    // are joined.
    for (auto& repro : repros) shrinking.emplace_back(shrink, std::ref(repro));
    for (auto& t : shrinking) t.join();
    report.repros = std::move(repros);
    report.shrinkSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - shrinkStart).count();
    return report;
}

// The frames of every runner: percentiles, how many were slow, the slowest with their chunks.
static void printFrameTimes(const CampaignReport& report, std::ostream& out) {
    const auto& h = report.frames;
    char line[256];
    std::snprintf(line, sizeof line,
                  "monkey: frame times of %llu frames from %d runner reports%s: p50 %.3f ms, p99 %.3f ms, p99.9 %.3f ms, "
                  "p99.99 %.3f ms\n",
                  static_cast<unsigned long long>(h.count()), report.frameReports,
                  report.missingFrameReports ? (" (" + std::to_string(report.missingFrameReports) + " runs without one)").c_str() : "",
                  h.percentileMs(50), h.percentileMs(99), h.percentileMs(99.9), h.percentileMs(99.99));
    out << line;
    out << "monkey: frames at least";
    const double edges[] = {0.1, 0.25, 0.5, 1, 2, 4, 8, 16.7, 33.3};
    for (double ms : edges) out << " " << ms << " ms: " << h.countAtLeast(ms) << ";";
    out << "\n";
    for (const auto& [name, part] : {std::pair<const char*, const runner::FrameHistogram*>{"with a store write", &report.writeFrames},
                                     {"with a log fold on the frame path", &report.foldFrames}}) {
        std::snprintf(line, sizeof line, "monkey: %llu frames %s: p50 %.3f ms, p99 %.3f ms, p99.9 %.3f ms; %llu over 16.7 ms\n",
                      static_cast<unsigned long long>(part->count()), name, part->percentileMs(50), part->percentileMs(99),
                      part->percentileMs(99.9), static_cast<unsigned long long>(part->countAtLeast(16.7)));
        out << line;
    }
    out << "monkey: log folds off the frames (the store's own thread): " << report.backgroundFolds << "\n";
    const auto& c = report.cpuFrames;
    std::snprintf(line, sizeof line, "monkey: CPU time of those frames: p50 %.3f ms, p99 %.3f ms, p99.9 %.3f ms, p99.99 %.3f ms; %llu over 16.7 ms\n",
                  c.percentileMs(50), c.percentileMs(99), c.percentileMs(99.9), c.percentileMs(99.99),
                  static_cast<unsigned long long>(c.countAtLeast(16.7)));
    out << line;
    // Both lists are already sorted with the largest first, so the title goes with the first entry
    // and the others follow as "then".
    for (const auto& [title, list] : {std::pair<const char*, const std::vector<SlowFrame>*>{"worst frame", &report.slowest},
                                      {"most CPU", &report.busiest}})
        for (std::size_t i = 0; i < list->size(); ++i) {
            const SlowFrame& f = (*list)[i];
            out << "monkey: " << (i == 0 ? std::string(title) + " " : "  then ") << runner::describe(f.sample) << " (lane "
                << f.lane << " chunk " << f.chunk << ", runner seed " << f.seed << ")\n";
        }
}

void printReport(const CampaignOptions& o, const CampaignReport& report, std::ostream& out) {
    // The floor under the seconds keeps the rate from dividing by zero.
    out << "monkey: " << report.events << " events in " << report.processes << " runner processes (" << o.lanes
        << " lanes, seed " << o.seed << "), " << report.seconds << " s: "
        << long(double(report.events) / std::max(report.seconds, 1e-9)) << " events/s\n";
    out << "monkey: state lines by scene:";
    for (const auto& [scene, n] : report.sceneCounts) out << " " << (scene.empty() ? "(ended)" : scene) << " " << n;
    out << "; finish flags reached " << report.flagsReached << "\n";
    out << "monkey: checks: " << report.quietChecks << " quiet seconds, " << report.backChecks
        << " back keys after a quiet spell, " << report.dialogChecks << " exit dialogs, " << report.storeHandovers
        << " stores handed to the next run\n";
    out << "monkey: grown-ups: " << report.gatesSeen << " state lines at the gate, " << report.gatePasses
        << " passed by a grown-up's answer (none otherwise), " << report.cornersSeen << " in the parents' corner\n";
    if (o.frameTimes) printFrameTimes(report, out);
    if (report.repros.empty()) {
        out << "monkey: no failures\n";
        return;
    }
    out << "monkey: " << report.repros.size() << " failure kinds, shrunk in " << report.shrinkSeconds << " s\n";
    for (const auto& repro : report.repros) {
        const Found& f = repro.first;
        out << "\nmonkey: FAILURE " << kindName(repro.kind) << " (seen " << repro.count << "x; first in lane " << f.lane
            << " chunk " << f.chunk << ", runner seed " << f.seed << ", script line " << f.failure.line
            << "): " << f.failure.detail << "\n";
        // Counts the prefix as well, because the shrinking started from both together.
        const long whole = commandCount(f.prefix) + commandCount(f.script);
        if (!repro.reproduced) {
            out << "  did not come back when replayed on a fresh folder; the chunk (" << whole << " lines) is in "
                << repro.file << "\n";
            continue;
        }
        // A persistence failure shows only when a second run opens the same folder, so the single
        // replay command is not enough and the note adds the second step.
        out << "  shrunk from " << whole << " to " << commandCount(repro.minimized) << " lines in " << repro.trials
            << " runs; replay with\n    " << replayCommand(o, f.seed, repro.file)
            << (repro.kind == FailureKind::Persistence ? "   (then run the same folder again with `state`)" : "")
            << "\n";
        for (const std::string& line : flatten(repro.minimized)) out << "    | " << line << "\n";
    }
}

}  // namespace monkey
