#pragma once
// Full-screen pictures on screens of any shape: scaled alike on both axes to cover the screen,
// the overflow cut where the picture can best lose it.

#include "core/Layout.h"
#include "engine/scene/Sprite.h"

/// How much of a full-screen picture's height to keep at the top when a wide screen cuts it
/// (see coverPlacement): the top of a sky, the sun and the road of a menu's picture, the middle
/// of a plain one.
namespace cover {
inline constexpr float kTop = 1.0f;
inline constexpr float kMiddle = 0.5f;
/// The main menu's picture: its sun near the top and the road with its cars below the middle.
inline constexpr float kMainMenu = 0.86f;
/// The selection screens' picture: its sun at the top; the grass at the bottom can go.
inline constexpr float kSelection = 0.85f;
}  // namespace cover

/// Scales and places `picture` (a child of a layer at the origin) to cover a `visible` screen.
inline void coverScreen(eng::Sprite* picture, const eng::Size& visible, float keepTop) {
    if (!picture) return;
    const CoverPlacement c = coverPlacement(picture->getContentSize(), visible, keepTop);
    picture->setScale(c.scale);
    picture->setPosition(c.centre);
}
