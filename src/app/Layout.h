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
/// becomes scaleMin · d / 32 metres), so the world on another screen is the design world scaled
/// by scaleMin; for it to move the same way, speeds and accelerations (gravity, a jump's kick)
/// scale by scaleMin as well, and motor torques by its fourth power (a body's mass grows with the
/// square of its size, the lever and the acceleration with the size). Motor speeds in rad/s stay.
struct PhysicsFactors {
    float speed = 1.0f;
    float acceleration = 1.0f;
    float torque = 1.0f;
};

/// The physics factors for a layout's scaleMin (all 1 on the design screen).
inline PhysicsFactors physicsFactors(float scaleMin) {
    PhysicsFactors f;
    f.speed = scaleMin;
    f.acceleration = scaleMin;
    f.torque = scaleMin * scaleMin * scaleMin * scaleMin;
    return f;
}
