#pragma once
// The exit dialog over the main menu: a dimmed screen, the question picture and two buttons,
// not-now (back to the main menu) and exit (end the game). Once it has popped up the engine is
// paused; the main menu hears of not-now through RingIndex on its next tick.

#include "engine/Engine.h"

class RingAlert : public eng::Layer {
public:
    /// A set-up dialog layer owned by the engine's reference counting, or null when the base layer failed.
    static RingAlert* create();
    /// The dim layer and, when AlertIndex is 1, the dialog picture with its buttons popping up.
    bool init() override;

    /// The not-now and exit buttons on the dialog, then its 0.4 s pop-up ending in pauseScene().
    void addMenuItem();
    /// Pauses the engine (schedules and actions everywhere; input still arrives).
    void pauseScene();
    /// Not-now: RingIndex 20, click, engine resumed, dialog removed.
    void onResume(eng::MenuItem* sender);
    /// Exit: click, dialog removed, the game ends.
    void onExit(eng::MenuItem* sender);
    using eng::Layer::onExit;

    /// The dimmed screen under the dialog.
    eng::Sprite* dimLayer() const { return dim_; }
    /// The question picture (null unless AlertIndex was 1).
    eng::Sprite* dialog() const { return dialog_; }
    /// The two buttons (children of the dialog's menu; null unless AlertIndex was 1).
    eng::MenuItemImage* notNowButton() const { return notNow_; }
    eng::MenuItemImage* exitButton() const { return exit_; }

private:
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    float scaleMean_ = 1.0f;
    float scaleMin_ = 1.0f;
    eng::Sprite* dim_ = nullptr;
    eng::Sprite* dialog_ = nullptr;
    eng::MenuItemImage* notNow_ = nullptr;
    eng::MenuItemImage* exit_ = nullptr;
};
