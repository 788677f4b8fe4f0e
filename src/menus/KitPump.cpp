/*
 * Drives the plug-in kit from a screen's own schedule and tells whether a node's scene is the one
 * being shown.
 */
#include "menus/KitPump.h"

#include "kit/PluginKit.h"

namespace menus {
namespace {
constexpr const char* kPumpName = "kitPump";
}  // namespace

eng::Node* ensureKitPump(eng::Node* screen) {
    if (auto* existing = screen->getChildByName(kPumpName)) return existing;
    auto* pump = eng::Node::create();
    pump->setName(kPumpName);
    // Interval 0 runs the callback every frame.
    pump->schedule([](float) { kit::PluginKit::instance().pump(); }, 0.0f, kPumpName);
    screen->addChild(pump);
    return pump;
}

bool isShown(const eng::Node* node) {
    if (!node || !node->isRunning()) return false;
    const eng::Scene* scene = node->getScene();
    const eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    if (scene == running) return true;
    // During a transition the running scene is the transition itself, so the scene sliding in is
    // compared through it.
    const auto* transition = dynamic_cast<const eng::TransitionScene*>(running);
    return transition && transition->getIncoming() == scene;
}

}  // namespace menus
