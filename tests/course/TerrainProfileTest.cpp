// The hill profile and the layout values that follow from the screen size.

#include <gtest/gtest.h>

#include <cmath>

#include "CourseFixture.h"

namespace {

using coursetest::CourseFixture;

// One expected point of the hill, given by its index. At scale one, x follows from the index as
// -350 + 100 * index, so index 156 gives 15250.
struct KeyPointCase {
    int index;
    float x;
    float y;
};

TEST(TerrainProfile, KeyPointsAtScaleOne) {
    CourseFixture f;
    const KeyPointCase cases[] = {
        {0, -350, 350.0f},        {1, -250, 349.9579f},      {2, -150, 349.9091f},
        {3, -50, 349.9788f},      {10, 650, 350.2720f},      {100, 9650, 352.5318f},
        {156, 15250, 356.8779f},  {750, 74650, 322.0598f},   {19999, 1999550, 719.8177f},
    };
    for (const KeyPointCase& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(f.course->getKeyPoint(c.index).x, c.x);
        EXPECT_NEAR(f.course->getKeyPoint(c.index).y, c.y, 1e-4f);
    }
}

TEST(TerrainProfile, SpacingIsHundredPointsAndBumpsStayWithinOneTwentiethOfTheIndex) {
    CourseFixture f(eng::Size(1280.0f, 720.0f));
    // The profile's resting height is 350 design units scaled by the height alone: 720 / 768 =
    // 0.9375, which gives 328.125.
    const float base = 350.0f * 0.9375f;
    for (int i = 1; i < TerrainLayer::kKeyPointCount; ++i) {
        // The exact comparison is sound because each x is a whole number under two million, which
        // a float holds without rounding. The step stays 100 although the start is scaled.
        ASSERT_EQ(f.course->getKeyPoint(i).x - f.course->getKeyPoint(i - 1).x, 100.0f) << i;
        // The allowed bump grows with the index: point 20 may stray 1 unit from the base and point
        // 200 may stray 10. The extra 1e-3 absorbs float rounding.
        ASSERT_LE(std::fabs(f.course->getKeyPoint(i).y - base), i / 20.0f + 1e-3f) << i;
    }
}

// scaleMin is the smaller of the two axis scales. For 1280 x 720 these are 1.25 and 0.9375, so the
// height decides.
struct ScreenCase {
    float width;
    float height;
    float startX;  // key point 0's x: truncated toward zero
    int edgeWindow;
    float scaleMin;
};

TEST(TerrainProfile, LayoutFollowsTheScreen) {
    const ScreenCase cases[] = {
        {1024, 768, -350, 30, 1.0f},
        {1280, 720, -437, 38, 0.9375f},  // -437.5 truncates to -437, not -438
        {1920, 1080, -656, 57, 1.40625f},
        {800, 480, -273, 24, 0.625f},
        {2048, 1536, -700, 61, 2.0f},
    };
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(c.width);
        CourseFixture f(eng::Size(c.width, c.height));
        EXPECT_EQ(f.course->getKeyPoint(0).x, c.startX);
        EXPECT_EQ(f.course->getKeyPoint(0).y, 350.0f * (c.height / 768.0f));
        EXPECT_EQ(f.course->getEdgeWindow(), c.edgeWindow);
        EXPECT_EQ(f.course->getLayoutScaleX(), c.width / 1024.0f);
        EXPECT_EQ(f.course->getLayoutScaleY(), c.height / 768.0f);
        EXPECT_EQ(f.course->getLayoutScaleMin(), c.scaleMin);
    }
}

}  // namespace
