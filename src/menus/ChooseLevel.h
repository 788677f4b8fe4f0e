#pragma once
// Level selection. Its level grid comes with the menu screens.

#include "engine/scene/Node.h"

class ChooseLevel : public eng::Layer {
public:
    /// A new scene named "ChooseLevel" holding a new ChooseLevel layer.
    static eng::Scene* createScene();
    /// A set-up layer, or null when the base layer failed.
    static ChooseLevel* create();
    bool init() override;
};
