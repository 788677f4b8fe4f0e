#pragma once
// Engine-internal: what every picture widget shares — the touch rules (hit tests, visibility,
// taps inside a scroll view) and how its state pictures are swapped.

#include <initializer_list>
#include <string>

#include "engine/input/Events.h"
#include "engine/scene/Node.h"

namespace eng {
class Sprite;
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

/// Registers a swallowing one-by-one touch listener on `widget` that hands each phase to its
/// touchBegan(touch, listener), touchMoved(touch) and touchEnded(touch, cancelled).
template <class Widget>
void listenForTouches(Widget* widget) {
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [widget, listener](Touch* t, Event*) { return widget->touchBegan(t, listener); };
    listener->onTouchMoved = [widget](Touch* t, Event*) { widget->touchMoved(t); };
    listener->onTouchEnded = [widget](Touch* t, Event*) { widget->touchEnded(t, false); };
    listener->onTouchCancelled = [widget](Touch* t, Event*) { widget->touchEnded(t, true); };
    EventDispatcher::getInstance()->addEventListenerWithSceneGraphPriority(listener, widget);
}

/// Puts a picture of `file` (none when empty) in `slot` as a child of `owner`, then sizes the
/// owner to its normal picture (the first of `states`) and centres every state picture in it.
void replaceStatePicture(Node* owner, Sprite*& slot, const std::string& file,
                         std::initializer_list<Sprite* const*> states);

}  // namespace detail
}  // namespace eng
