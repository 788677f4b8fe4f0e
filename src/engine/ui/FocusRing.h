#pragma once
// The gamepad's way round a screen without a pointer: a visible highlight on one of the running
// scene's buttons and menu items, moved by the pad's directions to the nearest widget that way,
// pressed with A (a tap at the widget's centre, held as long as A is). B and Back are the device's
// back key. The ring hears only the pad presses no listener claimed, and stays out of sight and
// still while a screen listens to the pad itself (the race's pedals), so a screen either drives
// with the pad or is walked with it.

#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/input/Events.h"

namespace eng {

class Node;
class RenderQueue;

class FocusRing {
public:
    /// Finger id of the taps that A presses.
    static constexpr int kPadFinger = 200;
    /// Outline drawn round the highlighted widget, points outside its box and line width.
    static constexpr float kOutlineGap = 4.0f;
    static constexpr float kOutlineWidth = 7.0f;
    /// The outline's colour (drawn untextured), edged both sides in a dark colour so it shows on
    /// light pictures and dark ones alike.
    static constexpr Color4B kOutlineColor{255, 214, 0, 255};
    static constexpr Color4B kOutlineEdgeColor{60, 40, 20, 255};
    static constexpr float kOutlineEdge = 2.0f;

    /// A pad button no listener claimed went down (`pressed`) or up.
    void handle(PadButton button, bool pressed);
    /// The highlighted widget while the highlight shows, else null.
    Node* focused() const;
    /// True once the pad walked the screens (until reset); the highlight then follows scene changes.
    bool isActive() const { return active_; }
    /// The widgets the pad can reach on the running scene, in drawing order: enabled, shown buttons,
    /// items of enabled menus and nodes marked focusable that lie on screen (or in a scroll view that does) and are not
    /// drawn under another reachable widget's centre.
    static std::vector<Node*> reachable();
    /// The widget's bounding box in screen points (y up).
    static Rect screenBox(const Node* node);
    /// Once a frame after the scene is drawn: re-homes a highlight whose widget left, and adds the outline.
    void draw(RenderQueue& queue);
    /// Hides the highlight until the pad is used again, when it shows where it was (a mouse or a
    /// finger took over).
    void rest() { active_ = false; }
    /// Forgets the highlight and any held A (director reset).
    void reset();

private:
    void move(const Vec2& direction);
    bool refocus();
    void focus(Node* node);
    bool blocked() const;

    RefPtr<Node> focused_;
    bool active_ = false;
    bool tapDown_ = false;
    Vec2 tapPoint_;
};

}  // namespace eng
