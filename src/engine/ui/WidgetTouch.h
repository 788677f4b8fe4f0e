#pragma once
// Engine-internal: the touch rules every widget shares (hit tests, visibility, taps inside a
// scroll view).

#include "engine/input/Events.h"
#include "engine/scene/Node.h"

namespace eng {
namespace ui { class ScrollView; }

namespace detail {

/// How far (points) a finger may wander from where it went down before a tap becomes a drag.
inline constexpr float kTapSlop = 8.0f;

/// True when the node and all of its ancestors are visible.
bool isShownOnScreen(const Node* node);
/// The nearest scroll view above `node`, or null.
ui::ScrollView* enclosingScrollView(const Node* node);
/// True when `worldPoint`, taken into the node's parent space, lies in the node's bounding box
/// and, for a node inside a scroll view, inside that view's window.
bool touchHits(const Node* node, const Vec2& worldPoint);
/// True when the finger has wandered further than the tap slop from where it went down.
bool isDrag(const Touch* touch);

}  // namespace detail
}  // namespace eng
