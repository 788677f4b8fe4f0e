#include "engine/ui/FocusRing.h"

#include <algorithm>
#include <cmath>

#include "engine/render/RenderQueue.h"
#include "engine/scene/Stage.h"
#include "engine/ui/Button.h"
#include "engine/ui/Menu.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/WidgetTouch.h"

namespace eng {

namespace {

// How long a focused widget inside a scroll view takes to scroll into sight.
constexpr float kScrollSeconds = 0.2f;
// Sideways distance counts this much more than distance ahead when picking the next widget,
// so "right" prefers the neighbour on the same row over a nearer one on the next row.
constexpr float kSidewaysWeight = 2.0f;
// A widget counts as lying in a direction while it is at most this many times as far to the side
// as ahead (about 56 degrees either side).
constexpr float kWidestTurn = 1.5f;

// A menu item also needs its menu enabled, when its parent is one; a node that is neither item nor
// button counts only if marked focusable.
bool isPressable(const Node* node) {
    if (const auto* item = dynamic_cast<const MenuItem*>(node)) {
        const auto* menu = dynamic_cast<const Menu*>(item->getParent());
        return item->isEnabled() && (!menu || menu->isEnabled());
    }
    if (const auto* button = dynamic_cast<const ui::Button*>(node)) return button->isEnabled() && button->isTouchEnabled();
    return node->isFocusable();
}

// All four corners are needed because under rotation any of them may be the outermost; two
// opposite ones could give too small a box.
Rect boxOf(const Rect& local, const AffineTransform& t) {
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (const Vec2 corner : {Vec2(local.getMinX(), local.getMinY()), Vec2(local.getMaxX(), local.getMinY()),
                              Vec2(local.getMaxX(), local.getMaxY()), Vec2(local.getMinX(), local.getMaxY())}) {
        const Vec2 p = t.apply(corner);
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

Vec2 centreOf(const Rect& r) { return Vec2(r.getMidX(), r.getMidY()); }

// Children before their parent when their z-order is negative, as drawing goes: the pressable
// widgets and the covers over the screen.
void collect(Node* node, std::vector<Node*>& out) {
    if (!node->isVisible()) return;
    const auto& children = node->getChildren();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) collect(children[i], out);
    if (isPressable(node) || node->coversFocus()) out.push_back(node);
    for (; i < children.size(); ++i) collect(children[i], out);
}

bool onScreen(const Node* node, const Rect& screen) {
    // Inside a scroll view the view's own box decides, so a widget scrolled out of sight stays
    // reachable; focus() then scrolls it in.
    if (const ui::ScrollView* view = detail::enclosingScrollView(node)) {
        const Size& size = view->getContentSize();
        return boxOf(Rect(0, 0, size.width, size.height), view->getNodeToWorldTransform()).intersectsRect(screen);
    }
    return FocusRing::screenBox(node).intersectsRect(screen);
}

EventDispatcher* dispatcher() { return EventDispatcher::getInstance(); }

// Four untextured quads framing `box`, `gap` points out from it and `width` points wide.
void frame(RenderQueue& queue, const Rect& box, float gap, float width, Color4B color) {
    // For a box from x 10 to 50 with gap 4 and width 7, x0 is -1, x1 is 54 and outerW is 62, so
    // the frame spans -1 to 61. The upright sides are shortened by both widths so that the corners
    // are not painted twice.
    const float x0 = box.getMinX() - gap - width, x1 = box.getMaxX() + gap;
    const float y0 = box.getMinY() - gap - width, y1 = box.getMaxY() + gap;
    const float outerW = x1 + width - x0, outerH = y1 + width - y0;
    const Rect sides[4] = {Rect(x0, y0, outerW, width), Rect(x0, y1, outerW, width),
                           Rect(x0, y0 + width, width, outerH - 2 * width), Rect(x1, y0 + width, width, outerH - 2 * width)};
    for (const Rect& r : sides) {
        QuadCommand quad;
        quad.corners[0] = Vec2(r.getMinX(), r.getMinY());
        quad.corners[1] = Vec2(r.getMaxX(), r.getMinY());
        quad.corners[2] = Vec2(r.getMaxX(), r.getMaxY());
        quad.corners[3] = Vec2(r.getMinX(), r.getMaxY());
        quad.uv[0] = Vec2(0, 1);
        quad.uv[1] = Vec2(1, 1);
        quad.uv[2] = Vec2(1, 0);
        quad.uv[3] = Vec2(0, 0);
        quad.color = color;
        queue.add(quad);
    }
}

}  // namespace

// The bounding box is in the parent's space, hence the parent's transform and not the node's own.
Rect FocusRing::screenBox(const Node* node) {
    const Node* parent = node->getParent();
    return boxOf(node->getBoundingBox(), parent ? parent->getNodeToWorldTransform() : AffineTransform::IDENTITY);
}

std::vector<Node*> FocusRing::reachable() {
    std::vector<Node*> found;
    Scene* scene = Stage::runningScene();
    if (!scene || Stage::isInTransition()) return found;
    collect(scene, found);
    const Size visible = Stage::visibleSize();
    const Rect screen(0, 0, visible.width, visible.height);
    std::vector<Node*> out;
    for (std::size_t i = 0; i < found.size(); ++i) {
        if (found[i]->coversFocus() || !found[i]->isRunning() || !onScreen(found[i], screen)) continue;
        const Vec2 centre = centreOf(screenBox(found[i]));
        bool covered = false;
        for (std::size_t j = i + 1; j < found.size() && !covered; ++j)
            covered = screenBox(found[j]).containsPoint(centre) && onScreen(found[j], screen) &&
                      (found[j]->coversFocus() || isPressable(found[j]));
        if (!covered) out.push_back(found[i]);
    }
    return out;
}

Node* FocusRing::focused() const {
    return active_ && focused_ && focused_->isRunning() && !blocked() ? focused_.get() : nullptr;
}

bool FocusRing::blocked() const { return dispatcher()->hasPadListeners(); }

void FocusRing::focus(Node* node) {
    focused_ = RefPtr<Node>(node);
    if (ui::ScrollView* view = detail::enclosingScrollView(node)) view->scrollToShow(node, kScrollSeconds);
}

bool FocusRing::refocus() {
    const std::vector<Node*> all = reachable();
    if (focused_ && std::find(all.begin(), all.end(), focused_.get()) != all.end()) return true;
    focused_.reset();
    if (all.empty()) return false;
    // A fresh screen starts on the widget it names, else on its biggest (its main button), the
    // one nearer the middle of equals.
    for (Node* node : all)
        if (node->isFocusStart()) {
            focus(node);
            return true;
        }
    const Size visible = Stage::visibleSize();
    const Vec2 middle(visible.width * 0.5f, visible.height * 0.5f);
    Node* best = nullptr;
    float bestArea = -1.0f, bestDistance = INFINITY;
    for (Node* node : all) {
        const Rect box = screenBox(node);
        const float area = std::round(box.size.width * box.size.height);
        const float d = centreOf(box).distance(middle);
        if (area > bestArea || (area == bestArea && d < bestDistance)) {
            bestArea = area;
            bestDistance = d;
            best = node;
        }
    }
    focus(best);
    return true;
}

void FocusRing::move(const Vec2& direction) {
    const bool had = focused_ && active_;
    active_ = true;
    if (!refocus() || !had) return;
    const Vec2 from = centreOf(screenBox(focused_.get()));
    Node* best = nullptr;
    float bestScore = INFINITY;
    for (Node* node : reachable()) {
        if (node == focused_.get()) continue;
        const Vec2 to = centreOf(screenBox(node)) - from;
        const float ahead = to.x * direction.x + to.y * direction.y;
        const float sideways = std::fabs(to.x * direction.y - to.y * direction.x);
        // Only what lies that way: a widget far to the side of a small step down is not "down".
        if (ahead < 1.0f || sideways > kWidestTurn * ahead) continue;
        const float score = ahead + kSidewaysWeight * sideways;
        if (score < bestScore) {
            bestScore = score;
            best = node;
        }
    }
    if (best) focus(best);
}

void FocusRing::handle(PadButton button, bool pressed) {
    if (button == PadButton::B || button == PadButton::Back) {
        if (pressed) dispatcher()->handleKeyPressed(KeyCode::Back);
        else dispatcher()->handleKeyReleased(KeyCode::Back);
        return;
    }
    const float h = Stage::visibleSize().height;
    // Handled before the blocked() test so that a tap already begun still gets its end if a pad
    // listener has appeared meanwhile. It ends at the stored point, even if the highlight has
    // moved since.
    if (button == PadButton::A && !pressed) {
        if (!tapDown_) return;
        tapDown_ = false;
        dispatcher()->handleTouchesEnd({kPadFinger}, {Vec2(tapPoint_.x, h - tapPoint_.y)});
        return;
    }
    if (!pressed || blocked()) return;
    switch (button) {
        case PadButton::Up: move(Vec2(0, 1)); return;
        case PadButton::Down: move(Vec2(0, -1)); return;
        case PadButton::Left: move(Vec2(-1, 0)); return;
        case PadButton::Right: move(Vec2(1, 0)); return;
        case PadButton::A: {
            const bool had = focused_ && active_;
            active_ = true;
            // A press that only wakes the ring does not tap, and a tap still held is not begun
            // twice.
            if (!refocus() || !had || tapDown_) return;
            tapPoint_ = centreOf(screenBox(focused_.get()));
            tapDown_ = true;
            // Screen boxes have y up while the touch is given with y counted from the top: at
            // height 640, a centre at y 100 is sent as 540.
            dispatcher()->handleTouchesBegin({kPadFinger}, {Vec2(tapPoint_.x, h - tapPoint_.y)});
            return;
        }
        default: return;
    }
}

void FocusRing::draw(RenderQueue& queue) {
    if (blocked()) {
        // A screen drove with the pad (the race): what shows next (the level-complete panel, the
        // screen it leaves for) waits for a fresh press, so the A of a jump presses nothing there.
        if (active_) {
            active_ = false;
            focused_.reset();
        }
        return;
    }
    if (!active_) return;
    const std::vector<Node*> all = reachable();
    if (std::find(all.begin(), all.end(), focused_.get()) == all.end()) {
        // Under a cover (the loading picture, a dialog's dim) the widget keeps the focus unseen.
        if (focused_ && focused_->isRunning() && isPressable(focused_.get())) return;
        if (!refocus()) return;
    }
    const Rect box = screenBox(focused_.get());
    frame(queue, box, kOutlineGap - kOutlineEdge, kOutlineWidth + 2 * kOutlineEdge, kOutlineEdgeColor);
    frame(queue, box, kOutlineGap, kOutlineWidth, kOutlineColor);
}

void FocusRing::reset() {
    focused_.reset();
    active_ = false;
    tapDown_ = false;
}

}  // namespace eng
