/*
 * Shows one of three state pictures and turns a touch that begins and ends on the node into a
 * click. The touch listener is added on the first entry into a scene; began, moved and ended then
 * share touchId_, highlighted_ and tapCancelled_, and moves or ends of another finger are ignored.
 * Changes of the enabled or highlighted state are followed by refreshImages(), which alone decides
 * what is visible.
 */
#include "engine/ui/Button.h"

#include "engine/base/CallInPlace.h"
#include "engine/ui/WidgetTouch.h"

namespace eng::ui {

Button* Button::create(const std::string& normalImage, const std::string& selectedImage,
                       const std::string& disabledImage) {
    auto* button = new Button();
    if (!button->initWithFiles(normalImage, selectedImage, disabledImage)) {
        button->release();
        return nullptr;
    }
    button->autorelease();
    return button;
}

bool Button::initWithFiles(const std::string& normalImage, const std::string& selectedImage,
                           const std::string& disabledImage) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    loadTextures(normalImage, selectedImage, disabledImage);
    return true;
}

void Button::loadTextures(const std::string& normalImage, const std::string& selectedImage,
                          const std::string& disabledImage) {
    replaceImage(normal_, normalImage);
    replaceImage(pressed_, selectedImage);
    replaceImage(disabled_, disabledImage);
}

void Button::replaceImage(Sprite*& slot, const std::string& file) {
    detail::replaceStatePicture(this, slot, file, {&normal_, &pressed_, &disabled_});
    refreshImages();
}

void Button::refreshImages() {
    // A state without its own picture falls back to normal_, so a pressed button with no pressed
    // picture looks unchanged.
    Sprite* shown = normal_;
    if (!enabled_ && disabled_) shown = disabled_;
    else if (enabled_ && highlighted_ && pressed_) shown = pressed_;
    for (Sprite* s : {normal_, pressed_, disabled_})
        if (s) s->setVisible(s == shown);
}

void Button::setEnabled(bool enabled) {
    enabled_ = enabled;
    // Without this, a button disabled under a finger would look pressed again as soon as it was
    // enabled.
    if (!enabled) highlighted_ = false;
    refreshImages();
}

void Button::onEnter() {
    Node::onEnter();
    if (listening_) return;
    listening_ = true;
    detail::listenForTouches(this);
}

bool Button::touchBegan(Touch* touch, EventListenerTouchOneByOne* listener) {
    if (!enabled_ || !touchEnabled_ || !detail::isShownOnScreen(this)) return false;
    if (!detail::touchHits(this, touch->getLocation())) return false;
    // Inside a scroll view the view must see the touch too, to tell a tap from a drag.
    listener->setSwallowTouches(detail::enclosingScrollView(this) == nullptr);
    // A new finger takes the button over (an earlier one may have been lost to a transition).
    touchId_ = touch->getID();
    highlighted_ = true;
    tapCancelled_ = false;
    refreshImages();
    return true;
}

void Button::touchMoved(Touch* touch) {
    if (tapCancelled_ || touch->getID() != touchId_) return;
    // Once set, the cancel holds until the finger lifts: dragging back onto the button does not
    // re-arm the click.
    if (detail::enclosingScrollView(this) && detail::isDrag(touch)) tapCancelled_ = true;
    highlighted_ = !tapCancelled_ && enabled_ && detail::touchHits(this, touch->getLocation());
    refreshImages();
}

void Button::touchEnded(Touch* touch, bool cancelled) {
    if (touch->getID() != touchId_) return;
    touchId_ = -1;
    // Everything is tested afresh, since the button may have been disabled or hidden after the
    // touch began, and the last position may differ from that of the last move.
    const bool fire = !cancelled && !tapCancelled_ && enabled_ && touchEnabled_ && detail::isShownOnScreen(this) &&
                      !(detail::enclosingScrollView(this) && detail::isDrag(touch)) &&
                      detail::touchHits(this, touch->getLocation());
    highlighted_ = false;
    tapCancelled_ = false;
    refreshImages();
    if (!fire) return;
    // The handler may remove the button from the scene; this reference keeps it alive until the
    // call returns.
    RefPtr<Button> keep(this);
    if (click_) detail::callInPlace(click_, this);
}

}  // namespace eng::ui
