#pragma once
// Drawing without a display, for the headless runner and tests: a hidden GL ES 2.0 surface made
// with SDL's offscreen video driver draws the director's render queue with the window backend's
// renderer, and screenshots read it back into PNG files.
//
// Drawing is on demand: saveScreenshot draws the current queue itself, so a runner only needs
// renderFrame() after each Director::mainLoop when it wants every frame drawn (e.g. to time it).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/render/RenderQueue.h"

namespace eng {

class GlContext;
class GlRenderer;

class OffscreenRenderer {
public:
    /// A surface of `size` points (one pixel a point), made once the engine view exists.
    /// Uses SDL's offscreen video driver whatever SDL_VIDEODRIVER says; check isReady().
    explicit OffscreenRenderer(const Size& size);
    ~OffscreenRenderer();
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    /// True when the surface and renderer were made.
    bool isReady() const { return renderer_ != nullptr; }
    /// Why the surface could not be made ("" when ready).
    const std::string& error() const { return error_; }
    /// The surface size in points (and pixels).
    const Size& size() const { return size_; }

    /// Draws the director's current render queue.
    void renderFrame();
    /// Draws `queue` (tests and tools with their own command lists).
    void render(const RenderQueue& queue);
    /// Draws the director's current render queue and writes it to `pngPath`; false with a reason in `error`.
    bool saveScreenshot(const std::string& pngPath, std::string* error = nullptr);
    /// The last drawn frame's pixels as RGBA, top row first, `size()` pixels.
    bool readPixels(std::vector<std::uint8_t>& rgba);
    /// Draw calls of the last drawn frame.
    int lastFrameDrawCalls() const;
    /// Texels of the atlas pages the renderer holds.
    std::size_t atlasTexels() const;

private:
    Size size_;
    int width_ = 0, height_ = 0;
    std::string error_;
    bool videoReady_ = false;
    bool drewDirectorFrame_ = false;
    unsigned lastDirectorFrame_ = 0;
    std::unique_ptr<GlContext> context_;
    std::unique_ptr<GlRenderer> renderer_;
};

}  // namespace eng
