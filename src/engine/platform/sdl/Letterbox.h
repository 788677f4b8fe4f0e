#pragma once
// Where the game's view sits inside a window of another shape: scaled to fit whole and centred,
// with bars on the two sides that are left over. The same fit serves drawing (in drawable pixels)
// and input (in window points), so a click lands on what is drawn under it. Plain arithmetic, no SDL:
// every pointer path (mouse, fingers) maps through `windowToView`.

#include "engine/base/Types.h"

namespace eng {

/// The view's rectangle inside a surface, in the surface's units, origin at the top-left.
struct Letterbox {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    /// Surface units per view point (the same on both axes).
    float scale = 1.0f;
};

/// Fits `view` (points) into a `surfaceWidth` x `surfaceHeight` surface keeping its aspect.
/// An empty view or surface gives the whole surface at scale 1.
Letterbox fitLetterbox(const Size& view, float surfaceWidth, float surfaceHeight);

/// A point of a `window` (points, y down) as a point of the `view` (points, y down). Points in the
/// bars fall outside 0..view size, where nothing can be hit.
Vec2 windowToView(const Vec2& windowPoint, const Size& window, const Size& view);

}  // namespace eng
