#pragma once
// Executes a frame's RenderQueue with GL ES 2.0: one textured shader, an orthographic projection
// in screen points (y up), consecutive quads sharing a GL texture drawn with one call, strips read
// in place from their owners' arrays, clipping by scissor and straight-alpha blending.
//
// Pictures that clamp and are at most 1024 pixels a side, and labels, are packed into shared
// atlas pages (one page per filter setting, 1-pixel replicated borders so linear filtering never
// reaches a neighbour), so a scene made of many small pictures still takes few draw calls. Repeating
// pictures, strips' pictures and quads reading outside 0..1 use a picture's own GL texture.
//
// The GPU holds about one screen's pictures: those only earlier screens drew go before a new
// screen's first frame is placed, a destroyed picture's copy goes at the next frame, nothing is
// uploaded for a quad that shows no pixel or lies under an opaque picture covering the view, such
// covers are held one at a time, and a screen spread over several pages is packed once, each old
// page freed as it empties.
//
// Its parts, one file each: GlRenderer.cpp (a frame: projection, letterbox, clearing, clipping),
// GlBatching.cpp (quads into batches, trimming, the depth-ordered submission), GlPictures.cpp
// (pictures' GPU copies and their alpha scan), GlLabels.cpp (label textures), GlAtlas.h (packing
// places on shared pages), GlOcclusion.h (what nearer opaque quads hide), GlShaders.h (programs),
// and GlCommon.h for what they share.

#include <algorithm>
#include <functional>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/Types.h"
#include "engine/media/Texture.h"
#include "engine/platform/sdl/GlAtlas.h"
#include "engine/platform/sdl/GlOcclusion.h"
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
    /// top, fitting `viewSize` points whole and centred into the framebuffer (black bars where
    /// the shapes differ). Labels not drawn in this frame are evicted.
    void render(const RenderQueue& queue, const Size& viewSize, int fbWidth, int fbHeight,
                const RenderQueue* overlay = nullptr);
    /// Draw calls issued by the last `render`.
    int lastFrameDrawCalls() const { return drawCalls_; }
    /// Drops every label texture (call when frames were skipped, so a freed label's address cannot alias).
    void forgetLabels();
    /// Number of pictures and of labels with GPU copies, and texels of the atlas pages held.
    std::size_t textureCount() const { return textures_.size(); }
    std::size_t labelCount() const { return labels_.size(); }
    std::size_t atlasTexels() const { return atlas_.texels(); }
    /// Time spent making pictures drawable, counted only while start-up phases are timed.
    struct UploadCosts {
        int pictures = 0;
        double decodeMs = 0.0, scanMs = 0.0, uploadMs = 0.0;
    };
    const UploadCosts& uploadCosts() const { return costs_; }
    /// The framebuffer's pixels as RGBA, top row first (alpha forced opaque).
    bool readPixels(int width, int height, std::vector<std::uint8_t>& rgba) const;

    /// Texel columns [x0, x1) of a band: kind 1 may show something and blends, 2 draws fully opaque.
    struct Segment {
        int x0 = 0, x1 = 0;
        std::uint8_t kind = 1;
        bool operator==(const Segment&) const = default;
    };
    /// A run of texel rows [y0, y1) and the columns in it that can show anything.
    struct Band {
        int y0 = 0, y1 = 0;
        std::vector<Segment> segments;
    };

private:
    struct Vertex {
        float x, y, u, v;
        std::uint8_t r, g, b, a;
        float z;  // depth of the command it belongs to (depth-ordered frames)
    };
    /// A recorded draw of a depth-ordered frame: a run of quads from frameVertices_, or one strip.
    struct Run {
        unsigned texture = 0;
        bool blend = true;
        std::size_t first = 0, count = 0;  // vertices
        const StripCommand* strip = nullptr;
        float z = 0.0f;
    };
    struct GpuTexture {
        unsigned name = 0;  // the picture's own texture, made when something needs it
        bool opaque = false;        // every texel has full alpha: drawn without blending
        std::vector<Band> bands;    // large pictures only: where they can show anything
        bool hasOpaqueBands = false;
        int page = -1;      // atlas page holding a copy, or -1
        float u0 = 0, v0 = 0, us = 1, vs = 1;  // atlas uv = (u0 + u * us, v0 + v * vs)
        unsigned revision = 0;
        bool failed = false;
        bool scanned = false;  // alpha measured: what a later upload of the same revision can reuse
        bool cover = false;    // has covered the whole view: held only while drawn
        std::uint64_t lastFrame = 0;
        int placeX = 0, placeY = 0, width = 0, height = 0;  // its place on the page (ring included from placeX, placeY)
    };
    struct GpuLabel {
        unsigned name = 0;     // own texture, only for a label too large for a page
        unsigned texture = 0;  // what it draws from: its page or its own texture
        unsigned revision = 0;
        const std::uint8_t* data = nullptr;
        int width = 0, height = 0;
        int ownWidth = 0, ownHeight = 0;
        int page = -1;  // page holding its place, or -1
        int placeX = 0, placeY = 0, placeWidth = 0, placeHeight = 0;
        float u0 = 0, v0 = 0, us = 1, vs = 1;
        std::uint64_t lastFrame = 0;
    };

    /// Draws the queue's commands; those numbered (counting on from `first`) below hiddenBefore_
    /// are hidden under a cover and only keep their depth step.
    void execute(const RenderQueue& queue, std::size_t first);
    /// Finds the nearest quad that covers the whole view with opaque pixels (the loading screen
    /// over a menu): what comes before it in this frame's queue and overlay shows nothing.
    void findCover(const RenderQueue& queue, const RenderQueue* overlay);
    /// Decodes the picture (or takes its decode begun ahead) and measures where it can show
    /// anything; false, marked failed, when it cannot be decoded.
    bool scan(const Texture2D* texture, GpuTexture& entry);
    /// Places this frame's pictures and labels that have no place yet, tallest first, on pages
    /// made as tall as they need.
    void placeAhead(const RenderQueue& queue, const RenderQueue* overlay);
    void drawQuad(const QuadCommand& quad);
    /// Appends the parts of `quad` that can show anything, texture coordinates mapped by (u0, us, v0, vs).
    void addTrimmedQuad(const QuadCommand& quad, const GpuTexture& entry, const Texture2D& texture, float u0,
                        float us, float v0, float vs);
    /// One pass of addTrimmedQuad: the blended pieces, or the opaque ones.
    void addBandPieces(const QuadCommand& quad, const GpuTexture& entry, const Texture2D& texture, float u0,
                       float us, float v0, float vs, bool opaquePart);
    void addVertex(const Vec2& p, float u, float v, const Color4B& c) {
        batch_.push_back(Vertex{p.x, p.y, u, v, c.r, c.g, c.b, c.a, depth_});
    }
    /// Starts a new batch when the texture or blending changes (or the batch is full).
    void useBatch(unsigned texture, bool blend);
    void drawLabel(const LabelCommand& label);
    void drawStrip(const StripCommand& strip);
    void beginClip(const Rect& rect);
    void endClip();
    void flush();
    /// Draws `count` vertices of quads from `vertices` with `texture` bound.
    void drawVertices(const Vertex* vertices, std::size_t count, unsigned texture);
    /// Draws one strip with its own matrix.
    void submitStrip(const StripCommand& strip, unsigned texture, float z);
    /// Draws the recorded frame: opaque runs nearest first with depth writes, then the blended ones
    /// in the queue's order, each hidden where a later opaque one covers it.
    void submitRecorded();
    /// Clears depth (and stencil) and, unless an opaque picture covers the view, colour; the bars
    /// outside the view are cleared to black either way.
    void clearFrame(bool viewCovered);
    void setBlend(bool on);
    void setMatrix(const float* m);
    /// The picture's entry, uploaded (into a page when it qualifies); null when it cannot be drawn.
    GpuTexture* resolve(const Texture2D* texture);
    /// The picture's own GL texture, made on first need (its pixels decoded again if they were let
    /// go); 0 when they cannot be decoded.
    unsigned ownTexture(const Texture2D* texture, GpuTexture& entry);
    bool placeInAtlas(const Texture2D* texture, GpuTexture& entry);
    void leaveAtlas(GpuTexture& entry);
    /// The label's GPU copy, updated to its bitmap; null when it has nothing to show.
    const GpuLabel* labelTexture(const Label* label);
    void leaveLabelPlace(GpuLabel& entry);
    /// Columns a label pw texels wide (ring included) is given: a little more, so a counter's next
    /// number usually fits.
    int labelPlaceWidth(int pw) const { return std::min(atlas_.width(), pw + pw / 4 + 4); }
    void evict();
    /// Lets go of the GPU copies of the pictures `which` picks, and of pages left empty.
    void forgetPictures(const std::function<bool(std::uint64_t, const GpuTexture&)>& which);
    /// Lets go of these pictures' GPU copies (those that have one).
    void forget(const std::vector<std::uint64_t>& ids);
    /// Lets go of the pictures that covered the whole view and that no command of `queue` or
    /// `overlay` draws now, and of pages left empty.
    void letCoversGo(const RenderQueue& queue, const RenderQueue* overlay);
    /// Lets go of every picture no command of `queue` or `overlay` draws, and of pages left empty.
    void forgetOtherScreens(const RenderQueue& queue, const RenderQueue* overlay);
    /// True when this frame drew pictures or labels from more than one page of the same sampling.
    bool drewFromSeveralPages() const;
    /// Packs what this frame drew onto new pages made as tall as it needs, copied there on the GPU
    /// from the old pages, each deleted as soon as what it held is copied (so the old and the new
    /// pages are never all held at once); the other pictures are forgotten until drawn again.
    void repackAtlas();

    /// Makes `program` current with the projection in its matrix.
    void useProgram(unsigned program, int mvpLocation);

    unsigned program_ = 0;       // texel times colour
    unsigned plainProgram_ = 0;  // texel alone: opaque passes whose pictures are all drawn white
    unsigned currentProgram_ = 0;
    int programMvp_ = -1, plainMvp_ = -1;
    int mvpLocation_ = -1;  // of the current program
    unsigned white_ = 0;
    unsigned indexBuffer_ = 0;
    std::vector<Vertex> batch_;
    unsigned batchTexture_ = 0;
    bool batchBlend_ = true;
    bool depthOrdering_ = false;  // the framebuffer has a depth buffer fine enough for it
    bool recording_ = false;      // this frame is recorded, then drawn depth-ordered
    float depth_ = 0.0f;
    std::vector<Vertex> frameVertices_;
    std::vector<Vertex> opaqueVertices_;
    std::vector<Run> runs_;
    std::vector<std::size_t> hidden_;  // first vertex of each opaque quad left out of this frame
    OcclusionCuller occlusion_;
    int fbWidth_ = 0, fbHeight_ = 0, viewportWidth_ = 0, viewportHeight_ = 0;
    int stencilBits_ = 0;
    bool blendOn_ = true;
    float projection_[16] = {};
    float currentMatrix_[16] = {};
    bool matrixValid_ = false;
    bool colorArrayOn_ = true;
    bool texCoordArrayOn_ = true;
    std::vector<int> clipStack_;  // x, y, w, h in pixels, four ints per level
    int viewportX_ = 0, viewportY_ = 0;  // the letterboxed view's lower-left corner in pixels
    float pixelsPerPointX_ = 1.0f;
    float pixelsPerPointY_ = 1.0f;
    int drawCalls_ = 0;
    std::uint64_t frame_ = 0;
    std::size_t hiddenBefore_ = 0;  // commands of this frame (queue, then overlay) under a cover
    std::uint64_t screen_ = 0;  // the render queue's screen serial last seen
    std::unordered_map<std::uint64_t, GpuTexture> textures_;
    AtlasPages atlas_;
    float viewWidth_ = 0.0f, viewHeight_ = 0.0f;
    std::unordered_map<const Label*, GpuLabel> labels_;
    UploadCosts costs_;
};

}  // namespace eng
