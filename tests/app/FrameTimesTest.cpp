// The runner's frame-time record: percentiles from its histogram, adding runs up, the slowest kept.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "main/FrameTimes.h"

using runner::FrameHistogram;
using runner::FrameSample;
using runner::FrameTimes;

namespace {
// Within the histogram's precision (a bucket is 1/16 of a doubling, about 4.4 % wide).
void expectNear(double got, double want) { EXPECT_NEAR(got, want, want * 0.05) << "want " << want; }
}  // namespace

// Frames go in as microseconds and come out as milliseconds, so add(20) is expected back as 0.020.
TEST(FrameTimes, PercentilesComeFromTheRightFrames) {
    struct Case {
        const char* what;
        int fast, slow;  // frames of 20 us and of 12 ms
        double p50, p99, p999;
    };
    // The rows sit on either side of the p99.9 rank. With 999 fast frames and 1 slow, 99.9 % are
    // fast and the percentile stays at 0.020; with 499 and 1, only 99.8 % are, so it moves to 12
    // ms.
    const Case cases[] = {
        {"all fast", 1000, 0, 0.020, 0.020, 0.020},
        {"one slow in a thousand", 999, 1, 0.020, 0.020, 0.020},
        {"one slow in five hundred", 499, 1, 0.020, 0.020, 12.0},
        {"half slow", 500, 500, 0.020, 12.0, 12.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FrameHistogram h;
        for (int i = 0; i < c.fast; ++i) h.add(20);
        for (int i = 0; i < c.slow; ++i) h.add(12000);
        EXPECT_EQ(h.count(), std::uint64_t(c.fast + c.slow));
        expectNear(h.percentileMs(50), c.p50);
        expectNear(h.percentileMs(99), c.p99);
        expectNear(h.percentileMs(99.9), c.p999);
        // Slow frames take 12 ms, so none reaches 16.7 ms and all of them reach 8 ms.
        EXPECT_EQ(h.countAtLeast(16.7), 0u);
        EXPECT_EQ(h.countAtLeast(8), std::uint64_t(c.slow));
    }
}

// Zero, negative and NaN times must land at the bottom and a huge one at the top, and all four
// must be counted. Three of the four are at the bottom, which keeps the median under 0.002 ms.
TEST(FrameTimes, OddTimesLandInTheEndBuckets) {
    FrameHistogram h;
    h.add(0);
    h.add(-3);
    h.add(std::nan(""));
    h.add(1e12);
    EXPECT_EQ(h.count(), 4u);
    EXPECT_LT(h.percentileMs(50), 0.002);
    EXPECT_EQ(h.countAtLeast(60000), 1u);
}

TEST(FrameTimes, RunsAddUpThroughTheirJson) {
    FrameHistogram a, b;
    for (int i = 1; i <= 300; ++i) a.add(i * 7.0);
    for (int i = 1; i <= 200; ++i) b.add(i * 90.0);
    FrameHistogram both = a;
    both.merge(b);
    FrameHistogram read = FrameHistogram::fromJson(a.toJson());
    // This half also goes through text, while the first passes only through the JSON value.
    read.merge(FrameHistogram::fromJson(nlohmann::json::parse(b.toJson().dump())));
    EXPECT_EQ(read.toJson(), both.toJson());
    EXPECT_EQ(read.count(), 500u);
    // The sums are 316050 and 1809000 us, together 2125.05 ms. The tight tolerance holds because
    // the total is kept apart from the buckets' rounding.
    EXPECT_NEAR(read.totalMs(), (7.0 * 300 * 301 / 2 + 90.0 * 200 * 201 / 2) / 1000.0, 1e-6);
}

TEST(FrameTimes, KeepsTheSlowestFramesSlowestFirst) {
    FrameTimes times;
    for (int i = 0; i < 100; ++i) {
        FrameSample s;
        s.frame = i + 1;
        // 37 and 100 share no factor, so the products run 0, 37, 74, 11 and so on without a
        // repeat.
        s.wallMs = double((i * 37) % 100);  // every value from 0 to 99 once, out of order
        s.cpuMs = 99.0 - s.wallMs;          // the quickest by the wall worked the most
        s.scene = "HelloWorld";
        times.add(s);
    }
    ASSERT_EQ(times.slowest().size(), FrameTimes::kKept);
    ASSERT_EQ(times.busiest().size(), FrameTimes::kKept);
    for (std::size_t i = 0; i < FrameTimes::kKept; ++i) {
        EXPECT_EQ(times.slowest()[i].wallMs, 99.0 - double(i));
        // Busiest sorts by cpuMs, which is 99 minus wallMs, so entry i has a wall time of i.
        EXPECT_EQ(times.busiest()[i].wallMs, double(i));
    }
    expectNear(times.cpuHistogram().percentileMs(50), 49.0);
    const FrameSample back = runner::sampleFromJson(runner::sampleJson(times.slowest()[0]));
    EXPECT_EQ(back.frame, times.slowest()[0].frame);
    EXPECT_EQ(back.scene, "HelloWorld");

    std::ostringstream out;
    times.report(out);
    EXPECT_NE(out.str().find("frame times: 100 frames"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("worst 99.00 ms"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find(runner::kFrameTimesJsonPrefix), std::string::npos);
}
