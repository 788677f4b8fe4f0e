#pragma once
// The chase camera: scrolls the course so the car's chassis sits mid-screen and zooms the game
// layer out as the car speeds up, by a fixed step a frame.

#include <box2d/box2d.h>

#include "engine/Engine.h"

/// A plain object owned by the race; it keeps plain pointers to two nodes of the race and to the
/// chassis body, all of which outlive it.
class CarCamera {
public:
    /// Zoom at standstill and the upper clamp.
    static constexpr float kMaxZoom = 1.5f;
    /// Lower clamp of the zoom.
    static constexpr float kMinZoom = 0.6f;
    /// The most the zoom changes in one frame.
    static constexpr float kZoomStep = 0.001f;
    /// Speed (m/s) that takes one unit off the wanted zoom.
    static constexpr float kSpeedPerZoom = 60.0f;

    /// Zooms `layer` (the game layer) and moves `node` (the course); reads the visible size now.
    CarCamera(eng::Node* layer, eng::Node* node);
    /// The body followed (the chassis); null follows nothing.
    void setTarget(b2Body* body) { target = body; }
    b2Body* getTarget() const { return target; }
    /// The course position that centres the target, in points; y never above 0; (0, 0) with no target.
    eng::Vec2 getOffset() const;
    /// Moves the course to the offset, then (with a target) drifts the zoom one step toward
    /// 1.5 − speed / 60, clamped to 0.6..1.5. `dt` is not used: the drift is per frame.
    void update(float dt);
    /// The zoom worked out in the last update (1.0 before the first).
    float getZoom() const { return zoom; }

private:
    eng::Node* zoomedLayer;
    eng::Node* movedNode;
    eng::Size visibleSize;
    float zoom = 1.0f;
    b2Body* target = nullptr;
};
