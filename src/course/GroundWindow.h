#pragma once
// The window of physics ground edges under the view: as the course moves, only the edges that
// enter the window are made and only those that leave it are dropped. An edge that stays keeps
// its fixture, so Box2D keeps its contacts with the wheels (and their warm starting) from one
// step to the next, and a frame's physics costs the few edges that changed, not the whole window.

#include <box2d/box2d.h>

#include "course/TerrainProfile.h"

namespace course {

/// A ring of live edge fixtures on the course's static ground body.
class GroundWindow {
public:
    /// Most live ground edges a course can hold (the window is capped to it).
    static constexpr int kEdgeCapacity = 512;

    /// Ground edges kept alive each frame (clamped to 0 .. kEdgeCapacity).
    void setWindow(int edges);
    int window() const { return window_; }

    /// Makes the live edges on `ground` those for key points first .. end − 1, clamped to the
    /// profile and to the window's last `window()` edges: edges already live stay, the others are
    /// destroyed, the missing ones created. An empty range changes nothing, and nothing happens
    /// without a ground body.
    void update(b2Body* ground, const TerrainProfile& profile, int first, int end);

    /// Number of live ground edges.
    int count() const { return count_; }
    /// Key point where the first live edge starts (meaningful while count() > 0).
    int firstKeyPoint() const { return firstKeyPoint_; }
    /// Live edge `k`, along the course (0 .. count − 1): it runs from key point firstKeyPoint() + k.
    b2Fixture* edge(int k) const { return fixtures_[(head_ + k) % kEdgeCapacity]; }

private:
    void createEdge(b2Body* ground, const TerrainProfile& profile, int keyPoint, int slot);

    b2Fixture* fixtures_[kEdgeCapacity] = {};
    int firstKeyPoint_ = 0;
    int head_ = 0;
    int count_ = 0;
    int window_ = 0;
};

}  // namespace course
