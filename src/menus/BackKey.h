#pragma once
// Routes every key release on a screen to one handler (on the device, the back key).

#include <functional>

#include "engine/Engine.h"

inline void listenForBackKey(eng::Node* owner, std::function<void()> onBack) {
    auto* listener = eng::EventListenerKeyboard::create();
    listener->onKeyReleased = [onBack = std::move(onBack)](eng::KeyCode, eng::Event*) { onBack(); };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, owner);
}
