#pragma once
// The window of physics ground edges under the view: edges are made ahead as the course moves
// and the oldest dropped, so the world never holds more than the window's worth.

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

    /// Creates on `ground` the edges for key points first .. end − 1 (clamped to the profile),
    /// then drops the oldest down to the window. Nothing happens without a ground body.
    void update(b2Body* ground, const TerrainProfile& profile, int first, int end);

    /// Number of live ground edges.
    int count() const { return count_; }
    /// Live edge `k`, oldest first (0 .. count − 1).
    b2Fixture* edge(int k) const { return fixtures_[(head_ + k) % kEdgeCapacity]; }

private:
    b2Fixture* fixtures_[kEdgeCapacity] = {};
    int head_ = 0;
    int count_ = 0;
    int window_ = 0;
};

}  // namespace course
