#pragma once
// The race HUD: the coin counter in the top-right corner and, top left, a back button and a
// menu button that slides out a sound switch and a more-games button.

#include "engine/Engine.h"

class Display : public eng::Layer {
public:
    /// A set-up HUD layer owned by the engine's reference counting, or null when the base layer failed.
    static Display* create();
    /// Lays out the coin counter and the buttons for the visible size, applies the stored sound switch and schedules `updateMethod` every 1 s.
    bool init() override;

    /// Shows the race's coin count in decimal.
    void setMoney(int coins);
    /// Where the coin drawn in the counter's box sits, in this layer's points (picked coins fly there).
    eng::Vec2 counterCoin() const;
    /// The counter's box and number swell and settle once, as a picked coin lands in it.
    void bounceCounter();
    /// Back button: stops the effects, clicks and slides level selection in from the top.
    void onHome(eng::MenuItem* sender);
    /// Menu button: slides the sound and more-games buttons out or back and locks the toggling buttons for 0.5 s.
    void onMenu(eng::MenuItem* sender);
    /// Sound button: flips the stored "isSound" switch, the music, the effects volume and the button's picture.
    void onSound(eng::MenuItem* sender);
    /// More-games button: a short press pulse, a click and, behind the grown-ups' gate (over the
    /// whole race, the HUD's buttons off while it is up), the maker's page of apps. Hidden and
    /// deaf while "links and social" is off.
    void onMoreGame(eng::MenuItem* sender);
    /// Sets the sound button's pictures and the music to match the stored "isSound".
    void SoundChecking();
    /// Re-enables the buttons that `onMenu` locked.
    void enableMenu();
    /// Every 1 s: once `levelClear` is 1, disables the whole button menu.
    void updateMethod(float dt);

    /// The coin counter's text.
    eng::Label* coinLabel() const { return coinLabel_; }
    /// The box behind the coin counter.
    eng::Sprite* coinBox() const { return coinBox_; }
    /// The menu holding the four buttons.
    eng::Menu* buttonMenu() const { return menu_; }
    eng::MenuItemImage* backButton() const { return back_; }
    eng::MenuItemImage* menuButton() const { return menuButton_; }
    eng::MenuItemImage* soundButton() const { return sound_; }
    eng::MenuItemImage* moreGamesButton() const { return more_; }
    /// Whether the sound and more-games buttons are slid out (or sliding out).
    bool isPanelOpen() const { return panelOpen_; }

private:
    eng::Vec2 design(float x, float y) const { return eng::Vec2(x * scaleX_, y * scaleY_); }
    void setSoundPicture(const char* file);

    eng::Size visibleSize_;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    float scaleMean_ = 1.0f;
    float scaleMin_ = 1.0f;
    eng::Sprite* coinBox_ = nullptr;
    eng::Label* coinLabel_ = nullptr;
    eng::MenuItemImage* back_ = nullptr;
    eng::MenuItemImage* menuButton_ = nullptr;
    eng::MenuItemImage* sound_ = nullptr;
    eng::MenuItemImage* more_ = nullptr;
    eng::Menu* menu_ = nullptr;
    bool panelOpen_ = false;
};
