#pragma once
// Car selection. Its car previews and shop come with the menu screens.

#include "engine/scene/Node.h"

class ChooseCar : public eng::Layer {
public:
    /// A new scene named "ChooseCar" holding a new ChooseCar layer.
    static eng::Scene* createScene();
    /// A set-up layer, or null when the base layer failed.
    static ChooseCar* create();
    bool init() override;
};
