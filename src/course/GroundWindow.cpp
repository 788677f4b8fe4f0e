/*
 * Slides one contiguous run of ground edges along the course inside a ring of fixture slots. A new
 * cap from setWindow takes effect at the next update, which trims both ends of the live run and
 * then grows it to the requested range through createEdge. Live slots follow head_ in key point
 * order, modulo the capacity.
 */
#include "course/GroundWindow.h"

#include <algorithm>

namespace course {

void GroundWindow::setWindow(int edges) { window_ = std::clamp(edges, 0, kEdgeCapacity); }

void GroundWindow::createEdge(b2Body* ground, const TerrainProfile& profile, int keyPoint, int slot) {
    const eng::Vec2& a = profile.keyPoint(keyPoint);
    const eng::Vec2& b = profile.keyPoint(keyPoint + 1);
    b2EdgeShape edge;
    edge.SetTwoSided(b2Vec2(eng::toMetres(a.x), eng::toMetres(a.y)), b2Vec2(eng::toMetres(b.x), eng::toMetres(b.y)));
    fixtures_[slot] = ground->CreateFixture(&edge, 0.0f);
}

void GroundWindow::update(b2Body* ground, const TerrainProfile& profile, int first, int end) {
    if (ground == nullptr) return;
    // Edge i also reads key point i + 1.
    first = std::max(first, 0);
    end = std::min(end, TerrainProfile::kKeyPointCount - 1);
    // The far end wins: with a window of 100, range 0 to 250 becomes 150 to 250. This also keeps
    // the ring from overwriting live slots.
    first = std::max(first, end - window_);
    if (first >= end) return;
    // Edges that left the window behind it, then those that left it ahead.
    while (count_ > 0 && firstKeyPoint_ < first) {
        ground->DestroyFixture(fixtures_[head_]);
        fixtures_[head_] = nullptr;
        head_ = (head_ + 1) % kEdgeCapacity;
        ++firstKeyPoint_;
        --count_;
    }
    while (count_ > 0 && firstKeyPoint_ + count_ > end) {
        const int slot = (head_ + count_ - 1) % kEdgeCapacity;
        ground->DestroyFixture(fixtures_[slot]);
        fixtures_[slot] = nullptr;
        --count_;
    }
    // After a jump from edges 10..19 to a range starting at 30, the run is empty but
    // firstKeyPoint_ is 20; without this reset, edges 20..29 would be built too.
    if (count_ == 0) firstKeyPoint_ = first;
    // Edges that entered it behind the live ones, then ahead of them.
    while (firstKeyPoint_ > first) {
        // Adding the capacity first keeps the index non-negative: slot 0 steps back to 511.
        head_ = (head_ + kEdgeCapacity - 1) % kEdgeCapacity;
        --firstKeyPoint_;
        ++count_;
        createEdge(ground, profile, firstKeyPoint_, head_);
    }
    while (firstKeyPoint_ + count_ < end) {
        createEdge(ground, profile, firstKeyPoint_ + count_, (head_ + count_) % kEdgeCapacity);
        ++count_;
    }
}

}  // namespace course
