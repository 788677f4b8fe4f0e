#pragma once
// The window's message box: a dark panel with the title, the text and an OK button, drawn over
// the game. It never blocks the frame loop; while a box is up it takes every click, and a click
// on OK dismisses it. Boxes that arrive while one is up wait their turn.

#include <deque>
#include <string>

#include "engine/base/Ref.h"
#include "engine/director/MessageBox.h"
#include "engine/render/RenderQueue.h"
#include "engine/scene/Label.h"

namespace eng {

class MessageBoxOverlay {
public:
    /// `fontFile` is an asset name or absolute path; empty picks the game font, else a system font.
    explicit MessageBoxOverlay(std::string fontFile = "");
    /// Queues a box; boxes show one at a time in arrival order.
    void push(const MessageRecord& record);
    /// True while a box is on screen.
    bool isShown() const { return !boxes_.empty(); }
    /// The box on screen (null when none).
    const MessageRecord* current() const { return boxes_.empty() ? nullptr : &boxes_.front(); }
    /// Hides the box on screen and shows the next one.
    void dismiss();
    /// The OK button in screen points (y up) for a view of `viewSize`.
    Rect okButton(const Size& viewSize) const;
    /// A press at `viewPoint` (view coordinates, y down). True when the overlay took it (a box is up);
    /// a press on OK also dismisses the box.
    bool press(const Vec2& viewPoint, const Size& viewSize);
    /// What to draw on top of the frame (empty when no box is up). Valid until the next call.
    const RenderQueue& commands(const Size& viewSize);

private:
    Rect panel(const Size& viewSize) const;
    void buildLabels();
    std::string font_;
    std::deque<MessageRecord> boxes_;
    RefPtr<Label> title_, text_, ok_;
    RenderQueue queue_;
};

}  // namespace eng
