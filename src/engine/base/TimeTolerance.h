#pragma once
// How exactly summed frame times meet a duration, shared by everything that counts time in frames
// (timers, actions, transitions, scrolling), so they all end on the same frame.

namespace eng::detail {

/// Sums of frame times within this much of a duration count as having reached it.
inline constexpr double kTimeTolerance = 1e-6;

}  // namespace eng::detail
