/*
 * Opens an SDL window with an OpenGL ES 2.0 context, retrying with a leaner framebuffer when an
 * attempt fails. The window and context handles are the shared state: both are set after a
 * successful create and both null otherwise. The sizing, title, current and swap calls test the
 * window handle, so they are harmless while closed, whereas describe queries GL directly and needs
 * this context current.
 */
#include "engine/platform/sdl/GlContext.h"

#include <GLES2/gl2.h>
#include <SDL.h>

#include "engine/platform/StartupTrace.h"

namespace eng {

namespace {

// Must run before SDL_CreateWindow, because SDL picks the window's pixel format from these
// attributes. The reset drops whatever an earlier attempt or another context left set.
void requestAttributes(const GLContextAttrs& attrs) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, attrs.redBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, attrs.greenBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, attrs.blueBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, attrs.alphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, attrs.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, attrs.stencilBits);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

}  // namespace

GlContext::~GlContext() { destroy(); }

bool GlContext::create(const std::string& title, int width, int height, const GLContextAttrs& attrs, bool hidden,
                       std::string* error) {
    destroy();
    // Drivers that refuse the asked-for bits still give a usable 2D surface without them.
    GLContextAttrs tries[3] = {attrs, attrs, attrs};
    // Asking for alpha 8, depth 24, stencil 8 gives the attempts 8/24/8, then 8/0/0, then 0/0/0.
    tries[1].depthBits = 0;
    tries[1].stencilBits = 0;
    tries[2] = tries[1];
    tries[2].alphaBits = 0;
    std::string reason;
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE |
                         (hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    for (const GLContextAttrs& a : tries) {
        requestAttributes(a);
        window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
        if (!window_) {
            reason = std::string("window: ") + SDL_GetError();
            continue;
        }
        startup::mark("window");
        context_ = SDL_GL_CreateContext(window_);
        if (context_) break;
        // Read the error before destroying the window, since later SDL calls may overwrite it. The
        // window goes too, as the next attempt needs one made with its own attributes.
        reason = std::string("GL ES 2.0 context: ") + SDL_GetError();
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    // Only the last attempt's reason is reported; on success `error` is left untouched.
    if (!context_) {
        if (error) *error = reason;
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    SDL_GL_SetSwapInterval(0);  // the backend paces frames itself
    startup::mark("GL context");
    return true;
}

void GlContext::destroy() {
    // The context goes before the window it was made for. Nulling both handles makes a second call
    // do nothing.
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    context_ = nullptr;
    window_ = nullptr;
}

void GlContext::setTitle(const std::string& title) {
    if (window_) SDL_SetWindowTitle(window_, title.c_str());
}

void GlContext::windowSize(int& width, int& height) const {
    width = height = 0;
    if (window_) SDL_GetWindowSize(window_, &width, &height);
}

void GlContext::drawableSize(int& width, int& height) const {
    width = height = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &width, &height);
}

void GlContext::makeCurrent() {
    if (window_) SDL_GL_MakeCurrent(window_, context_);
}

void GlContext::swap() {
    if (window_) SDL_GL_SwapWindow(window_);
}

std::string GlContext::describe() const {
    // glGetString returns null when it fails, hence the "?" fallbacks.
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return std::string(version ? version : "?") + " on " + (renderer ? renderer : "?");
}

}  // namespace eng
