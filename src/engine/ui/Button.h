#pragma once
// A picture button (touch rules as for menus: see Menu.h).

#include <functional>
#include <string>

#include "engine/input/Events.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace eng {

namespace detail {
template <class Widget>
void listenForTouches(Widget* widget);
}  // namespace detail

namespace ui {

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

}  // namespace ui

}  // namespace eng
