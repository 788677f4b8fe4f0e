// Value types, the release pool and the seedable generator.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "engine/Engine.h"

namespace {

// Quiet log for a test; recording goes back to what it was, with nothing kept.
struct LogSwitches {
    // The old recording state is read in the initialiser, before the body changes anything, and
    // the test then starts with no kept lines.
    LogSwitches() : wasRecording(eng::isLogRecording()) {
        eng::setLogEcho(false);
        eng::clearLogLines();
    }
    ~LogSwitches() {
        // Lines are cleared before the switch goes back, so a test's own lines don't carry over
        // when recording was on beforehand.
        eng::clearLogLines();
        eng::setLogRecording(wasRecording);
    }
    bool wasRecording;
};

TEST(Log, KeepsLinesOnlyWhileRecording) {
    LogSwitches switches;
    eng::setLogRecording(false);
    for (int i = 0; i < 10000; ++i) eng::log("race", "frame %d", i);
    EXPECT_TRUE(eng::logLines().empty());
    EXPECT_FALSE(eng::logContains("race", "frame 1"));

    eng::setLogRecording(true);
    eng::log("race", "kept %d", 1);
    ASSERT_EQ(eng::logLines().size(), 1u);
    EXPECT_EQ(eng::logLines()[0].text, "kept 1");
    eng::setLogRecording(false);
    eng::setLogRecording(true);
    EXPECT_TRUE(eng::logLines().empty()) << "switching recording off forgets what was kept";
}

// Eight threads log while the main thread reads. Afterwards the total shows that no line was lost,
// the parsing shows that none was torn, and a counter per thread shows that none changed places.
TEST(Log, LinesFromManyThreadsAreAllKeptWhole) {
    LogSwitches switches;
    eng::setLogRecording(true);
    constexpr int kThreads = 8;
    constexpr int kLines = 4000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i) eng::log("java", "thread %d line %d", t, i);
        });
    // These reads run while the writers may still be appending, so the lookup has to be
    // synchronised with them. The results don't matter.
    for (int reads = 0; reads < 200; ++reads) (void)eng::logContains("java", "thread 0 line 3999");
    for (auto& thread : threads) thread.join();

    const auto lines = eng::logLines();
    ASSERT_EQ(lines.size(), std::size_t(kThreads) * kLines);
    // next[t] is the line number expected next from thread t. Lines of different threads may
    // interleave freely, but within one thread the numbers must run 0, 1, 2 without a gap.
    std::vector<int> next(kThreads, 0);
    for (const auto& line : lines) {
        int t = -1, i = -1;
        ASSERT_EQ(std::sscanf(line.text.c_str(), "thread %d line %d", &t, &i), 2) << line.text;
        ASSERT_EQ(line.tag, "java");
        ASSERT_EQ(i, next[t]++) << "each thread's lines stay in order";
    }
}

TEST(AffineTransform, ConcatAppliesInnerFirstAndInverseUndoesIt) {
    eng::AffineTransform scale;
    scale.a = 2.0f;
    scale.d = 3.0f;
    eng::AffineTransform move;
    move.tx = 10.0f;
    move.ty = -4.0f;
    // The order matters: (1, 1) scales to (2, 3) and moves to (12, -1). Moving first would give
    // (22, -9).
    const eng::AffineTransform both = move.concat(scale);  // scale, then move
    const eng::Vec2 p = both.apply({1.0f, 1.0f});
    EXPECT_FLOAT_EQ(p.x, 12.0f);
    EXPECT_FLOAT_EQ(p.y, -1.0f);
    const eng::Vec2 back = both.inverse().apply(p);
    EXPECT_NEAR(back.x, 1.0f, 1e-5f);
    EXPECT_NEAR(back.y, 1.0f, 1e-5f);

    eng::AffineTransform singular;
    // A zero x scale makes the determinant zero, so no true inverse exists. The expected fallback
    // leaves points where they are.
    singular.a = 0.0f;
    const eng::AffineTransform inv = singular.inverse();
    EXPECT_EQ(inv.apply({5.0f, 6.0f}), eng::Vec2(5.0f, 6.0f));
}

TEST(Rect, BordersCountForContainmentAndOverlap) {
    const eng::Rect r(0, 0, 10, 10);
    EXPECT_TRUE(r.containsPoint({10.0f, 10.0f}));
    EXPECT_TRUE(r.containsPoint({0.0f, 5.0f}));
    EXPECT_FALSE(r.containsPoint({10.01f, 5.0f}));
    // The two rectangles share only the corner (10, 10), and that already counts as overlap.
    EXPECT_TRUE(r.intersectsRect(eng::Rect(10, 10, 5, 5)));
    EXPECT_FALSE(r.intersectsRect(eng::Rect(10.5f, 0, 5, 5)));
}

TEST(Random, SeedReproducesTheSequenceAndRangesAreClosed) {
    // Mixes integer and float draws, so a seed has to reproduce both kinds in their order. A
    // double holds either value exactly, which lets the sequences be compared with ==.
    auto draw = [] {
        std::vector<double> values;
        for (int i = 0; i < 50; ++i) {
            values.push_back(eng::randomInt(-3, 3));
            values.push_back(eng::randomFloat(0.5f, 1.5f));
        }
        return values;
    };
    eng::randomSeed(42);
    const auto first = draw();
    eng::randomSeed(42);
    EXPECT_EQ(draw(), first);
    eng::randomSeed(43);
    EXPECT_NE(draw(), first);

    // mt19937_64's output is fixed by the standard and the mapping is ours, so these values hold
    // with every standard library; a change here breaks recorded seeded runs.
    eng::randomSeed(7);
    // The order of these two draws is part of the expectation, since both take their numbers from
    // the same generator after one seeding.
    EXPECT_EQ(eng::randomInt(0, 1000000), 588279);
    EXPECT_FLOAT_EQ(eng::randomFloat(0.0f, 100.0f), 94.9301224f);

    bool sawMin = false, sawMax = false;
    // With four equally likely values, 2000 draws miss an end with negligible chance, and the
    // fixed seed above makes the outcome repeatable anyway.
    for (int i = 0; i < 2000; ++i) {
        const int v = eng::randomInt(1, 4);
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 4);
        sawMin |= v == 1;
        sawMax |= v == 4;
        const float f = eng::randomFloat(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_TRUE(sawMin && sawMax);
    // A reversed or zero-width range yields its first argument instead of failing.
    EXPECT_EQ(eng::randomInt(5, 2), 5);
    EXPECT_EQ(eng::randomFloat(5.0f, 2.0f), 5.0f);
    EXPECT_EQ(eng::randomFloat(2.0f, 2.0f), 2.0f);
    // The range holds 2^32 values, a count that does not fit in a 32-bit int, so the width has to
    // be computed in a wider type. The result isn't checked because each int is valid here.
    const int full = eng::randomInt(INT32_MIN, INT32_MAX);  // the whole range must not overflow
    (void)full;
}

}  // namespace
