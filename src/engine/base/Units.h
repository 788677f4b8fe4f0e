#pragma once
// The one place where physics and screen units meet: 32 points per metre, body angles in radians
// counter-clockwise, node rotations in degrees clockwise.

namespace eng {

/// Points per physics metre.
inline constexpr float kPointsPerMetre = 32.0f;
/// Degrees per radian as the game has always rounded it.
inline constexpr float kDegreesPerRadian = 57.29578f;

/// Points to metres.
inline constexpr float toMetres(float points) { return points / kPointsPerMetre; }
/// Metres to points.
inline constexpr float toPoints(float metres) { return metres * kPointsPerMetre; }
/// A node rotation (degrees clockwise) that shows a body turned by `radians` counter-clockwise.
inline constexpr float rotationForBodyAngle(float radians) { return -(radians * kDegreesPerRadian); }

}  // namespace eng
