#pragma once
// The runner's frame-time record: the wall time of every frame it advances, so a long random
// run can show its worst frame and where that frame's time went. A frame is what a window would
// show as one: the game's handling of the input given since the last frame (taps, keys, a race
// started, sets) and the director's tick, with the store writes and log folds either causes.
// The runner's own work between frames (reading lines, state lines) is not part of any frame.

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace runner {

/// One frame as recorded.
struct FrameSample {
    double wallMs = 0;   ///< input handling plus tick
    double inputMs = 0;  ///< the input handling part
    double cpuMs = -1;   ///< this thread's CPU time in it (-1 where the platform cannot tell)
    double gameSeconds = 0;  ///< the director's total time after it
    std::string scene;   ///< the scene running after it
    long frame = 0;      ///< its number in the run, from 1
    long writes = 0;     ///< store writes in it
    long folds = 0;      ///< write-ahead log folds in it
    bool sceneChanged = false;
};

/// Frame times on a log scale: 16 buckets a doubling from 1 us, so any percentile read from them
/// is within about 4.5 % of the true one. Mergeable, so many runs add up to one histogram.
class FrameHistogram {
public:
    static constexpr int kPerDoubling = 16;
    static constexpr int kBuckets = 30 * kPerDoubling;  // up to 2^30 us, about 18 minutes
    /// The bucket a frame of `micros` falls in.
    static int bucketOf(double micros);
    /// The middle of bucket `b`, in microseconds.
    static double middleOf(int b);

    void add(double micros);
    void merge(const FrameHistogram& other);
    /// The `p`-th percentile (0 to 100) in milliseconds; 0 when empty.
    double percentileMs(double p) const;
    /// Frames of at least `ms` milliseconds (to bucket precision).
    std::uint64_t countAtLeast(double ms) const;
    std::uint64_t count() const { return count_; }
    /// All the frames' time together, in milliseconds.
    double totalMs() const { return totalMicros_ / 1000.0; }
    /// {"count": N, "totalMs": T, "buckets": [[bucket, count], ...]} with the empty buckets left out; and back.
    nlohmann::json toJson() const;
    static FrameHistogram fromJson(const nlohmann::json& json);

private:
    std::array<std::uint64_t, kBuckets> counts_{};
    std::uint64_t count_ = 0;
    double totalMicros_ = 0;
};

/// Keeps `sample` in `kept` (at most `most`, largest `key` first) when it is among the largest.
void keepLargest(std::vector<FrameSample>& kept, const FrameSample& sample, std::size_t most,
                 double (*key)(const FrameSample&));
inline double wallOf(const FrameSample& s) { return s.wallMs; }
inline double cpuOf(const FrameSample& s) { return s.cpuMs; }

/// JSON of one sample, and back.
nlohmann::json sampleJson(const FrameSample& sample);
FrameSample sampleFromJson(const nlohmann::json& json);
/// One line describing a sample for people: "12.3 ms (input 0.2, tick 12.1; cpu 1.1) at frame N,
/// t 12.3 s in Race; 1 store write, 1 log fold".
std::string describe(const FrameSample& sample);

/// Collects a run's frames: its histogram and its slowest few.
class FrameTimes {
public:
    static constexpr std::size_t kKept = 8;
    void add(const FrameSample& sample);
    const FrameHistogram& histogram() const { return histogram_; }
    /// The frames that wrote to the store, and those that folded its log.
    const FrameHistogram& writeFrames() const { return writeFrames_; }
    const FrameHistogram& foldFrames() const { return foldFrames_; }
    /// The slowest frames, slowest first.
    const std::vector<FrameSample>& slowest() const { return slowest_; }
    /// The frames of the most CPU time, most first, and all frames by their CPU time: a frame
    /// slow by the wall but not by the CPU waited (a disk, or another process on the core).
    const std::vector<FrameSample>& busiest() const { return busiest_; }
    const FrameHistogram& cpuHistogram() const { return cpuHistogram_; }
    /// Log folds done off the frames (by the store's own thread) during the run, for the report.
    void setBackgroundFolds(long folds) { backgroundFolds_ = folds; }
    long backgroundFolds() const { return backgroundFolds_; }
    /// Prints the summary for people, then one line "frame-times-json {...}" for tools.
    void report(std::ostream& out) const;

private:
    FrameHistogram histogram_, writeFrames_, foldFrames_, cpuHistogram_;
    std::vector<FrameSample> slowest_, busiest_;
    long backgroundFolds_ = 0;
};

/// The prefix of the machine-readable report line.
inline constexpr const char* kFrameTimesJsonPrefix = "frame-times-json ";

}  // namespace runner
