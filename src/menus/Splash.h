#pragma once
// The main menu: background, drifting clouds, the title dropping in, and the play, sound and
// more-games buttons under a 4 s loading overlay. Play leads to theme selection; the back key
// opens the exit dialog.

#include "menus/MenuScreen.h"

class Splash : public MenuScreen {
public:
    /// A new scene named "Splash" holding a new Splash layer.
    static eng::Scene* createScene();
    /// A set-up layer, or null when the base layer failed.
    static Splash* create();
    Splash();

    /// The play, sound, more-games and grown-ups' buttons and their menu (play, sound and more
    /// games smaller and lower on a 1136 x 640 screen).
    void addMenuItem() override;
    /// Grown-ups' button: behind the grown-ups' gate, the parents' corner.
    void onParents(eng::MenuItem* sender);
    /// Play button: pulses it and leaves for theme selection 0.5 s later.
    void onPlay(eng::MenuItem* sender);
    /// nav::go(ChooseTheme).
    void Next_Wait() override;
    /// Re-enables input on the tick after the exit dialog's not-now (RingIndex 20), then the clouds.
    void scheduleMethod(float dt) override;
    /// Click; while the menu is enabled and the menu is not leaving: input off and the exit dialog (z-order 55).
    void onKeyReleased(eng::KeyCode key, eng::Event* event) override;

    /// The play button (owned by the menu).
    eng::MenuItemImage* playButton() const { return play_; }
    /// The small grown-ups' button in the top-right corner (owned by the menu).
    eng::MenuItemImage* parentsButton() const { return parents_; }
    /// The play button's resting scale (0.88 · scaleMin on a 1136 x 640 screen, else scaleMin).
    float playScale() const { return playScale_; }

protected:
    /// The title "title_1.png" dropping in from above the screen and bouncing twice.
    void afterClouds() override;

private:
    eng::MenuItemImage* play_ = nullptr;
    eng::MenuItemImage* parents_ = nullptr;
    float playScale_ = 1.0f;
};
