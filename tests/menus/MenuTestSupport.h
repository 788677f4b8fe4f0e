#pragma once
// Helpers for the menu tests: the running screen, design points of its nodes, picture names.

#include <string>

#include "GameHarness.h"
#include "menus/MenuScreen.h"

namespace menutest {

/// The layer of type T in the running scene (the incoming one during a slide), or null.
template <class T>
T* running() {
    auto* scene = eng::Director::getInstance()->getRunningScene();
    if (auto* slide = dynamic_cast<eng::TransitionScene*>(scene)) scene = slide->getIncoming();
    if (!scene) return nullptr;
    for (auto* child : scene->getChildren())
        if (auto* layer = dynamic_cast<T*>(child)) return layer;
    return nullptr;
}

/// Seconds from a screen's set-up until its loading overlay gives input back, plus a frame.
inline constexpr double kLoadingOver = MenuScreen::kLoadingSeconds + MenuScreen::kLoadingInputDelay + 1.0 / 60;

/// A node's position on the layer as a design point.
inline eng::Vec2 designPos(const MenuScreen* screen, const eng::Node* node) {
    return {node->getPositionX() / screen->layoutScaleX(), node->getPositionY() / screen->layoutScaleY()};
}

inline std::string pictureOf(const eng::Sprite* sprite) {
    return sprite && sprite->getTexture() ? sprite->getTexture()->getName() : std::string();
}
inline std::string pictureOf(const eng::MenuItemImage* item) { return pictureOf(item->getNormalImage()); }

/// Number of recorded audio calls named `op` (optionally for `file`).
inline int audioCalls(const std::string& op, const std::string& file = "") {
    int n = 0;
    for (const auto& call : eng::AudioEngine::getInstance()->calls())
        if (call.op == op && (file.empty() || call.file == file)) ++n;
    return n;
}

/// Taps the centre of a node wherever it is on screen (converted back to a design point).
inline void tapNode(testsupport::GameHarness& game, const eng::Node* node) {
    const eng::Size size = node->getContentSize();
    const eng::Vec2 world = node->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2));
    const eng::Vec2 unit = game.screenPoint(1, 1);
    game.tap(world.x / unit.x, world.y / unit.y);
}

}  // namespace menutest
