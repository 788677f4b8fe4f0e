#pragma once
// What SDL cannot say of a window on X11: whether a window manager will honour a fullscreen
// request, and the size the X server really gave the window. Without a window manager SDL's
// desktop fullscreen only changes SDL's own idea of the window (it reports the screen's size while
// the window keeps its old one), so the game makes a borderless window the screen's size itself.

struct SDL_Window;

namespace eng {

/// False on an X11 display where no window manager that honours fullscreen requests runs
/// (_NET_SUPPORTING_WM_CHECK is missing or names no window); true elsewhere and off X11.
bool windowManagerHonoursFullscreen(SDL_Window* window);

/// The window's client size in points: on X11 the X window's own size, elsewhere SDL's.
void realClientSize(SDL_Window* window, int& width, int& height);

}  // namespace eng
