#pragma once
// Menus of image items.
// Like every widget they take touches one by one (a tap that begins and ends on the same widget),
// are hit-tested top-most first, ignore touches while invisible (or under an invisible ancestor)
// and swallow the touches they claim.

#include <functional>
#include <string>
#include <vector>

#include "engine/input/Events.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace eng {

namespace detail {
template <class Widget>
void listenForTouches(Widget* widget);
}  // namespace detail

class MenuItem;
using MenuCallback = std::function<void(MenuItem*)>;

/// Base of menu items: an enabled flag, a selected state and a handler.
class MenuItem : public Node {
public:
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    bool isSelected() const { return selected_; }
    virtual void selected();
    virtual void unselected();
    /// Runs the handler (when enabled). The item stays alive until the handler returns.
    virtual void activate();
    void setCallback(MenuCallback callback) { callback_ = std::move(callback); }

protected:
    MenuItem() = default;
    bool enabled_ = true;
    bool selected_ = false;
    MenuCallback callback_;

private:
    /// Called after the enabled state changed (pictures follow it).
    virtual void enabledChanged() {}
};

/// A menu item shown by a normal picture and, while pressed, a selected picture. Anchor (0.5, 0.5);
/// content size = the normal picture's size.
class MenuItemImage : public MenuItem {
public:
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage, MenuCallback callback);
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 const std::string& disabledImage, MenuCallback callback);
    bool initWithFiles(const std::string& normalImage, const std::string& selectedImage,
                       const std::string& disabledImage, MenuCallback callback);
    /// Changes the normal picture (the content size follows it).
    void setNormalImage(const std::string& file);
    void setSelectedImage(const std::string& file);
    void setDisabledImage(const std::string& file);
    Sprite* getNormalImage() const { return normal_; }
    Sprite* getSelectedImage() const { return selected_sprite_; }
    void selected() override;
    void unselected() override;

protected:
    MenuItemImage() = default;

private:
    void refreshImages();
    void enabledChanged() override { refreshImages(); }
    /// Swaps the picture in `slot` for `file` (none when empty) and lays the pictures out again.
    void replaceImage(Sprite*& slot, const std::string& file);
    Sprite* normal_ = nullptr;
    Sprite* selected_sprite_ = nullptr;
    Sprite* disabled_ = nullptr;
};

/// A container of menu items that handles their touches. Position (0, 0), size of the visible
/// area, position is its lower-left corner. Later items are on top (hit first).
class Menu : public Layer {
public:
    static Menu* create();
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    template <class... Items>
    static Menu* create(MenuItem* first, Items*... rest) {
        return createWithArray(std::vector<MenuItem*>{first, rest...});
    }
    bool initWithArray(const std::vector<MenuItem*>& items);
    void addItem(MenuItem* item) { addChild(item); }
    /// A disabled menu ignores every touch.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

private:
    MenuItem* itemAt(Touch* touch) const;
    template <class Widget>
    friend void detail::listenForTouches(Widget* widget);
    bool touchBegan(Touch* touch, EventListenerTouchOneByOne* listener);
    void touchMoved(Touch* touch);
    void touchEnded(Touch* touch, bool cancelled);
    bool enabled_ = true;
    RefPtr<MenuItem> tracked_;
    int trackedTouch_ = -1;
};

}  // namespace eng
