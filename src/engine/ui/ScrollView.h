#pragma once
// A horizontally scrolling view of widgets.

#include <cstdint>

#include "engine/base/Types.h"
#include "engine/input/Events.h"
#include "engine/scene/Node.h"

namespace eng {

class RenderQueue;

namespace ui {

/// A horizontally scrolling view: a window of `getContentSize()` onto an inner container of
/// `getInnerContainerSize()`. Children added to the view go into the inner container.
/// Dragged by touch (touches that move more than a few points scroll instead of tapping the
/// buttons inside). Anchor (0, 0).
class ScrollView : public Node {
public:
    enum class Direction { Horizontal };
    static ScrollView* create();
    bool init() override;
    void setDirection(Direction) {}
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    Node* getInnerContainer() const { return inner_; }
    /// Adds to the inner container.
    void addChildToContainer(Node* child, int localZOrder = 0, int tag = -1);
    void setBounceEnabled(bool enabled) { bounce_ = enabled; }
    bool isBounceEnabled() const { return bounce_; }
    void setScrollBarEnabled(bool) {}
    /// Clips drawing to the view's rectangle.
    void setClippingEnabled(bool clip) { clip_ = clip; }
    bool isClippingEnabled() const { return clip_; }
    /// Scrolls so the inner container's right end shows, over `seconds`; `attenuated` slows toward the end.
    void scrollToRight(float seconds, bool attenuated);
    /// Scrolls so the inner container's left end shows.
    void scrollToLeft(float seconds, bool attenuated);
    /// Scrolls (over `seconds`) just far enough that `descendant`'s bounding box shows whole in the
    /// window, or as much of it as fits; nothing when it already shows or is not inside this view.
    void scrollToShow(const Node* descendant, float seconds);
    /// True while an automatic scroll runs.
    bool isAutoScrolling() const { return autoScrolling_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    void setTouchEnabled(bool enabled) { enabled_ = enabled; }
    void update(float dt) override;
    void onEnter() override;
    void visitChildrenClipped(RenderQueue& queue, const AffineTransform& transform, std::uint8_t opacity);

protected:
    ScrollView() = default;
    void visitContents(RenderQueue& queue, const AffineTransform& transform, std::uint8_t opacity) override;
    Node* childContainer() override { return inner_ ? inner_ : this; }

private:
    /// The leftmost inner x (the right end showing); 0 shows the left end.
    float minInnerX() const;
    void autoScrollTo(float x, float seconds, bool attenuated);
    bool touchBegan(Touch* touch);
    void touchMoved(Touch* touch);
    void touchEnded();
    Node* inner_ = nullptr;
    bool bounce_ = false;
    bool clip_ = false;
    bool enabled_ = true;
    bool autoScrolling_ = false;
    bool listening_ = false;
    bool dragging_ = false;
    float dragStartX_ = 0;
    float autoFrom_ = 0, autoTo_ = 0;
    double autoTime_ = 0, autoElapsed_ = 0;
    bool autoAttenuated_ = false;
};

}  // namespace ui

}  // namespace eng
