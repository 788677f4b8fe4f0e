#pragma once
// Car selection. Its car previews and shop are still to come; it has the shared furniture, panel and alerts.

#include "menus/MenuScreen.h"

class ChooseCar : public MenuScreen {
public:
    /// A new scene named "ChooseCar" holding a new ChooseCar layer.
    static eng::Scene* createScene();
    /// A set-up layer, or null when the base layer failed.
    static ChooseCar* create();
    ChooseCar() : MenuScreen(Kind::CarSelection) {}

    /// The panel and the alerts.
    void addMenuItem() override;

protected:
    /// Starts on car 1.
    bool afterSetUp() override;
};
