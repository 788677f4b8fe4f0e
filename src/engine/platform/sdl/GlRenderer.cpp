#include "engine/platform/sdl/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/platform/sdl/GlCommon.h"
#include "engine/platform/sdl/GlShaders.h"
#include "engine/platform/sdl/Letterbox.h"

namespace eng {

using namespace gl;

GlRenderer::GlRenderer() { Texture2D::watchDestroyed(true); }

GlRenderer::~GlRenderer() {
    Texture2D::watchDestroyed(false);
    for (auto& [id, t] : textures_)
        if (t.name) glDeleteTextures(1, &t.name);
    for (auto& [label, t] : labels_)
        if (t.name) glDeleteTextures(1, &t.name);
    if (white_) glDeleteTextures(1, &white_);
    if (indexBuffer_) glDeleteBuffers(1, &indexBuffer_);
    if (program_) glDeleteProgram(program_);
    if (plainProgram_) glDeleteProgram(plainProgram_);
}

bool GlRenderer::init(std::string* error) {
    program_ = linkProgram(kTexelTimesColourShader, error);
    if (!program_) return false;
    programMvp_ = glGetUniformLocation(program_, "u_mvp");
    plainProgram_ = linkProgram(kTexelOnlyShader, error);
    if (!plainProgram_) return false;
    plainMvp_ = glGetUniformLocation(plainProgram_, "u_mvp");
    glUseProgram(program_);
    mvpLocation_ = programMvp_;

    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    applyParams(TexParams{TexFilter::Nearest, TexFilter::Nearest, TexWrap::Clamp, TexWrap::Clamp});

    std::vector<GLushort> indices(kMaxQuads * 6);
    for (std::size_t q = 0; q < kMaxQuads; ++q) {
        const auto v = static_cast<GLushort>(q * 4);
        const GLushort quad[6] = {v, GLushort(v + 1), GLushort(v + 2), v, GLushort(v + 2), GLushort(v + 3)};
        std::copy(quad, quad + 6, indices.begin() + std::ptrdiff_t(q * 6));
    }
    glGenBuffers(1, &indexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(GLushort)), indices.data(),
                 GL_STATIC_DRAW);
    batch_.reserve(4096);
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    atlas_.configure(int(maxSize));
    GLint depthBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    GLint stencilBits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    stencilBits_ = int(stencilBits);
    // CRITTERDRIVE_PAINTER=1 keeps the plain painter's order, to compare the two.
    const char* painter = std::getenv("CRITTERDRIVE_PAINTER");
    depthOrdering_ = depthBits >= 24 && !(painter && *painter);
    log("render", "%s drawing (%d depth bits)", depthOrdering_ ? "depth-ordered" : "painter's order", int(depthBits));
    if (glGetError() != GL_NO_ERROR) {
        if (error) *error = "GL error during renderer set-up";
        return false;
    }
    return true;
}

void GlRenderer::render(const RenderQueue& queue, const Size& viewSize, int fbWidth, int fbHeight,
                        const RenderQueue* overlay) {
    ++frame_;
    drawCalls_ = 0;
    const float w = viewSize.width > 0.0f ? viewSize.width : float(fbWidth);
    const float h = viewSize.height > 0.0f ? viewSize.height : float(fbHeight);
    viewWidth_ = w;
    viewHeight_ = h;
    // The view keeps its shape: it is fitted whole into the framebuffer and the bars stay black.
    const Letterbox box = fitLetterbox(Size(w, h), float(fbWidth), float(fbHeight));
    viewportX_ = int(std::lround(box.x));
    viewportY_ = int(std::lround(box.y));
    const int vw = std::max(1, int(std::lround(box.width)));
    const int vh = std::max(1, int(std::lround(box.height)));
    pixelsPerPointX_ = float(vw) / w;
    pixelsPerPointY_ = float(vh) / h;
    std::memset(projection_, 0, sizeof projection_);
    projection_[0] = 2.0f / w;
    projection_[5] = 2.0f / h;
    projection_[10] = -1.0f;
    projection_[12] = -1.0f;
    projection_[13] = -1.0f;
    projection_[15] = 1.0f;

    // Depth order lets the rasteriser skip shading what opaque pictures in front hide; clipping
    // (scrolling lists) keeps to the plain painter's order.
    const auto clips = [](const RenderQueue& q) {
        return std::any_of(q.commands().begin(), q.commands().end(),
                           [](const RenderCommand& c) { return std::holds_alternative<ClipBegin>(c); });
    };
    const std::size_t commands = queue.commands().size() + (overlay ? overlay->commands().size() : 0);
    recording_ = depthOrdering_ && commands <= kMaxDepthCommands && !clips(queue) && !(overlay && clips(*overlay));
    depth_ = 1.0f - kDepthStep;
    frameVertices_.clear();
    runs_.clear();

    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glViewport(0, 0, fbWidth, fbHeight);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    fbWidth_ = fbWidth;
    fbHeight_ = fbHeight;
    viewportWidth_ = vw;
    viewportHeight_ = vh;
    // A recorded frame clears when it is submitted, once it knows whether a picture covers the view.
    if (!recording_) glClear(GL_COLOR_BUFFER_BIT);
    glDisableVertexAttribArray(kDepth);
    glVertexAttrib1f(kDepth, 0.0f);
    glViewport(viewportX_, viewportY_, vw, vh);
    glUseProgram(program_);
    currentProgram_ = program_;
    mvpLocation_ = programMvp_;
    glEnable(GL_BLEND);
    blendOn_ = true;
    batchBlend_ = true;
    // Straight alpha for colour; the framebuffer's alpha stays opaque over an opaque clear.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    matrixValid_ = false;
    setMatrix(projection_);

    // Pictures that no longer exist give their GPU copies back before anything is placed.
    forget(Texture2D::takeDestroyedIds());
    // Pictures only earlier screens drew give their GPU copies back before this screen's are
    // placed, so the pages never hold two screens' pictures beyond a slide between them.
    if (queue.screen() != screen_) forgetOtherScreens(queue, overlay);
    findCover(queue, overlay);
    placeAhead(queue, overlay);
    execute(queue, 0);
    if (overlay) execute(*overlay, queue.commands().size());
    flush();
    if (recording_) submitRecorded();
    recording_ = false;
    evict();
    // Pictures placed while the last screen's still held the pages end up spread over several,
    // and every page switch costs a draw call for the rest of the screen. The first frame of a
    // new screen shows what it draws; if that is spread, the next frame uploads it again packed.
    if (queue.screen() != screen_) {
        screen_ = queue.screen();
        if (drewFromSeveralPages()) repackAtlas();
    }
    atlas_.releaseEmpty();
}

void GlRenderer::execute(const RenderQueue& queue, std::size_t first) {
    std::size_t index = first;
    for (const RenderCommand& command : queue.commands()) {
        depth_ -= kDepthStep;
        const bool hidden = index++ < hiddenBefore_;
        if (hidden && !std::holds_alternative<ClipBegin>(command) && !std::holds_alternative<ClipEnd>(command)) continue;
        if (const auto* q = std::get_if<QuadCommand>(&command)) drawQuad(*q);
        else if (const auto* l = std::get_if<LabelCommand>(&command)) drawLabel(*l);
        else if (const auto* s = std::get_if<StripCommand>(&command)) drawStrip(*s);
        else if (const auto* c = std::get_if<ClipBegin>(&command)) beginClip(c->rect);
        else endClip();
    }
    // A queue never leaks its clipping into what follows it.
    if (!clipStack_.empty()) {
        flush();
        clipStack_.clear();
        glDisable(GL_SCISSOR_TEST);
    }
}

void GlRenderer::clearFrame(bool viewCovered) {
    glDepthMask(GL_TRUE);
    glClearDepthf(1.0f);
    // Stencil is cleared with depth although nothing uses it: a whole depth-stencil clear is a plain
    // fill, a depth-only one has to keep the stencil bits of every pixel.
    GLbitfield bits = GL_DEPTH_BUFFER_BIT | (stencilBits_ > 0 ? GL_STENCIL_BUFFER_BIT : 0);
    glClearStencil(0);
    if (!viewCovered) {
        glClear(bits | GL_COLOR_BUFFER_BIT);
        return;
    }
    // An opaque picture covers the whole view: only the bars around it need their black.
    glClear(bits);
    const int bars[2][4] = {
        {0, 0, viewportX_, fbHeight_},
        {viewportX_ + viewportWidth_, 0, fbWidth_ - viewportX_ - viewportWidth_, fbHeight_}};
    const int rows[2][4] = {
        {0, 0, fbWidth_, viewportY_},
        {0, viewportY_ + viewportHeight_, fbWidth_, fbHeight_ - viewportY_ - viewportHeight_}};
    for (const auto* set : {bars, rows})
        for (int i = 0; i < 2; ++i)
            if (set[i][2] > 0 && set[i][3] > 0) {
                glEnable(GL_SCISSOR_TEST);
                glScissor(set[i][0], set[i][1], set[i][2], set[i][3]);
                glClear(GL_COLOR_BUFFER_BIT);
            }
    glDisable(GL_SCISSOR_TEST);
}

void GlRenderer::beginClip(const Rect& rect) {
    flush();
    int x0 = viewportX_ + int(std::floor(rect.getMinX() * pixelsPerPointX_ + 0.5f));
    int y0 = viewportY_ + int(std::floor(rect.getMinY() * pixelsPerPointY_ + 0.5f));
    int x1 = viewportX_ + int(std::floor(rect.getMaxX() * pixelsPerPointX_ + 0.5f));
    int y1 = viewportY_ + int(std::floor(rect.getMaxY() * pixelsPerPointY_ + 0.5f));
    if (!clipStack_.empty()) {
        const int* top = &clipStack_[clipStack_.size() - 4];
        x0 = std::max(x0, top[0]);
        y0 = std::max(y0, top[1]);
        x1 = std::min(x1, top[0] + top[2]);
        y1 = std::min(y1, top[1] + top[3]);
    }
    const int w = std::max(0, x1 - x0), h = std::max(0, y1 - y0);
    clipStack_.insert(clipStack_.end(), {x0, y0, w, h});
    glEnable(GL_SCISSOR_TEST);
    glScissor(x0, y0, w, h);
}

void GlRenderer::endClip() {
    if (clipStack_.empty()) return;
    flush();
    clipStack_.resize(clipStack_.size() - 4);
    if (clipStack_.empty()) {
        glDisable(GL_SCISSOR_TEST);
    } else {
        const int* top = &clipStack_[clipStack_.size() - 4];
        glScissor(top[0], top[1], top[2], top[3]);
    }
}

bool GlRenderer::readPixels(int width, int height, std::vector<std::uint8_t>& rgba) const {
    if (width <= 0 || height <= 0) return false;
    std::vector<std::uint8_t> raw(std::size_t(width) * std::size_t(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    if (glGetError() != GL_NO_ERROR) return false;
    rgba.resize(raw.size());
    const std::size_t row = std::size_t(width) * 4;
    for (int y = 0; y < height; ++y)
        std::memcpy(&rgba[std::size_t(y) * row], &raw[std::size_t(height - 1 - y) * row], row);
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
}

}  // namespace eng
