#pragma once
// Executes a frame's RenderQueue with GL ES 2.0: one textured shader, an orthographic projection
// in screen points (y up), consecutive quads sharing a texture drawn with one call, strips read
// in place from their owners' arrays, clipping by scissor and straight-alpha blending.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Types.h"
#include "engine/render/RenderQueue.h"

namespace eng {

class GlRenderer {
public:
    /// Needs the GL ES 2.0 context it will draw with to be current; GPU objects live until destruction.
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    /// Compiles the shader and makes the shared objects; false with a reason in `error`.
    bool init(std::string* error);

    /// Clears the framebuffer (`fbWidth` x `fbHeight` pixels) and draws `queue`, then `overlay` (if any) on
    /// top, mapping `viewSize` points onto the whole framebuffer. Labels not drawn in this frame are evicted.
    void render(const RenderQueue& queue, const Size& viewSize, int fbWidth, int fbHeight,
                const RenderQueue* overlay = nullptr);
    /// Draw calls issued by the last `render`.
    int lastFrameDrawCalls() const { return drawCalls_; }
    /// Drops every label texture (call when frames were skipped, so a freed label's address cannot alias).
    void forgetLabels();
    /// Number of GPU copies of pictures and of labels currently held.
    std::size_t textureCount() const { return textures_.size(); }
    std::size_t labelCount() const { return labels_.size(); }
    /// The framebuffer's pixels as RGBA, top row first (alpha forced opaque).
    bool readPixels(int width, int height, std::vector<std::uint8_t>& rgba) const;

private:
    struct Vertex {
        float x, y, u, v;
        std::uint8_t r, g, b, a;
    };
    struct GpuTexture {
        unsigned name = 0;
        unsigned revision = 0;
        bool failed = false;
        std::uint64_t lastFrame = 0;
    };
    struct GpuLabel {
        unsigned name = 0;
        unsigned revision = 0;
        const std::uint8_t* data = nullptr;
        int width = 0, height = 0;
        std::uint64_t lastFrame = 0;
    };

    void execute(const RenderQueue& queue);
    void drawQuad(const QuadCommand& quad);
    void drawLabel(const LabelCommand& label);
    void drawStrip(const StripCommand& strip);
    void beginClip(const Rect& rect);
    void endClip();
    void flush();
    void setMatrix(const float* m);
    unsigned textureFor(const Texture2D* texture);
    unsigned labelTexture(const Label* label);
    void evict();

    unsigned program_ = 0;
    int mvpLocation_ = -1;
    unsigned white_ = 0;
    unsigned indexBuffer_ = 0;
    std::vector<Vertex> batch_;
    unsigned batchTexture_ = 0;
    float projection_[16] = {};
    float currentMatrix_[16] = {};
    bool matrixValid_ = false;
    bool colorArrayOn_ = true;
    bool texCoordArrayOn_ = true;
    std::vector<int> clipStack_;  // x, y, w, h in pixels, four ints per level
    float pixelsPerPointX_ = 1.0f;
    float pixelsPerPointY_ = 1.0f;
    int drawCalls_ = 0;
    std::uint64_t frame_ = 0;
    std::unordered_map<std::uint64_t, GpuTexture> textures_;
    std::unordered_map<const Label*, GpuLabel> labels_;
};

}  // namespace eng
