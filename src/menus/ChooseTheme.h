#pragma once
// Theme selection. Its scroll view of themes comes with the menu screens.

#include "engine/scene/Node.h"

class ChooseTheme : public eng::Layer {
public:
    /// A new scene named "ChooseTheme" holding a new ChooseTheme layer.
    static eng::Scene* createScene();
    /// A set-up layer, or null when the base layer failed.
    static ChooseTheme* create();
    bool init() override;
};
