#pragma once
// Widgets: menus of image items, picture buttons and a horizontal scroll view.
// All of them take touches one by one (a tap that begins and ends on the same widget), are
// hit-tested top-most first, ignore touches while invisible (or under an invisible ancestor)
// and swallow the touches they claim.

#include <functional>
#include <string>
#include <vector>

#include "engine/input/Events.h"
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

namespace ui {

class Button;
/// A picture button; fires its click handler when a touch begins and ends inside it.
/// Pressing does not zoom it.
class Button : public Node {
public:
    static Button* create(const std::string& normalImage, const std::string& selectedImage = "",
                          const std::string& disabledImage = "");
    bool initWithFiles(const std::string& normalImage, const std::string& selectedImage, const std::string& disabledImage);
    void loadTextures(const std::string& normalImage, const std::string& selectedImage = "",
                      const std::string& disabledImage = "");
    void addClickEventListener(std::function<void(Button*)> handler) { click_ = std::move(handler); }
    void setActionTag(int tag) { actionTag_ = tag; }
    int getActionTag() const { return actionTag_; }
    /// Buttons never zoom when pressed; kept so callers can say so explicitly.
    void setPressedActionEnabled(bool) {}
    void setZoomScale(float) {}
    /// A disabled button ignores touches and shows its disabled picture (when it has one).
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    void setTouchEnabled(bool enabled) { touchEnabled_ = enabled; }
    bool isTouchEnabled() const { return touchEnabled_; }
    bool isHighlighted() const { return highlighted_; }
    void onEnter() override;

protected:
    Button() = default;

private:
    void refreshImages();
    void replaceImage(Sprite*& slot, const std::string& file);
    template <class Widget>
    friend void detail::listenForTouches(Widget* widget);
    bool touchBegan(Touch* touch, EventListenerTouchOneByOne* listener);
    void touchMoved(Touch* touch);
    void touchEnded(Touch* touch, bool cancelled);
    Sprite* normal_ = nullptr;
    Sprite* pressed_ = nullptr;
    Sprite* disabled_ = nullptr;
    std::function<void(Button*)> click_;
    int actionTag_ = 0;
    bool enabled_ = true;
    bool touchEnabled_ = true;
    bool highlighted_ = false;
    bool listening_ = false;
    bool tapCancelled_ = false;
    int touchId_ = -1;
};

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
