/*
 * Asks the X server about a window where SDL's own answer may be off. Both public functions first
 * take the X display and window out of SDL's window info. When that fails, as it does under
 * another video driver, they fall back to true for the fullscreen question and to SDL's size for
 * the other.
 */
#include "engine/platform/sdl/X11Window.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(CRITTERDRIVE_HAVE_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace eng {

#if defined(CRITTERDRIVE_HAVE_X11)
namespace {

bool x11Of(SDL_Window* window, Display*& display, Window& x) {
    SDL_SysWMinfo info;
    // SDL reads the version from the struct, so it must be filled in before the query.
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    display = info.info.x11.display;
    x = info.info.x11.window;
    return display != nullptr;
}

/// The window id held in `property` of `on`, 0 when it holds none.
Window windowProperty(Display* display, Window on, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window found = 0;
    // Xlib returns format 32 items as longs, even where a long has 64 bits, so the data can be
    // read as a Window.
    if (XGetWindowProperty(display, on, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
            Success &&
        type == XA_WINDOW && format == 32 && count == 1 && data)
        found = *reinterpret_cast<Window*>(data);
    if (data) XFree(data);
    return found;
}

}  // namespace
#endif

bool windowManagerHonoursFullscreen(SDL_Window* window) {
#if defined(CRITTERDRIVE_HAVE_X11)
    Display* display = nullptr;
    Window x = 0;
    if (!x11Of(window, display, x)) return true;
    // True looks up an existing atom without creating one; None means no client has set such a
    // property.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    const Window wm = windowProperty(display, DefaultRootWindow(display), check);
    // A window manager that left the property behind when it quit does not name itself any more.
    return wm != 0 && windowProperty(display, wm, check) == wm;
#else
    (void)window;
    return true;
#endif
}

void realClientSize(SDL_Window* window, int& width, int& height) {
    width = height = 0;
    if (!window) return;
    SDL_GetWindowSize(window, &width, &height);
#if defined(CRITTERDRIVE_HAVE_X11)
    Display* display = nullptr;
    Window x = 0;
    XWindowAttributes attributes;
    if (x11Of(window, display, x) && XGetWindowAttributes(display, x, &attributes) && attributes.width > 0 &&
        attributes.height > 0) {
        width = attributes.width;
        height = attributes.height;
    }
#endif
}

}  // namespace eng
