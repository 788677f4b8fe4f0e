#pragma once
// Builds the scene of one screen: a new scene named after the screen's class, holding one new
// layer of that class. An empty scene comes back if the layer's set-up failed. A window that took
// another shape since the last screen was built lays this one out for its new shape.

#include "engine/director/Director.h"
#include "engine/scene/Node.h"

template <class Screen>
eng::Scene* makeScreenScene(const char* className) {
    eng::Director::getInstance()->adoptNextViewSize();
    auto* scene = eng::Scene::create();
    scene->setName(className);
    if (auto* layer = Screen::create()) scene->addChild(layer);
    return scene;
}
