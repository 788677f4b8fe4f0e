#pragma once
// The desktop window's size and fullscreen state kept in the store between runs, so the game
// comes back as it was left.

#include "engine/base/Types.h"

/// What the store remembers of the window.
struct RememberedWindow {
    /// The windowed size in points; empty when none (or none usable) was kept.
    eng::Size size;
    bool fullscreen = false;
};

/// Reads the remembered window from the opened store.
RememberedWindow rememberedWindow();
/// Keeps the window's windowed size and fullscreen state in the store; a size the game could not
/// be started with (runner::screenSizeProblem) is not kept.
void rememberWindow(int width, int height, bool fullscreen);
