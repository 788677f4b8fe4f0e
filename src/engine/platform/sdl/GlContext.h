#pragma once
// A window with a GL ES 2.0 context made current on it (shared by the window backend and the
// offscreen renderer).

#include <string>

#include "engine/director/GLView.h"

struct SDL_Window;

namespace eng {

class GlContext {
public:
    GlContext() = default;
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    /// Opens a window of `width` x `height` points titled `title` with an ES 2.0 context of `attrs`
    /// (falling back to fewer depth, stencil and alpha bits when the driver refuses them).
    /// The SDL video subsystem must be initialised. False with a reason in `error`.
    bool create(const std::string& title, int width, int height, const GLContextAttrs& attrs, bool hidden,
                std::string* error);
    /// Closes the context and the window (harmless when none is open).
    void destroy();
    /// True between a successful create and destroy.
    bool isOpen() const { return window_ != nullptr; }
    /// The window, owned by this object (null when closed).
    SDL_Window* window() const { return window_; }
    /// Retitles the open window.
    void setTitle(const std::string& title);
    /// Window size in points (what mouse coordinates use).
    void windowSize(int& width, int& height) const;
    /// Drawable size in pixels.
    void drawableSize(int& width, int& height) const;
    /// Makes this context current on the calling thread.
    void makeCurrent();
    /// Presents the back buffer.
    void swap();
    /// "ES 2.0 renderer-name" of the context, for the log.
    std::string describe() const;

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
};

}  // namespace eng
