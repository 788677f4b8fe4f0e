#pragma once
// Theme selection. Its scroll view of themes is still to come; it has the shared furniture, panel and alerts.

#include "menus/MenuScreen.h"

class ChooseTheme : public MenuScreen {
public:
    /// A new scene named "ChooseTheme" holding a new ChooseTheme layer.
    static eng::Scene* createScene();
    /// A set-up layer, or null when the base layer failed.
    static ChooseTheme* create();
    ChooseTheme() : MenuScreen(Kind::ThemeSelection) {}

    /// The panel and the alerts.
    void addMenuItem() override;
};
