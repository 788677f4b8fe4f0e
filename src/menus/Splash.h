#pragma once
// The main menu. Its buttons, clouds and exit dialog come with the menu screens.

#include "engine/scene/Node.h"

class Splash : public eng::Layer {
public:
    /// A new scene named "Splash" holding a new Splash layer.
    static eng::Scene* createScene();
    /// A set-up layer, or null when the base layer failed.
    static Splash* create();
    bool init() override;
};
