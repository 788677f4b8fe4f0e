// Value types, the release pool and the seedable generator.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/Engine.h"

namespace {

TEST(AffineTransform, ConcatAppliesInnerFirstAndInverseUndoesIt) {
    eng::AffineTransform scale;
    scale.a = 2.0f;
    scale.d = 3.0f;
    eng::AffineTransform move;
    move.tx = 10.0f;
    move.ty = -4.0f;
    const eng::AffineTransform both = move.concat(scale);  // scale, then move
    const eng::Vec2 p = both.apply({1.0f, 1.0f});
    EXPECT_FLOAT_EQ(p.x, 12.0f);
    EXPECT_FLOAT_EQ(p.y, -1.0f);
    const eng::Vec2 back = both.inverse().apply(p);
    EXPECT_NEAR(back.x, 1.0f, 1e-5f);
    EXPECT_NEAR(back.y, 1.0f, 1e-5f);

    eng::AffineTransform singular;
    singular.a = 0.0f;
    const eng::AffineTransform inv = singular.inverse();
    EXPECT_EQ(inv.apply({5.0f, 6.0f}), eng::Vec2(5.0f, 6.0f));
}

TEST(Rect, BordersCountForContainmentAndOverlap) {
    const eng::Rect r(0, 0, 10, 10);
    EXPECT_TRUE(r.containsPoint({10.0f, 10.0f}));
    EXPECT_TRUE(r.containsPoint({0.0f, 5.0f}));
    EXPECT_FALSE(r.containsPoint({10.01f, 5.0f}));
    EXPECT_TRUE(r.intersectsRect(eng::Rect(10, 10, 5, 5)));
    EXPECT_FALSE(r.intersectsRect(eng::Rect(10.5f, 0, 5, 5)));
}

TEST(Random, SeedReproducesTheSequenceAndRangesAreClosed) {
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
    EXPECT_EQ(eng::randomInt(0, 1000000), 588279);
    EXPECT_FLOAT_EQ(eng::randomFloat(0.0f, 100.0f), 94.9301224f);

    bool sawMin = false, sawMax = false;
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
    EXPECT_EQ(eng::randomInt(5, 2), 5);
    EXPECT_EQ(eng::randomFloat(5.0f, 2.0f), 5.0f);
    EXPECT_EQ(eng::randomFloat(2.0f, 2.0f), 2.0f);
    const int full = eng::randomInt(INT32_MIN, INT32_MAX);  // the whole range must not overflow
    (void)full;
}

}  // namespace
