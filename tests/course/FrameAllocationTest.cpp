// The course's per-frame work takes nothing from the heap (Box2D's own block allocator aside).

#include <gtest/gtest.h>

#include "CourseFixture.h"
#include "HeapCounter.h"

using testsupport::heapAllocations;

namespace {

TEST(FrameAllocation, EdgeWindowRebuildAndDrawAllocateNothing) {
    coursetest::CourseFixture f;
    eng::RenderQueue queue;
    const float dt = 1.0f / 60.0f;
    auto frame = [&](int n) {
        f.course->setPositionX(112.0f - 3.0f * float(n));
        f.course->update(dt);
        f.world.Step(dt, 10, 10);
    };
    for (int n = 0; n < 600; ++n) frame(n);  // Box2D's pools and the queue reach their working size
    queue.clear();
    f.course->draw(queue, eng::AffineTransform::IDENTITY, 255);
    queue.clear();

    const long before = heapAllocations.load();
    for (int n = 600; n < 1800; ++n) {
        f.course->setPositionX(112.0f - 3.0f * float(n));
        f.course->update(dt);
        f.course->draw(queue, eng::AffineTransform::IDENTITY, 255);
        queue.clear();
        f.world.Step(dt, 10, 10);  // as the race does; it also empties Box2D's move buffer
    }
    EXPECT_EQ(heapAllocations.load() - before, 0);
}

}  // namespace
