/*
 * Follows one finger over a menu's items and runs the handler of the item on which it both went
 * down and came up. The menu adds its touch listener during initialisation, finds items by
 * searching its children, and holds the pressed one in tracked_ from began to ended. Items keep
 * only their state, pictures and handler; the menu calls selected() and unselected() as the finger
 * leaves and returns, and the pictures follow.
 */
#include "engine/ui/Menu.h"

#include "engine/base/CallInPlace.h"
#include "engine/ui/WidgetTouch.h"

namespace eng {

// --- MenuItem ---

void MenuItem::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    // A pressed item is let go first, or it would come back selected when enabled again.
    // enabledChanged() has to run after the flag is stored, because the picture choice reads it.
    if (!enabled && selected_) unselected();
    enabled_ = enabled;
    enabledChanged();
}

void MenuItem::selected() { selected_ = true; }
void MenuItem::unselected() { selected_ = false; }

void MenuItem::activate() {
    if (!enabled_) return;
    // The handler may remove the item from its menu, which could otherwise destroy it during the
    // call.
    RefPtr<MenuItem> keep(this);
    if (callback_) detail::callInPlace(callback_, this);
}

// --- MenuItemImage ---

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     MenuCallback callback) {
    return create(normalImage, selectedImage, "", std::move(callback));
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     const std::string& disabledImage, MenuCallback callback) {
    auto* item = new MenuItemImage();
    if (!item->initWithFiles(normalImage, selectedImage, disabledImage, std::move(callback))) {
        item->release();
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool MenuItemImage::initWithFiles(const std::string& normalImage, const std::string& selectedImage,
                                  const std::string& disabledImage, MenuCallback callback) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    callback_ = std::move(callback);
    replaceImage(normal_, normalImage);
    replaceImage(selected_sprite_, selectedImage);
    replaceImage(disabled_, disabledImage);
    return true;
}

void MenuItemImage::replaceImage(Sprite*& slot, const std::string& file) {
    detail::replaceStatePicture(this, slot, file, {&normal_, &selected_sprite_, &disabled_});
    refreshImages();
}

void MenuItemImage::setNormalImage(const std::string& file) { replaceImage(normal_, file); }
void MenuItemImage::setSelectedImage(const std::string& file) { replaceImage(selected_sprite_, file); }
void MenuItemImage::setDisabledImage(const std::string& file) { replaceImage(disabled_, file); }

void MenuItemImage::refreshImages() {
    // Disabled wins over selected, and a state with no picture of its own shows the normal one.
    Sprite* shown = normal_;
    if (!enabled_ && disabled_) shown = disabled_;
    else if (enabled_ && selected_ && selected_sprite_) shown = selected_sprite_;
    for (Sprite* s : {normal_, selected_sprite_, disabled_})
        if (s) s->setVisible(s == shown);
}

void MenuItemImage::selected() {
    // The base call sets the flag that refreshImages() reads, so it must come first.
    MenuItem::selected();
    refreshImages();
}

void MenuItemImage::unselected() {
    MenuItem::unselected();
    refreshImages();
}

// --- Menu ---

Menu* Menu::create() { return createWithArray({}); }

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    auto* menu = new Menu();
    if (!menu->initWithArray(items)) {
        menu->release();
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    setPosition(0.0f, 0.0f);
    for (MenuItem* item : items)
        if (item) addChild(item);
    detail::listenForTouches(this);
    return true;
}

MenuItem* Menu::itemAt(Touch* touch) const {
    const auto& children = getChildren();
    // Walked from last to first so that the upper of two overlapping items wins. Disabled and
    // hidden items are passed over, so an enabled item beneath one can take the touch.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item && item->isVisible() && item->isEnabled() && detail::touchHits(item, touch->getLocation())) return item;
    }
    return nullptr;
}

bool Menu::touchBegan(Touch* touch, EventListenerTouchOneByOne* listener) {
    if (!enabled_ || !detail::isShownOnScreen(this)) return false;
    MenuItem* item = itemAt(touch);
    if (!item) return false;
    // A new finger takes the menu over (an earlier one may have been lost to a transition).
    if (tracked_ && tracked_->isSelected()) tracked_->unselected();
    // Inside a scroll view the view must see the touch too, to tell a tap from a drag.
    listener->setSwallowTouches(detail::enclosingScrollView(this) == nullptr);
    tracked_ = item;
    trackedTouch_ = touch->getID();
    item->selected();
    return true;
}

void Menu::touchMoved(Touch* touch) {
    if (!tracked_ || touch->getID() != trackedTouch_) return;
    // Dropping the tracked item makes the later moves and the end of this finger return at their
    // first check, so a drag cannot click even if it comes back to the item.
    if (detail::enclosingScrollView(this) && detail::isDrag(touch)) {
        tracked_->unselected();
        tracked_.reset();
        return;
    }
    // Asking itemAt() rather than testing the tracked item alone also releases it when it is
    // disabled or another item now lies over it.
    const bool over = enabled_ && itemAt(touch) == tracked_.get();
    if (over && !tracked_->isSelected()) tracked_->selected();
    else if (!over && tracked_->isSelected()) tracked_->unselected();
}

void Menu::touchEnded(Touch* touch, bool cancelled) {
    if (!tracked_ || touch->getID() != trackedTouch_) return;
    // Tracking ends before any handler can run, and the local reference keeps the item alive
    // through unselected() and activate().
    RefPtr<MenuItem> item = std::move(tracked_);
    trackedTouch_ = -1;
    if (item->isSelected()) item->unselected();
    if (cancelled || !enabled_ || !detail::isShownOnScreen(this)) return;
    if (detail::enclosingScrollView(this) && detail::isDrag(touch)) return;
    // The lift point is looked up again, so an end outside the item, or over another one, runs
    // nothing.
    if (itemAt(touch) == item.get()) item->activate();
}

}  // namespace eng
