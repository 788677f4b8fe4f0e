/*
 * Owns a hidden GL surface and draws render queues into it on demand. The constructor starts SDL
 * video, then makes the context, then the renderer, and the destructor undoes this in reverse.
 * Drawing and reading back make the context current first, and do nothing useful without a
 * renderer. A screenshot chains them: draw the director's queue, read the pixels, write the PNG.
 */
#include "engine/platform/sdl/OffscreenRenderer.h"

#include <SDL.h>

#include <cmath>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/platform/sdl/GlContext.h"
#include "engine/platform/sdl/GlRenderer.h"
#include "engine/platform/sdl/PngFile.h"
#include "engine/scene/Label.h"

namespace eng {

namespace {
// Drawing this still clears the surface, so an ended director gives an empty frame and not the
// previous one.
const RenderQueue kNothing;
}  // namespace

// Sizes round to whole pixels, so 479.5 points become 480. Any failure leaves renderer_ null and
// the reason in error_.
OffscreenRenderer::OffscreenRenderer(const Size& size)
    : size_(size), width_(int(std::lround(size.width))), height_(int(std::lround(size.height))) {
    if (width_ <= 0 || height_ <= 0) {
        error_ = "offscreen surface needs a positive size";
        log("sdl", "%s", error_.c_str());
        return;
    }
    // The driver is picked during SDL_InitSubSystem, so the hint has to be set before it.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    videoReady_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (!videoReady_) {
        error_ = std::string("SDL offscreen video: ") + SDL_GetError();
        log("sdl", "%s", error_.c_str());
        return;
    }
    auto context = std::make_unique<GlContext>();
    auto renderer = std::make_unique<GlRenderer>();
    std::string why;
    // The renderer's init needs a current context, so it runs only once create has succeeded;
    // `why` comes from whichever step failed.
    if (!context->create("offscreen", width_, height_, GLView::getGLContextAttrs(), true, &why) ||
        !renderer->init(&why)) {
        error_ = "offscreen surface: " + why;
        log("sdl", "%s", error_.c_str());
        renderer.reset();
        return;
    }
    // Both members are set together, so a non-null renderer_ implies a context_, which the other
    // methods rely on.
    context_ = std::move(context);
    renderer_ = std::move(renderer);
}

OffscreenRenderer::~OffscreenRenderer() {
    // The renderer's GPU objects can only be deleted with their context current, so it goes before
    // the context, and video last.
    if (context_) context_->makeCurrent();
    renderer_.reset();
    context_.reset();
    if (videoReady_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void OffscreenRenderer::render(const RenderQueue& queue) {
    if (!renderer_) return;
    context_->makeCurrent();
    renderer_->render(queue, size_, width_, height_);
}

void OffscreenRenderer::renderFrame() {
    if (!renderer_) return;
    const Director* director = Director::getInstance();
    const unsigned frame = director->getTotalFrames();
    // Frames drawn on demand can skip some; a label freed meanwhile may share a live one's address.
    if (drewDirectorFrame_ && frame != lastDirectorFrame_ && frame != lastDirectorFrame_ + 1)
        renderer_->forgetLabels();
    drewDirectorFrame_ = true;
    lastDirectorFrame_ = frame;
    // After end() the last queue names nodes that the next drain frees.
    render(director->hasEnded() ? kNothing : director->getRenderQueue());
}

bool OffscreenRenderer::readPixels(std::vector<std::uint8_t>& rgba) {
    if (!renderer_) return false;
    context_->makeCurrent();
    return renderer_->readPixels(width_, height_, rgba);
}

bool OffscreenRenderer::saveScreenshot(const std::string& pngPath, std::string* error) {
    if (!renderer_) {
        if (error) *error = error_;
        return false;
    }
    // Always draws afresh, even right after renderFrame; the repeated frame number keeps the label
    // textures.
    renderFrame();
    std::vector<std::uint8_t> rgba;
    if (!readPixels(rgba)) {
        if (error) *error = "cannot read the offscreen surface back";
        return false;
    }
    return writePng(pngPath, width_, height_, rgba, error);
}

int OffscreenRenderer::lastFrameDrawCalls() const { return renderer_ ? renderer_->lastFrameDrawCalls() : 0; }
std::size_t OffscreenRenderer::atlasTexels() const { return renderer_ ? renderer_->atlasTexels() : 0; }

}  // namespace eng
