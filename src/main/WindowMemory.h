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

/// Smallest and largest window side the game restores (a smaller one cannot hold its layout).
inline constexpr int kMinWindowWidth = 320;
inline constexpr int kMinWindowHeight = 200;
inline constexpr int kMaxWindowSide = 16384;

/// Reads the remembered window from the opened store.
RememberedWindow rememberedWindow();
/// Keeps the window's windowed size (when usable) and fullscreen state in the store.
void rememberWindow(int width, int height, bool fullscreen);
