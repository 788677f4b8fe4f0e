/*
 * Moves the window's size and fullscreen flag to and from the store, putting the size through one
 * check both ways.
 */
#include "main/WindowMemory.h"

#include "core/GameState.h"
#include "main/Runner.h"

namespace {

bool usable(int width, int height) { return runner::screenSizeProblem(eng::Size(float(width), float(height))).empty(); }

}  // namespace

RememberedWindow rememberedWindow() {
    RememberedWindow window;
    const int width = stored::WindowWidth.get(), height = stored::WindowHeight.get();
    if (usable(width, height)) window.size = eng::Size(float(width), float(height));
    window.fullscreen = stored::WindowFullscreen.get();
    return window;
}

void rememberWindow(int width, int height, bool fullscreen) {
    // A refused size leaves the earlier stored pair in place, while the fullscreen flag is still
    // updated.
    if (usable(width, height)) {
        stored::WindowWidth.set(width);
        stored::WindowHeight.set(height);
    }
    stored::WindowFullscreen.set(fullscreen);
}
