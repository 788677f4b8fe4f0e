#pragma once
// Getting past the grown-ups' gate in a test as a grown-up would: wait for its keys to wake,
// read the number it asks for, and tap the keys one by one where they are drawn.

#include <cstdio>
#include <string>

#include "core/GrownUpsGate.h"
#include "engine/Engine.h"
#include "engine/platform/headless/HeadlessPlatform.h"

namespace testsupport {

/// The centre of a node in screen points (y up), wherever it is drawn.
inline eng::Vec2 centreOf(const eng::Node* node) {
    const eng::Size size = node->getContentSize();
    return node->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2));
}

/// Taps a node's centre, lifted one frame later (no frame follows the lift).
inline void tapNode(eng::HeadlessPlatform& platform, const eng::Node* node) {
    platform.touchDown(0, centreOf(node));
    platform.frame();
    platform.touchUp(0);
}

/// Types `number` (the gate's own answer when negative) on the gate on screen once its keys are
/// awake. False when no gate is shown.
inline bool answerGate(eng::HeadlessPlatform& platform, int number = -1) {
    GrownUpsGate* gate = GrownUpsGate::shown();
    if (!gate) return false;
    if (!gate->keysAwake()) platform.advance(gate->wakeSeconds() + 1.0 / 60);
    if (GrownUpsGate::shown() != gate) return false;
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04d", number < 0 ? gate->answer() : number);
    for (const char* d = digits; *d; ++d) tapNode(platform, gate->key(*d - '0'));
    return true;
}

}  // namespace testsupport
