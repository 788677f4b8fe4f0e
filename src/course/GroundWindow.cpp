/*
 * Keeps a ring of Box2D edge fixtures on the ground body: update() adds edges at the tail, then
 * destroys from the head until the window size is met.
 */
#include "course/GroundWindow.h"

#include <algorithm>

namespace course {

// A smaller window takes effect at the next update(), which does the trimming.
void GroundWindow::setWindow(int edges) { window_ = std::clamp(edges, 0, kEdgeCapacity); }

void GroundWindow::update(b2Body* ground, const TerrainProfile& profile, int first, int end) {
    if (ground == nullptr) return;
    // Edge i also reads key point i + 1.
    first = std::max(first, 0);
    end = std::min(end, TerrainProfile::kKeyPointCount - 1);
    // Edges the trim below would destroy straight away are never made.
    first = std::max(first, end - window_);
    for (int i = first; i < end; ++i) {
        const eng::Vec2& a = profile.keyPoint(i);
        const eng::Vec2& b = profile.keyPoint(i + 1);
        b2EdgeShape edge;
        edge.SetTwoSided(b2Vec2(eng::toMetres(a.x), eng::toMetres(a.y)), b2Vec2(eng::toMetres(b.x), eng::toMetres(b.y)));
        // A full ring has no free slot, so the oldest edge must go before the new one is stored.
        if (count_ == kEdgeCapacity) {
            ground->DestroyFixture(fixtures_[head_]);
            head_ = (head_ + 1) % kEdgeCapacity;
            --count_;
        }
        fixtures_[(head_ + count_) % kEdgeCapacity] = ground->CreateFixture(&edge, 0.0f);
        ++count_;
    }
    // With a window of 0 no edge is made above and this loop empties the ring.
    while (count_ > window_) {
        ground->DestroyFixture(fixtures_[head_]);
        fixtures_[head_] = nullptr;
        head_ = (head_ + 1) % kEdgeCapacity;
        --count_;
    }
}

}  // namespace course
