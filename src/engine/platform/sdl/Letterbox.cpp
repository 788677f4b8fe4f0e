/*
 * Scales a view uniformly by the tighter of the two axis ratios, centres it, and maps points back
 * by undoing that same offset and scale.
 */
#include "engine/platform/sdl/Letterbox.h"

#include <algorithm>

namespace eng {

Letterbox fitLetterbox(const Size& view, float surfaceWidth, float surfaceHeight) {
    Letterbox box;
    box.width = surfaceWidth;
    box.height = surfaceHeight;
    if (view.width <= 0.0f || view.height <= 0.0f || surfaceWidth <= 0.0f || surfaceHeight <= 0.0f) return box;
    // View 960 x 640 in surface 1920 x 1440: min(2, 2.25) = 2, so the box is 1920 x 1280 at (0,
    // 80).
    box.scale = std::min(surfaceWidth / view.width, surfaceHeight / view.height);
    box.width = view.width * box.scale;
    box.height = view.height * box.scale;
    box.x = (surfaceWidth - box.width) * 0.5f;
    box.y = (surfaceHeight - box.height) * 0.5f;
    return box;
}

Vec2 windowToView(const Vec2& p, const Size& window, const Size& view) {
    const Letterbox box = fitLetterbox(view, window.width, window.height);
    if (view.width <= 0.0f || view.height <= 0.0f) return p;
    return Vec2((p.x - box.x) / box.scale, (p.y - box.y) / box.scale);
}

}  // namespace eng
