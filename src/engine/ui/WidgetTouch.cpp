/*
 * Tells whether a node is showing and whether a touch lands on it, by walking up its parents, and
 * swaps the pictures widgets use for their states. The nearest scroll view above a node limits its
 * touchable area to that view's window.
 */
#include "engine/ui/WidgetTouch.h"

#include "engine/scene/Sprite.h"
#include "engine/ui/ScrollView.h"

namespace eng::detail {

bool isShownOnScreen(const Node* node) {
    for (const Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

ui::ScrollView* enclosingScrollView(const Node* node) {
    for (Node* n = node ? node->getParent() : nullptr; n; n = n->getParent())
        if (auto* view = dynamic_cast<ui::ScrollView*>(n)) return view;
    return nullptr;
}

bool touchHits(const Node* node, const Vec2& worldPoint) {
    const Node* parent = node->getParent();
    const Vec2 local = parent ? parent->convertToNodeSpace(worldPoint) : worldPoint;
    if (!node->getBoundingBox().containsPoint(local)) return false;
    if (const ui::ScrollView* view = enclosingScrollView(node)) {
        // A node scrolled out of the window keeps its bounding box, so the point must also lie in
        // the view's own rectangle.
        const Size& size = view->getContentSize();
        return Rect(0, 0, size.width, size.height).containsPoint(view->convertToNodeSpace(worldPoint));
    }
    return true;
}

// The straight distance from the start counts, not the path travelled: 6 across and 8 up gives 10,
// a drag, while exactly 8 is still a tap.
bool isDrag(const Touch* touch) { return touch->getLocation().distance(touch->getStartLocation()) > kTapSlop; }

void replaceStatePicture(Node* owner, Sprite*& slot, const std::string& file,
                         std::initializer_list<Sprite* const*> states) {
    if (slot) owner->removeChild(slot);
    slot = nullptr;
    if (!file.empty()) {
        slot = Sprite::create(file);
        if (slot) owner->addChild(slot);
    }
    // Read through the slot's address after the swap, so a newly loaded first state already sets
    // the owner's size.
    const Sprite* normal = states.size() ? *states.begin()[0] : nullptr;
    owner->setContentSize(normal ? normal->getContentSize() : Size());
    const Vec2 centre(owner->getContentSize().width * 0.5f, owner->getContentSize().height * 0.5f);
    for (Sprite* const* state : states)
        if (*state) {
            (*state)->setAnchorPoint(Vec2(0.5f, 0.5f));
            (*state)->setPosition(centre);
        }
}

}  // namespace eng::detail
