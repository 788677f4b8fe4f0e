#pragma once
// The plug-in kit answers only when the game pumps it (kit/PluginKit.h). A screen that listens to
// the kit carries one invisible child that pumps it every frame while the screen runs, so the
// answers arrive on the main thread, in the frame after the request at the earliest, and stop
// with the screen.

#include "engine/Engine.h"

namespace menus {

/// Gives `screen` its kit pump (once; later calls find the same child) and returns it.
eng::Node* ensureKitPump(eng::Node* screen);

/// True while `node` belongs to the scene on screen (or to the scene sliding in), not to one being replaced.
bool isShown(const eng::Node* node);

}  // namespace menus
