#pragma once
// The tags the course puts on its nodes and the race reads back: which coins are still to be
// picked, which obstacles block, where the flag and the ground are. Tags are plain ints on the
// scene graph's nodes, so these are the one place their meanings are written down.

namespace course {

/// A coin still on the course.
inline constexpr int kCoinTag = 0;
/// A coin the car has picked up (gone from the course, a copy flies to the counter; the race counts these).
inline constexpr int kPickedCoinTag = -1;
/// An obstacle that stops the car on contact.
inline constexpr int kBlockingObstacleTag = 1;
/// The start wall's sprite.
inline constexpr int kWallTag = 1;
/// The ground body's empty marker node.
inline constexpr int kGroundMarkerTag = 4;
/// The finish flag's sprite.
inline constexpr int kFlagTag = 5;

}  // namespace course
