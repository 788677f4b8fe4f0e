#pragma once
// Level selection. Its level grid is still to come; it has the shared furniture, panel, alerts and loading overlay.

#include "menus/MenuScreen.h"

class ChooseLevel : public MenuScreen {
public:
    /// A new scene named "ChooseLevel" holding a new ChooseLevel layer.
    static eng::Scene* createScene();
    /// A set-up layer, or null when the base layer failed.
    static ChooseLevel* create();
    ChooseLevel() : MenuScreen(Kind::LevelSelection) {}

    /// The panel and the alerts.
    void addMenuItem() override;

protected:
    /// Clears the finish-flag state and the jump lock left by a race.
    bool afterSetUp() override;
};
