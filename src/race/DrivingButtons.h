#pragma once
// Where the race's driving buttons sit: the one definition the controls lay themselves out by,
// the desktop window presses with its keys and pads, and the tests touch.

#include "core/Layout.h"
#include "engine/base/Types.h"

namespace drivingbuttons {

/// Design distance of the forward pedal's centre from the right edge, and of the back pedal's.
inline constexpr float kForwardFromRight = 110.0f;
inline constexpr float kBackFromRight = 365.0f;
/// Design height of both pedals' centres.
inline constexpr float kPedalY = 110.0f;
/// Design point of the jump button's centre.
inline constexpr float kJumpX = 110.0f;
inline constexpr float kJumpY = 250.0f;

/// The centres on a visible size in points: each design distance scaled on its own axis, the
/// pedals measured from the right edge.
inline eng::Vec2 forwardPedal(const eng::Size& visible) {
    const LayoutFactors f = layoutFactors(visible);
    return eng::Vec2(visible.width - kForwardFromRight * f.scaleX, kPedalY * f.scaleY);
}
inline eng::Vec2 backPedal(const eng::Size& visible) {
    const LayoutFactors f = layoutFactors(visible);
    return eng::Vec2(visible.width - kBackFromRight * f.scaleX, kPedalY * f.scaleY);
}
inline eng::Vec2 jumpButton(const eng::Size& visible) {
    const LayoutFactors f = layoutFactors(visible);
    return eng::Vec2(kJumpX * f.scaleX, kJumpY * f.scaleY);
}

}  // namespace drivingbuttons
