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
