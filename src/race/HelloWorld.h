#pragma once
// The race scene's layer. It owns the physics world and everything that takes part in a race.

#include "engine/scene/Node.h"

class HelloWorld : public eng::Layer {
public:
    /// A new scene named "HelloWorld" holding a new race layer.
    static eng::Scene* createScene();
    /// A set-up race layer, or null when the base layer failed.
    static HelloWorld* create();
    bool init() override;
};
