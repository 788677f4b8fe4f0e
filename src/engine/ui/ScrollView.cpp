/*
 * Scrolls one inner node sideways within a fixed window, by dragging or by timed motion. The inner
 * node's x is the scroll position: 0 shows the left end and minInnerX() the right end. A drag sets
 * x from where it began, and on release autoScrollTo() takes over if the content was pulled past
 * an end; update() then carries the motion out frame by frame. A new touch stops a motion under
 * way, so the two do not compete for x.
 */
#include <algorithm>
#include <cmath>

#include "engine/render/RenderQueue.h"
#include "engine/base/TimeTolerance.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/WidgetTouch.h"

namespace eng::ui {

namespace {
// How far past an end a drag may pull the content, as a share of the finger's overshoot.
constexpr float kBounceResistance = 0.5f;
constexpr float kSpringBackSeconds = 0.3f;
}  // namespace

ScrollView* ScrollView::create() {
    auto* view = new ScrollView();
    if (!view->init()) {
        view->release();
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool ScrollView::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2());
    Node* inner = Node::create();
    addChild(inner);
    inner_ = inner;
    // Timed motion advances only in update(); without this, autoScrollTo() would store a target
    // and never reach it.
    scheduleUpdate();
    return true;
}

void ScrollView::setInnerContainerSize(const Size& size) {
    inner_->setContentSize(size);
    // Shrinking the content raises the lower limit, so the old position may now lie beyond the
    // right end and is pulled back.
    inner_->setPositionX(std::clamp(inner_->getPositionX(), minInnerX(), 0.0f));
}

const Size& ScrollView::getInnerContainerSize() const { return inner_->getContentSize(); }

void ScrollView::addChildToContainer(Node* child, int localZOrder, int tag) { inner_->addChild(child, localZOrder, tag); }

float ScrollView::minInnerX() const {
    // A view 400 wide with content 1000 wide gives -600. Content 300 wide would give 100, so the
    // cap at 0 keeps it at the left edge and keeps the limits in the order std::clamp requires.
    return std::min(0.0f, getContentSize().width - inner_->getContentSize().width);
}

void ScrollView::scrollToRight(float seconds, bool attenuated) { autoScrollTo(minInnerX(), seconds, attenuated); }
void ScrollView::scrollToLeft(float seconds, bool attenuated) { autoScrollTo(0.0f, seconds, attenuated); }

void ScrollView::scrollToShow(const Node* descendant, float seconds) {
    // A widget in a nested scroll view belongs to that inner view and is left alone here.
    if (!descendant || !descendant->getParent() || detail::enclosingScrollView(descendant) != this) return;
    const Rect box = descendant->getBoundingBox();
    const AffineTransform toInner = descendant->getParent()->getNodeToWorldTransform();
    const AffineTransform fromWorld = inner_->getWorldToNodeTransform();
    float minX = INFINITY, maxX = -INFINITY;
    for (const Vec2 corner : {Vec2(box.getMinX(), box.getMinY()), Vec2(box.getMaxX(), box.getMaxY()),
                              Vec2(box.getMinX(), box.getMaxY()), Vec2(box.getMaxX(), box.getMinY())}) {
        // Taken through world space into the inner node's space, so the result does not depend on
        // the current scroll position.
        const float x = fromWorld.apply(toInner.apply(corner)).x;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
    }
    // During a timed motion its end point counts, so a second call judges where the content will
    // be and not where it is passing.
    const float current = autoScrolling_ ? autoTo_ : inner_->getPositionX();
    float target = current;
    const float width = getContentSize().width;
    // With a view 400 wide at position 0, a widget from 450 to 550 gives 400 - 550 = -150 and ends
    // flush with the right edge. The left edge is tested second, so a widget wider than the view
    // shows its left end.
    if (maxX + target > width) target = width - maxX;
    if (minX + target < 0.0f) target = -minX;
    target = std::clamp(target, minInnerX(), 0.0f);
    if (target != current) autoScrollTo(target, seconds, true);
}

void ScrollView::autoScrollTo(float x, float seconds, bool attenuated) {
    // Written as a negated comparison so that NaN is caught too; zero, negative and infinite times
    // also jump straight to the target.
    if (!(seconds > 0.0f) || !std::isfinite(seconds)) {
        inner_->setPositionX(x);
        autoScrolling_ = false;
        return;
    }
    autoFrom_ = inner_->getPositionX();
    autoTo_ = x;
    autoTime_ = seconds;
    autoElapsed_ = 0.0;
    autoAttenuated_ = attenuated;
    autoScrolling_ = true;
}

void ScrollView::update(float dt) {
    if (!autoScrolling_) return;
    autoElapsed_ += dt;
    // The tolerance finishes the motion when the summed frame times fall just short of the
    // duration, and t = 1 then puts the content on its target.
    const bool done = autoElapsed_ + detail::kTimeTolerance >= autoTime_;
    const double t = done ? 1.0 : autoElapsed_ / autoTime_;
    // Starts fast and slows down: at half the time, 1 - 0.5^3 = 0.875 of the way is done.
    const double eased = autoAttenuated_ ? 1.0 - std::pow(1.0 - t, 3.0) : t;
    inner_->setPositionX(float(autoFrom_ + (double(autoTo_) - autoFrom_) * eased));
    if (done) autoScrolling_ = false;
}

void ScrollView::onEnter() {
    Node::onEnter();
    if (listening_) return;
    listening_ = true;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* t, Event*) { return touchBegan(t); };
    listener->onTouchMoved = [this](Touch* t, Event*) { touchMoved(t); };
    listener->onTouchEnded = [this](Touch*, Event*) { touchEnded(); };
    listener->onTouchCancelled = [this](Touch*, Event*) { touchEnded(); };
    EventDispatcher::getInstance()->addEventListenerWithSceneGraphPriority(listener, this);
}

bool ScrollView::touchBegan(Touch* touch) {
    if (!enabled_ || !detail::isShownOnScreen(this)) return false;
    const Size& size = getContentSize();
    if (!Rect(0, 0, size.width, size.height).containsPoint(convertToNodeSpace(touch->getLocation()))) return false;
    autoScrolling_ = false;
    dragging_ = false;
    dragStartX_ = inner_->getPositionX();
    return true;
}

void ScrollView::touchMoved(Touch* touch) {
    if (!enabled_) return;
    // Small movements leave the content still, so a tap does not shift it. Once a drag has begun
    // it follows the finger even back near its start.
    if (!dragging_ && !detail::isDrag(touch)) return;
    dragging_ = true;
    // Both points are converted to the view's space so that a scaled view keeps up with the
    // finger: at scale 2, a move of 100 points shifts the content by 50.
    const float dx = convertToNodeSpace(touch->getLocation()).x - convertToNodeSpace(touch->getStartLocation()).x;
    const float minX = minInnerX();
    float x = dragStartX_ + dx;
    if (bounce_) {
        // Only the part beyond an end is halved: with minX at -600, a drag to -700 puts the
        // content at -650.
        if (x > 0.0f) x *= kBounceResistance;
        else if (x < minX) x = minX + (x - minX) * kBounceResistance;
    } else {
        x = std::clamp(x, minX, 0.0f);
    }
    inner_->setPositionX(x);
}

void ScrollView::touchEnded() {
    dragging_ = false;
    const float x = inner_->getPositionX();
    const float inside = std::clamp(x, minInnerX(), 0.0f);
    // Content within its limits stays where the finger left it; only an overshoot springs back.
    if (x != inside) autoScrollTo(inside, kSpringBackSeconds, true);
}

void ScrollView::visitContents(RenderQueue& queue, const AffineTransform& transform, std::uint8_t opacity) {
    if (clip_) visitChildrenClipped(queue, transform, opacity);
    else Node::visitContents(queue, transform, opacity);
}

void ScrollView::visitChildrenClipped(RenderQueue& queue, const AffineTransform& transform, std::uint8_t opacity) {
    const Size& size = getContentSize();
    const Vec2 corners[4] = {transform.apply({0, 0}), transform.apply({size.width, 0}),
                             transform.apply({size.width, size.height}), transform.apply({0, size.height})};
    // The clip rectangle is upright, so a rotated view clips to the box around its four corners.
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    // The children's commands must be queued between the begin and end markers to be clipped.
    queue.add(ClipBegin{Rect(minX, minY, maxX - minX, maxY - minY)});
    Node::visitContents(queue, transform, opacity);
    queue.add(ClipEnd{});
}

}  // namespace eng::ui
