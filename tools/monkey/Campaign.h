#pragma once
// A monkey campaign: lanes of runner processes, each lane a series of chunks on one settings
// folder (so what one run stores is checked against what the next starts with), the lanes run
// side by side; every failure kind found is shrunk to a short repro and reported.

#include <cstdint>
#include <iosfwd>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Checker.h"
#include "Script.h"
#include "main/FrameTimes.h"

namespace monkey {

struct CampaignOptions {
    std::string runner;        ///< the critterdrive executable
    std::string outDir;        ///< lanes' folders and the repros
    long events = 100000;      ///< commands to send in all
    std::uint64_t seed = 1;
    int lanes = 30;            ///< independent series of chunks (fixed, so a seed means one campaign)
    int jobs = 0;              ///< processes at once (0: one per core)
    long chunkEvents = 0;      ///< commands per runner process (0: from events and lanes, 2,000-10,000)
    double refusalShare = 0.3; ///< share of chunks that end on a line the runner must refuse
    double timeoutSeconds = 60;///< longest wait for one answer of the runner
    double minutes = 0;        ///< when above 0, play for this long instead of `events` commands
    bool frameTimes = false;   ///< collect the runners' frame-time reports
    bool minimize = true;
    int minimizeTrials = 400;  ///< runs spent shrinking each failure kind
    std::set<FailureKind> ignored; ///< kinds passed over
};

/// One failure as found: the chunk that showed it, with the store it started from.
struct Found {
    Failure failure;
    Script prefix;   ///< `set` lines that rebuild the store the chunk started with
    Script script;   ///< the chunk's units up to the failure
    std::uint64_t seed = 0;
    int lane = 0, chunk = 0;
};

/// A frame of some runner process, with the chunk it came from.
struct SlowFrame {
    runner::FrameSample sample;
    std::uint64_t seed = 0;
    int lane = 0, chunk = 0;
};

struct CampaignReport {
    long events = 0;
    int processes = 0;
    double seconds = 0;  ///< the campaign itself, without shrinking
    double shrinkSeconds = 0;
    long flagsReached = 0;
    long quietChecks = 0, backChecks = 0, dialogChecks = 0, storeHandovers = 0;
    long gatesSeen = 0, gatePasses = 0, cornersSeen = 0;
    std::map<std::string, long> sceneCounts;  ///< state lines by scene
    std::vector<Found> found;
    runner::FrameHistogram frames;    ///< every runner's frames, with frame times on
    runner::FrameHistogram writeFrames, foldFrames;  ///< those that wrote to the store, folded its log
    runner::FrameHistogram cpuFrames; ///< every frame by its CPU time
    std::vector<SlowFrame> slowest;   ///< the slowest of them, slowest first
    std::vector<SlowFrame> busiest;   ///< those of the most CPU time, most first
    int frameReports = 0, missingFrameReports = 0;
    long backgroundFolds = 0;         ///< log folds the runners' stores did off the frames
    struct Repro {
        FailureKind kind;
        int count = 0;           ///< times the kind was seen
        Found first;
        Script minimized;        ///< empty when the failure did not come back from a fresh folder
        bool reproduced = false;
        int trials = 0;
        std::string file;        ///< where the repro script was written
    };
    std::vector<Repro> repros;
};

/// Runs the campaign and shrinks what it found.
CampaignReport runCampaign(const CampaignOptions& options);
/// Prints the figures and each repro.
void printReport(const CampaignOptions& options, const CampaignReport& report, std::ostream& out);

/// Replays a script on a fresh settings folder under `workDir` and checks it like a chunk; with
/// `followUp`, a second run on the same folder must start with the store the first left.
std::optional<Failure> replay(const CampaignOptions& options, const Script& script, std::uint64_t seed, bool followUp,
                              const std::string& workDir);

}  // namespace monkey
