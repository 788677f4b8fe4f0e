#pragma once
// The 1024 x 768 design every screen, the race, the course and the car lay themselves out
// against, and the four factors that map it onto the visible size.

#include "engine/base/Types.h"

inline constexpr float kDesignWidth = 1024.0f;
inline constexpr float kDesignHeight = 768.0f;

/// scaleX = W / 1024, scaleY = H / 768, their mean, and the smaller (scaleX when they are equal).
struct LayoutFactors {
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float scaleMean = 1.0f;
    float scaleMin = 1.0f;
};

/// The factors for a visible size in points.
inline LayoutFactors layoutFactors(const eng::Size& visible) {
    LayoutFactors f;
    f.scaleX = visible.width / kDesignWidth;
    f.scaleY = visible.height / kDesignHeight;
    f.scaleMean = (f.scaleX + f.scaleY) / 2.0f;
    f.scaleMin = f.scaleX > f.scaleY ? f.scaleY : f.scaleX;
    return f;
}

/// How the race's physics follows the screen. Every body is sized by scaleMin (a design length d
/// becomes scaleMin · d / 32 metres). On a screen larger than the design the world is the design
/// world scaled up, and for it to move the same way speeds and accelerations (gravity, a jump's
/// kick) grow with scaleMin too and motor torques with its fourth power (a body's mass grows with
/// the square of its size, the lever and the acceleration with the size); with the design's
/// forces the cars there could neither climb nor jump the obstacles grown with them. On smaller
/// screens the forces stay the design's: the smaller cars are stronger for their size, which
/// traps nobody, and a level keeps its length in time. Motor speeds in rad/s never change.
struct PhysicsFactors {
    float speed = 1.0f;
    float acceleration = 1.0f;
    float torque = 1.0f;
};

/// The physics factors for a layout's scaleMin (all 1 up to the design screen's size).
inline PhysicsFactors physicsFactors(float scaleMin) {
    const float k = scaleMin > 1.0f ? scaleMin : 1.0f;
    PhysicsFactors f;
    f.speed = k;
    f.acceleration = k;
    f.torque = k * k * k * k;
    return f;
}

/// Where a full-screen picture goes so it fills the screen without being stretched.
struct CoverPlacement {
    /// The one scale of both axes.
    float scale = 1.0f;
    /// The picture's centre in layer points.
    eng::Vec2 centre;
};

/// Covers a `visible` screen with a `picture` (its size in points at scale 1) scaled the same way
/// on both axes, as little as fills it. The overflow is cut from the sides evenly; of the height,
/// `keepTop` says where the cut goes: 1 keeps the top edge (cuts the bottom), 0 keeps the bottom,
/// 0.5 cuts both alike. On a 4:3 screen a 1024 x 768 picture is scaled as the layout factors scale
/// it and nothing is cut.
inline CoverPlacement coverPlacement(const eng::Size& picture, const eng::Size& visible, float keepTop) {
    CoverPlacement c;
    if (picture.width <= 0.0f || picture.height <= 0.0f) {
        c.centre = eng::Vec2(visible.width / 2.0f, visible.height / 2.0f);
        return c;
    }
    const float sx = visible.width / picture.width, sy = visible.height / picture.height;
    c.scale = sx > sy ? sx : sy;
    const float excess = picture.height * c.scale - visible.height;
    c.centre = eng::Vec2(visible.width / 2.0f, visible.height / 2.0f + excess * (0.5f - keepTop));
    return c;
}
