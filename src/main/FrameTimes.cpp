/*
 * Sorts frame times into logarithmic buckets and keeps the few largest samples whole.
 * FrameTimes::add feeds each sample to the histograms it belongs in and offers it to the slowest
 * and busiest lists; report then reads them all, first as text, then as one line of JSON. Times
 * enter the histograms in microseconds and come out in milliseconds, so callers convert on the way
 * in. The JSON writers and readers are pairs and have to keep the same keys.
 */
#include "main/FrameTimes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <utility>

namespace runner {

// Takes 16 steps per doubling: 16700 us has a log2 of about 14.03, times 16 is 224.4, so bucket
// 224.
int FrameHistogram::bucketOf(double micros) {
    // Written as a negation so that NaN goes to bucket 0 along with zero and negative times; log2
    // never sees them.
    if (!(micros >= 1.0)) return 0;
    const int b = int(std::floor(std::log2(micros) * kPerDoubling));
    return std::clamp(b, 0, kBuckets - 1);
}

// The half step gives the geometric middle: bucket 224 reads back as 2^(224.5/16), about 16743 us.
double FrameHistogram::middleOf(int b) { return std::exp2((b + 0.5) / kPerDoubling); }

void FrameHistogram::add(double micros) {
    ++counts_[std::size_t(bucketOf(micros))];
    ++count_;
    totalMicros_ += micros;
}

void FrameHistogram::merge(const FrameHistogram& other) {
    for (std::size_t b = 0; b < counts_.size(); ++b) counts_[b] += other.counts_[b];
    count_ += other.count_;
    totalMicros_ += other.totalMicros_;
}

double FrameHistogram::percentileMs(double p) const {
    if (count_ == 0) return 0;
    // The smallest bucket with at least p % of the frames at or below it.
    const double wanted = std::max(1.0, std::ceil(double(count_) * std::clamp(p, 0.0, 100.0) / 100.0));
    // Walks up until the running count reaches the wanted rank: with 200 frames and p 99 that is
    // the 198th; p 0 is raised to the first frame.
    std::uint64_t seen = 0;
    for (int b = 0; b < kBuckets; ++b) {
        seen += counts_[std::size_t(b)];
        if (double(seen) >= wanted) return middleOf(b) / 1000.0;
    }
    return middleOf(kBuckets - 1) / 1000.0;
}

// The whole bucket that holds the limit is counted, so 16.7 ms also takes in frames from 16.384 ms
// up.
std::uint64_t FrameHistogram::countAtLeast(double ms) const {
    std::uint64_t n = 0;
    for (int b = bucketOf(ms * 1000.0); b < kBuckets; ++b) n += counts_[std::size_t(b)];
    return n;
}

nlohmann::json FrameHistogram::toJson() const {
    nlohmann::json buckets = nlohmann::json::array();
    for (int b = 0; b < kBuckets; ++b)
        if (counts_[std::size_t(b)]) buckets.push_back({b, counts_[std::size_t(b)]});
    return {{"count", count_}, {"totalMs", totalMs()}, {"buckets", std::move(buckets)}};
}

FrameHistogram FrameHistogram::fromJson(const nlohmann::json& json) {
    FrameHistogram h;
    h.totalMicros_ = json.value("totalMs", 0.0) * 1000.0;
    for (const auto& pair : json.at("buckets")) {
        const int b = pair.at(0).get<int>();
        const auto n = pair.at(1).get<std::uint64_t>();
        // A bucket outside the range is left out of the count as well, which keeps count_ equal to
        // the sum of the buckets; the stored "count" is not read.
        if (b < 0 || b >= kBuckets) continue;
        h.counts_[std::size_t(b)] += n;
        h.count_ += n;
    }
    return h;
}

nlohmann::json sampleJson(const FrameSample& s) {
    return {{"wallMs", s.wallMs}, {"inputMs", s.inputMs}, {"cpuMs", s.cpuMs},   {"t", s.gameSeconds},
            {"scene", s.scene},   {"frame", s.frame},     {"writes", s.writes}, {"folds", s.folds},
            {"sceneChanged", s.sceneChanged}};
}

FrameSample sampleFromJson(const nlohmann::json& j) {
    FrameSample s;
    s.wallMs = j.at("wallMs").get<double>();
    s.inputMs = j.at("inputMs").get<double>();
    s.cpuMs = j.at("cpuMs").get<double>();
    s.gameSeconds = j.at("t").get<double>();
    s.scene = j.at("scene").get<std::string>();
    s.frame = j.at("frame").get<long>();
    s.writes = j.at("writes").get<long>();
    s.folds = j.at("folds").get<long>();
    s.sceneChanged = j.at("sceneChanged").get<bool>();
    return s;
}

std::string describe(const FrameSample& s) {
    char text[256];
    char cpu[32] = "";
    // A negative CPU time means it is unknown, and the cpu part stays empty.
    if (s.cpuMs >= 0) std::snprintf(cpu, sizeof cpu, "; cpu %.2f", s.cpuMs);
    std::snprintf(text, sizeof text, "%.2f ms (input %.2f, tick %.2f%s) at frame %ld, t %.2f s in %s%s; %ld store write%s, %ld log fold%s",
                  s.wallMs, s.inputMs, s.wallMs - s.inputMs, cpu, s.frame, s.gameSeconds,
                  s.scene.empty() ? "(no scene)" : s.scene.c_str(), s.sceneChanged ? " (scene changed)" : "", s.writes,
                  s.writes == 1 ? "" : "s", s.folds, s.folds == 1 ? "" : "s");
    return text;
}

void keepLargest(std::vector<FrameSample>& kept, const FrameSample& sample, std::size_t most,
                 double (*key)(const FrameSample&)) {
    // With a full list a tie with the smallest is refused, so the earlier frame stays.
    if (kept.size() == most && key(sample) <= key(kept.back())) return;
    // Needs kept already sorted; the sample goes after its equals. Keys 9, 7, 5 offered 8 with
    // most 3 become 9, 8, 7, 5, and the 5 is dropped.
    const auto at = std::upper_bound(kept.begin(), kept.end(), sample,
                                     [key](const FrameSample& a, const FrameSample& b) { return key(a) > key(b); });
    kept.insert(at, sample);
    if (kept.size() > most) kept.pop_back();
}

void FrameTimes::add(const FrameSample& sample) {
    histogram_.add(sample.wallMs * 1000.0);
    if (sample.writes > 0) writeFrames_.add(sample.wallMs * 1000.0);
    if (sample.folds > 0) foldFrames_.add(sample.wallMs * 1000.0);
    keepLargest(slowest_, sample, kKept, wallOf);
    // An unknown CPU time of -1 would otherwise fall into bucket 0 and pull the CPU percentiles
    // down.
    if (sample.cpuMs >= 0) {
        cpuHistogram_.add(sample.cpuMs * 1000.0);
        keepLargest(busiest_, sample, kKept, cpuOf);
    }
}

void FrameTimes::report(std::ostream& out) const {
    char line[200];
    std::snprintf(line, sizeof line, "frame times: %llu frames in %.1f ms, p50 %.3f ms, p99 %.3f ms, p99.9 %.3f ms, %llu over 16.7 ms\n",
                  static_cast<unsigned long long>(histogram_.count()), histogram_.totalMs(), histogram_.percentileMs(50),
                  histogram_.percentileMs(99), histogram_.percentileMs(99.9),
                  static_cast<unsigned long long>(histogram_.countAtLeast(16.7)));
    out << line;
    for (const auto& [name, h] : {std::pair<const char*, const FrameHistogram*>{"with a store write", &writeFrames_},
                                  {"with a log fold", &foldFrames_}}) {
        if (h->count() == 0) continue;
        std::snprintf(line, sizeof line, "frame times: %llu frames %s, p50 %.3f ms, p99 %.3f ms\n",
                      static_cast<unsigned long long>(h->count()), name, h->percentileMs(50), h->percentileMs(99));
        out << line;
    }
    if (backgroundFolds_ > 0) out << "frame times: " << backgroundFolds_ << " log folds off the frames\n";
    if (!slowest_.empty()) out << "frame times: worst " << describe(slowest_.front()) << "\n";
    if (!busiest_.empty()) out << "frame times: most CPU " << describe(busiest_.front()) << "\n";
    nlohmann::json slowest = nlohmann::json::array(), busiest = nlohmann::json::array();
    for (const auto& s : slowest_) slowest.push_back(sampleJson(s));
    for (const auto& s : busiest_) busiest.push_back(sampleJson(s));
    // dump() without an indent puts no line breaks in, so a tool can find the line by its prefix
    // and parse the rest.
    out << kFrameTimesJsonPrefix
        << nlohmann::json{{"histogram", histogram_.toJson()}, {"writeFrames", writeFrames_.toJson()},
                          {"foldFrames", foldFrames_.toJson()}, {"cpu", cpuHistogram_.toJson()},
                          {"slowest", std::move(slowest)}, {"busiest", std::move(busiest)},
                          {"backgroundFolds", backgroundFolds_}}
               .dump()
        << "\n";
}

}  // namespace runner
