#include "engine/platform/sdl/GlRenderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/media/Texture.h"
#include "engine/platform/StartupTrace.h"
#include "engine/platform/sdl/Letterbox.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

namespace eng {

namespace {

constexpr GLuint kPosition = 0;
constexpr GLuint kTexCoord = 1;
constexpr GLuint kColor = 2;
constexpr GLuint kDepth = 3;
// Depth step between commands of a depth-ordered frame, in clip space (-1 far .. 1 near is
// reversed: the first command sits nearest 1 and later ones come closer to -1).
constexpr float kDepthStep = 1.0f / 32768.0f;
// Commands a frame may hold to be drawn depth-ordered (two steps short of the whole range).
constexpr std::size_t kMaxDepthCommands = 65534;
// Four vertices a quad and 16-bit indices: 16384 quads reach index 65535.
constexpr std::size_t kMaxQuads = 16384;
// A picture not drawn for this many frames gives its GPU copy back.
constexpr std::uint64_t kTextureIdleFrames = 600;
// Texel rows of the first atlas page. A software driver clears every byte of a page when it is made
// (about 12 ms more for a page twice this tall), and the first screen, shown before anything else,
// needs far less; later pages are as tall as a race's backdrop needs, and are filled first.
constexpr int kFirstPageHeight = 2048;
// Pictures up to this size a side share atlas pages; bigger ones keep their own texture.
constexpr int kMaxAtlasPicture = 1024;
// Pictures of at least this many texels are drawn as bands trimmed to what they show: on a
// software rasteriser the time goes into shading pixels, most of a backdrop layer is transparent.
constexpr int kTrimTexels = 32768;
// Texel rows a band: fewer bands per picture against tighter trimming.
constexpr int kBandRows = 16;
// Quads covering less than this many square points are drawn whole (the saving is below the vertex cost).
constexpr float kTrimArea = 16384.0f;
// Texel rows a band of a fully opaque picture: what nearer opaque pictures hide is left out in
// whole bands (a screen-high sky in sixteen, its band edges at texel rows that are exact in floats).
constexpr int kOpaqueBandRows = 48;
// Opaque runs narrower than this many texels stay in the blended pieces.
constexpr int kMinOpaqueRun = 32;
// Transparent gaps narrower than this many texels are drawn over rather than split around.
constexpr int kMinGap = 16;

const char* kVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
attribute float a_depth;
uniform mat4 u_mvp;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    gl_Position = u_mvp * vec4(a_position, 0.0, 1.0);
    gl_Position.z = a_depth;
    v_texCoord = a_texCoord;
    v_color = a_color;
}
)";

const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_color;
}
)";

// Opaque white pictures: the same colour as the shader above (a texel times exactly 1.0), without
// the colour's interpolation and product for every pixel.
const char* kPlainFragmentShader = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_texCoord;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord);
}
)";

GLuint compile(GLenum kind, const char* source, std::string* error) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[512] = {};
        glGetShaderInfoLog(shader, sizeof info, nullptr, info);
        if (error) *error = std::string("shader: ") + info;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLint filterOf(TexFilter f) { return f == TexFilter::Nearest ? GL_NEAREST : GL_LINEAR; }
GLint wrapOf(TexWrap w) { return w == TexWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE; }

void applyParams(const TexParams& p) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filterOf(p.minFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filterOf(p.magFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrapOf(p.wrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrapOf(p.wrapT));
}

// Column-major 4x4 of an affine transform.
void affineMatrix(const AffineTransform& t, float* m) {
    std::memset(m, 0, 16 * sizeof(float));
    m[0] = t.a;
    m[1] = t.b;
    m[4] = t.c;
    m[5] = t.d;
    m[10] = 1.0f;
    m[12] = t.tx;
    m[13] = t.ty;
    m[15] = 1.0f;
}

void multiply(const float* a, const float* b, float* out) {
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            float s = 0.0f;
            for (int k = 0; k < 4; ++k) s += a[k * 4 + row] * b[col * 4 + k];
            out[col * 4 + row] = s;
        }
}

bool powerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

// Desktop drivers repeat any size; phones' ES 2.0 drivers sample a repeating odd-sized picture as black.
void warnIfRepeatNeedsPowerOfTwo(const Texture2D& t) {
    const TexParams& p = t.getTexParameters();
    if ((p.wrapS == TexWrap::Repeat || p.wrapT == TexWrap::Repeat) &&
        !(powerOfTwo(t.getPixelsWide()) && powerOfTwo(t.getPixelsHigh())))
        warn("render", "%s repeats but is %dx%d, not power-of-two sized (black on ES 2.0 phones)", t.getName().c_str(),
            t.getPixelsWide(), t.getPixelsHigh());
}

/// Whether every texel is opaque and, for large pictures, the bands of rows with their columns
/// that have any alpha. Bands reach one texel past what they show on every side: linear filtering
/// blends a pixel from texels up to one texel away, so nothing outside them draws a visible pixel.
void measureAlpha(const std::uint8_t* rgba, int w, int h, bool& opaque, std::vector<GlRenderer::Band>& bands) {
    opaque = true;
    bands.clear();
    const bool trim = w * h >= kTrimTexels;
    std::vector<int> rowMin(trim ? std::size_t(h) : 0, w), rowMax(trim ? std::size_t(h) : 0, -1);
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = rgba + std::size_t(y) * std::size_t(w) * 4;
        for (int x = 0; x < w; ++x) {
            const std::uint8_t a = row[std::size_t(x) * 4 + 3];
            if (a != 255) opaque = false;
            if (trim && a != 0) {
                if (x < rowMin[std::size_t(y)]) rowMin[std::size_t(y)] = x;
                rowMax[std::size_t(y)] = x;
            }
        }
    }
    if (!trim) return;
    if (opaque) {
        // Opaque pictures are cut into bands too, so the parts of them that nearer opaque
        // pictures hide can be left out whole.
        for (int y0 = 0; y0 < h; y0 += kOpaqueBandRows)
            bands.push_back(GlRenderer::Band{y0, std::min(h, y0 + kOpaqueBandRows), {GlRenderer::Segment{0, w, 2}}});
        return;
    }
    // Per column of a band: 0 shows nothing, 1 needs blending, 2 is opaque in every row.
    const std::size_t columns = static_cast<std::size_t>(w);
    std::vector<std::uint8_t> any(columns), all(columns), state(columns);
    for (int y0 = 0; y0 < h; y0 += kBandRows) {
        const int y1 = std::min(h, y0 + kBandRows);
        std::fill(any.begin(), any.end(), std::uint8_t(0));
        std::fill(all.begin(), all.end(), std::uint8_t(1));
        bool shows = false;
        for (int y = std::max(0, y0 - 1); y < std::min(h, y1 + 1); ++y) {
            if (rowMax[std::size_t(y)] < 0) {
                std::fill(all.begin(), all.end(), std::uint8_t(0));
                continue;
            }
            shows = true;
            const std::uint8_t* row = rgba + std::size_t(y) * std::size_t(w) * 4;
            for (int x = 0; x < w; ++x) {
                const std::uint8_t alpha = row[std::size_t(x) * 4 + 3];
                any[std::size_t(x)] |= std::uint8_t(alpha != 0);
                all[std::size_t(x)] &= std::uint8_t(alpha == 255);
            }
        }
        GlRenderer::Band band{y0, y1, {}};
        if (shows) {
            // A column's neighbours count too (the edge texel repeats past the picture's edge).
            for (int x = 0; x < w; ++x) {
                const std::size_t l = std::size_t(std::max(0, x - 1)), c = std::size_t(x),
                                  r = std::size_t(std::min(w - 1, x + 1));
                state[c] = !(any[l] | any[c] | any[r]) ? 0 : (all[l] & all[c] & all[r]) ? 2 : 1;
            }
            // Runs too short to pay for their own quad join the blended pieces.
            std::vector<GlRenderer::Segment> runs;
            for (int x = 0; x < w;) {
                int e = x;
                while (e < w && state[std::size_t(e)] == state[std::size_t(x)]) ++e;
                std::uint8_t kind = state[std::size_t(x)];
                if ((kind == 2 && e - x < kMinOpaqueRun) || (kind == 0 && e - x < kMinGap)) kind = 1;
                if (!runs.empty() && runs.back().kind == kind) runs.back().x1 = e;
                else runs.push_back(GlRenderer::Segment{x, e, kind});
                x = e;
            }
            for (const GlRenderer::Segment& seg : runs)
                if (seg.kind != 0) band.segments.push_back(seg);
        }
        // Neighbours showing the same columns are one quad.
        if (!bands.empty() && bands.back().segments == band.segments) bands.back().y1 = y1;
        else bands.push_back(band);
    }
}

}  // namespace

GlRenderer::GlRenderer() = default;

GlRenderer::~GlRenderer() {
    for (auto& [id, t] : textures_)
        if (t.name) glDeleteTextures(1, &t.name);
    for (auto& [label, t] : labels_)
        if (t.name) glDeleteTextures(1, &t.name);
    for (AtlasPage& page : pages_) glDeleteTextures(1, &page.name);
    if (white_) glDeleteTextures(1, &white_);
    if (indexBuffer_) glDeleteBuffers(1, &indexBuffer_);
    if (program_) glDeleteProgram(program_);
    if (plainProgram_) glDeleteProgram(plainProgram_);
}

GLuint GlRenderer::link(const char* fragmentSource, std::string* error) {
    GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader, error);
    if (!vs) return 0;
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glBindAttribLocation(program, kPosition, "a_position");
    glBindAttribLocation(program, kTexCoord, "a_texCoord");
    glBindAttribLocation(program, kColor, "a_color");
    glBindAttribLocation(program, kDepth, "a_depth");
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char info[512] = {};
        glGetProgramInfoLog(program, sizeof info, nullptr, info);
        if (error) *error = std::string("shader link: ") + info;
        glDeleteProgram(program);
        return 0;
    }
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "u_texture"), 0);
    return program;
}

bool GlRenderer::init(std::string* error) {
    program_ = link(kFragmentShader, error);
    if (!program_) return false;
    programMvp_ = glGetUniformLocation(program_, "u_mvp");
    plainProgram_ = link(kPlainFragmentShader, error);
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
    // Pages twice as tall as wide: a race's backdrop (a sky and up to three screen-wide layers,
    // each a shelf of its own) and the pictures around it fit on one.
    pageWidth_ = std::clamp(int(maxSize), 64, 2048);
    pageHeight_ = std::clamp(int(maxSize), 64, 4096);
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

    execute(queue);
    if (overlay) execute(*overlay);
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
}

void GlRenderer::execute(const RenderQueue& queue) {
    for (const RenderCommand& command : queue.commands()) {
        depth_ -= kDepthStep;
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

void GlRenderer::drawQuad(const QuadCommand& quad) {
    if (quad.color.a == 0) return;
    float minX = quad.corners[0].x, maxX = minX, minY = quad.corners[0].y, maxY = minY;
    bool uvInside = true;
    for (int i = 0; i < 4; ++i) {
        minX = std::min(minX, quad.corners[i].x);
        maxX = std::max(maxX, quad.corners[i].x);
        minY = std::min(minY, quad.corners[i].y);
        maxY = std::max(maxY, quad.corners[i].y);
        uvInside = uvInside && quad.uv[i].x >= 0.0f && quad.uv[i].x <= 1.0f && quad.uv[i].y >= 0.0f && quad.uv[i].y <= 1.0f;
    }
    // Off screen: skipping it also keeps it from splitting a run of its neighbours.
    if (maxX < 0.0f || minX > viewWidth_ || maxY < 0.0f || minY > viewHeight_) return;

    GLuint texture = white_;
    float u0 = 0, v0 = 0, us = 1, vs = 1;
    GpuTexture* entry = nullptr;
    if (quad.texture) {
        entry = resolve(quad.texture);
        if (!entry) return;
        if (entry->page >= 0 && uvInside) {
            texture = pages_[std::size_t(entry->page)].name;
            u0 = entry->u0;
            v0 = entry->v0;
            us = entry->us;
            vs = entry->vs;
        } else {
            texture = ownTexture(quad.texture, *entry);
        }
    }
    // An opaque picture at full opacity covers what is under it whatever the blending: without it
    // the rasteriser neither reads the framebuffer nor keeps shading what the picture hides.
    const bool opaque = quad.color.a == 255 && (entry ? entry->opaque : true);
    // A faded opaque picture has nothing to trim.
    const bool trimmable = entry && !entry->bands.empty() && !(entry->opaque && !opaque);
    if (trimmable && uvInside && (maxX - minX) * (maxY - minY) >= kTrimArea) {
        useBatch(texture, batchBlend_);
        addTrimmedQuad(quad, *entry, *quad.texture, u0, us, v0, vs);
        return;
    }
    useBatch(texture, !opaque);
    for (int i = 0; i < 4; ++i) addVertex(quad.corners[i], u0 + quad.uv[i].x * us, v0 + quad.uv[i].y * vs, quad.color);
}

void GlRenderer::useBatch(unsigned texture, bool blend) {
    if (texture != batchTexture_ || blend != batchBlend_ || batch_.size() >= kMaxQuads * 4 - 4) flush();
    batchTexture_ = texture;
    batchBlend_ = blend;
}

void GlRenderer::addTrimmedQuad(const QuadCommand& quad, const GpuTexture& entry, const Texture2D& texture,
                                float u0, float us, float v0, float vs) {
    // Sprites lay their corners out as bottom-left, bottom-right, top-right, top-left, uv an
    // axis-aligned rectangle; anything else is drawn whole.
    const Vec2* c = quad.corners;
    const Vec2* t = quad.uv;
    const float uA = t[0].x, uB = t[1].x, vA = t[0].y, vB = t[3].y;
    const bool rectangle = t[1].y == vA && t[3].x == uA && t[2].x == uB && t[2].y == vB && uA != uB && vA != vB;
    // Only an upright quad: the pieces of a turned one meet along edges whose rounded ends are not
    // quite in line, which leaves pixels drawn twice or not at all.
    const bool upright = c[0].y == c[1].y && c[2].y == c[3].y && c[0].x == c[3].x && c[1].x == c[2].x;
    if (!rectangle || !upright) {
        useBatch(batchTexture_, true);
        for (int i = 0; i < 4; ++i) addVertex(c[i], u0 + t[i].x * us, v0 + t[i].y * vs, quad.color);
        return;
    }
    const float w = float(texture.getPixelsWide()), h = float(texture.getPixelsHigh());
    const float uLo = std::min(uA, uB), uHi = std::max(uA, uB), vLo = std::min(vA, vB), vHi = std::max(vA, vB);
    const Vec2 du = c[1] - c[0], dv = c[3] - c[0];
    // The quad's own corners where a piece reaches its edge, so outer edges rasterise as before.
    auto at = [&](float u, float v) {
        const bool u0Edge = u == uA, u1Edge = u == uB, v0Edge = v == vA, v1Edge = v == vB;
        if (u0Edge && v0Edge) return c[0];
        if (u1Edge && v0Edge) return c[1];
        if (u1Edge && v1Edge) return c[2];
        if (u0Edge && v1Edge) return c[3];
        const float fu = (u - uA) / (uB - uA), fv = (v - vA) / (vB - vA);
        return Vec2(c[0].x + du.x * fu + dv.x * fv, c[0].y + du.y * fu + dv.y * fv);
    };
    auto piece = [&](float bu0, float bu1, float bv0, float bv1) {
        bu0 = std::max(uLo, bu0);
        bu1 = std::min(uHi, bu1);
        if (bu0 >= bu1) return;
        // Pieces keep the quad's winding: u runs from uA towards uB, v from vA towards vB.
        const float pu0 = uA < uB ? bu0 : bu1, pu1 = uA < uB ? bu1 : bu0;
        const float pv0 = vA < vB ? bv0 : bv1, pv1 = vA < vB ? bv1 : bv0;
        if (batch_.size() >= kMaxQuads * 4 - 4) useBatch(batchTexture_, batchBlend_);
        addVertex(at(pu0, pv0), u0 + pu0 * us, v0 + pv0 * vs, quad.color);
        addVertex(at(pu1, pv0), u0 + pu1 * us, v0 + pv0 * vs, quad.color);
        addVertex(at(pu1, pv1), u0 + pu1 * us, v0 + pv1 * vs, quad.color);
        addVertex(at(pu0, pv1), u0 + pu0 * us, v0 + pv1 * vs, quad.color);
    };
    // Blended and opaque pieces never overlap, so either kind may go first: the one that
    // continues the current batch does, and the quad costs at most one change of batch.
    const bool split = quad.color.a == 255 && entry.hasOpaqueBands;
    const GLuint tex = batchTexture_;
    if (!split) useBatch(tex, true);
    for (int pass = 0; pass < (split ? 2 : 1); ++pass) {
        const bool opaquePass = split && (pass == 0) != batchBlend_;
        if (split) useBatch(tex, !opaquePass);
        for (const Band& band : entry.bands) {
            if (band.segments.empty()) continue;
            const float bv0 = std::max(vLo, float(band.y0) / h), bv1 = std::min(vHi, float(band.y1) / h);
            if (bv0 >= bv1) continue;
            for (const Segment& seg : band.segments)
                if ((split && seg.kind == 2) == opaquePass) piece(float(seg.x0) / w, float(seg.x1) / w, bv0, bv1);
        }
    }
}

void GlRenderer::drawLabel(const LabelCommand& command) {
    if (!command.label || command.opacity == 0) return;
    const GpuLabel* entry = labelTexture(command.label);
    if (!entry) return;
    const LabelBitmap& bitmap = command.label->bitmap();
    const float top = command.label->getContentSize().height;
    const float bw = float(bitmap.width), bh = float(bitmap.height);
    const Vec2 corners[4] = {command.transform.apply(Vec2(0.0f, top - bh)),
                             command.transform.apply(Vec2(bw, top - bh)),
                             command.transform.apply(Vec2(bw, top)), command.transform.apply(Vec2(0.0f, top))};
    const Vec2 uv[4] = {Vec2(0, 1), Vec2(1, 1), Vec2(1, 0), Vec2(0, 0)};
    useBatch(entry->texture, true);
    for (int i = 0; i < 4; ++i)
        batch_.push_back(Vertex{corners[i].x, corners[i].y, entry->u0 + uv[i].x * entry->us,
                                entry->v0 + uv[i].y * entry->vs, 255, 255, 255, command.opacity, depth_});
}

void GlRenderer::drawStrip(const StripCommand& strip) {
    if (!strip.vertices || strip.count < 3 || strip.first < 0) return;
    GLuint texture = white_;
    // Strips draw at full colour: an opaque texture covers what is under it, as an opaque quad does.
    bool blend = false;
    if (strip.texture) {
        GpuTexture* entry = resolve(strip.texture);
        if (!entry) return;
        texture = ownTexture(strip.texture, *entry);
        blend = !entry->opaque;
    }
    flush();
    if (recording_) {
        runs_.push_back(Run{texture, blend, 0, 0, &strip, depth_});
        return;
    }
    setBlend(blend);
    submitStrip(strip, texture, 0.0f);
}

void GlRenderer::setBlend(bool on) {
    if (on == blendOn_) return;
    if (on) glEnable(GL_BLEND);
    else glDisable(GL_BLEND);
    blendOn_ = on;
}

void GlRenderer::submitStrip(const StripCommand& strip, unsigned texture, float z) {
    float model[16], mvp[16];
    affineMatrix(strip.transform, model);
    multiply(projection_, model, mvp);
    setMatrix(mvp);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Read in place from the owner's arrays: no buffer object bound.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glEnableVertexAttribArray(kPosition);
    glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, sizeof(Vec2), strip.vertices);
    if (strip.texCoords) {
        glEnableVertexAttribArray(kTexCoord);
        glVertexAttribPointer(kTexCoord, 2, GL_FLOAT, GL_FALSE, sizeof(Vec2), strip.texCoords);
    } else {
        glDisableVertexAttribArray(kTexCoord);
        glVertexAttrib2f(kTexCoord, 0.0f, 0.0f);
    }
    glDisableVertexAttribArray(kColor);
    glVertexAttrib4f(kColor, 1.0f, 1.0f, 1.0f, 1.0f);
    glDisableVertexAttribArray(kDepth);
    glVertexAttrib1f(kDepth, z);
    glDrawArrays(GL_TRIANGLE_STRIP, strip.first, strip.count);
    ++drawCalls_;
    setMatrix(projection_);
}

GlRenderer::Box GlRenderer::boundsOf(const Vertex* quad) {
    Box b{quad[0].x, quad[0].y, quad[0].x, quad[0].y};
    for (int i = 1; i < 4; ++i) {
        b.x0 = std::min(b.x0, quad[i].x);
        b.y0 = std::min(b.y0, quad[i].y);
        b.x1 = std::max(b.x1, quad[i].x);
        b.y1 = std::max(b.y1, quad[i].y);
    }
    return b;
}

bool GlRenderer::upright(const Vertex* quad) {
    return quad[0].y == quad[1].y && quad[2].y == quad[3].y && quad[0].x == quad[3].x && quad[1].x == quad[2].x;
}

bool GlRenderer::coveredByOccluders(const Box& box) const {
    // Only the part on the view matters: nothing outside it reaches a pixel.
    const Box r{std::max(box.x0, 0.0f), std::max(box.y0, 0.0f), std::min(box.x1, viewWidth_),
                std::min(box.y1, viewHeight_)};
    if (r.x0 >= r.x1 || r.y0 >= r.y1) return false;
    // Cut the box into slabs at the occluders' top and bottom edges; each slab must be spanned
    // from left to right by occluders reaching over the whole slab. Closed edges: two occluders
    // meeting at one coordinate share the pixels on it, as the rasteriser's fill rule gives them.
    std::vector<float>& ys = slabEdges_;
    ys.assign({r.y0, r.y1});
    for (const Box& o : occluders_)
        if (o.x0 < r.x1 && o.x1 > r.x0 && o.y0 < r.y1 && o.y1 > r.y0) {
            if (o.y0 > r.y0) ys.push_back(o.y0);
            if (o.y1 < r.y1) ys.push_back(o.y1);
        }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    std::vector<std::pair<float, float>>& spans = slabSpans_;
    for (std::size_t i = 0; i + 1 < ys.size(); ++i) {
        spans.clear();
        for (const Box& o : occluders_)
            if (o.y0 <= ys[i] && o.y1 >= ys[i + 1] && o.x0 < r.x1 && o.x1 > r.x0) spans.emplace_back(o.x0, o.x1);
        std::sort(spans.begin(), spans.end());
        float reach = r.x0;
        for (const auto& [x0, x1] : spans) {
            if (x0 > reach) break;
            reach = std::max(reach, x1);
        }
        if (reach < r.x1) return false;
    }
    return true;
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

void GlRenderer::submitRecorded() {
    // Opaque quads nearest first; one hidden whole behind nearer opaque upright quads is left out,
    // the rest draw in any order under the depth test.
    hidden_.clear();
    occluders_.clear();
    bool coversView = false;
    for (auto it = runs_.rbegin(); it != runs_.rend(); ++it) {
        if (it->blend || it->strip) continue;
        for (std::size_t q = it->count; q >= 4; q -= 4) {
            const Vertex* quad = &frameVertices_[it->first + q - 4];
            const Box box = boundsOf(quad);
            if (coveredByOccluders(box)) {
                hidden_.push_back(it->first + q - 4);
                continue;
            }
            if (!upright(quad)) continue;
            occluders_.push_back(box);
            coversView = coversView || (box.x0 <= 0.0f && box.y0 <= 0.0f && box.x1 >= viewWidth_ && box.y1 >= viewHeight_);
        }
    }
    std::sort(hidden_.begin(), hidden_.end());
    clearFrame(coversView);
    // Strips draw white; the quads' colours decide whether the opaque pass needs the colour at all.
    bool plain = true;
    for (auto it = runs_.begin(); it != runs_.end() && plain; ++it)
        if (!it->blend && !it->strip)
            for (std::size_t v = it->first; v < it->first + it->count && plain; ++v) {
                const Vertex& x = frameVertices_[v];
                plain = x.r == 255 && x.g == 255 && x.b == 255 && x.a == 255;
            }
    if (plain) useProgram(plainProgram_, plainMvp_);

    // Opaque quads draw in any order under the depth test: one call a texture, nearest first so
    // the depth test turns away what lies behind before it is shaded. Opaque strips go first,
    // nearest first: the ground hides most of the backdrop.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    setBlend(false);
    std::vector<unsigned> textures;
    for (auto it = runs_.rbegin(); it != runs_.rend(); ++it) {
        if (it->blend) continue;
        if (it->strip) submitStrip(*it->strip, it->texture, it->z);
        else if (std::find(textures.begin(), textures.end(), it->texture) == textures.end())
            textures.push_back(it->texture);
    }
    for (unsigned texture : textures) {
        opaqueVertices_.clear();
        for (auto it = runs_.rbegin(); it != runs_.rend(); ++it)
            if (!it->blend && !it->strip && it->texture == texture)
                for (std::size_t q = it->count; q >= 4; q -= 4) {
                    if (std::binary_search(hidden_.begin(), hidden_.end(), it->first + q - 4)) continue;
                    const Vertex* quad = &frameVertices_[it->first + q - 4];
                    opaqueVertices_.insert(opaqueVertices_.end(), quad, quad + 4);
                }
        if (opaqueVertices_.empty()) continue;
        for (std::size_t first = 0; first < opaqueVertices_.size(); first += kMaxQuads * 4)
            drawVertices(opaqueVertices_.data() + first, std::min(kMaxQuads * 4, opaqueVertices_.size() - first),
                         texture);
    }
    // Blended pictures in the queue's order over that, each where nothing opaque in front of it is.
    // A call whose pictures are all white and unfaded takes the texel-only shader too.
    glDepthMask(GL_FALSE);
    setBlend(true);
    for (std::size_t i = 0; i < runs_.size();) {
        const Run& run = runs_[i];
        if (!run.blend) {
            ++i;
            continue;
        }
        if (run.strip) {
            useProgram(plainProgram_, plainMvp_);
            submitStrip(*run.strip, run.texture, run.z);
            ++i;
            continue;
        }
        // Neighbouring runs of one texture, the opaque ones between them left out, are one call.
        opaqueVertices_.clear();
        std::size_t j = i;
        for (; j < runs_.size(); ++j) {
            const Run& next = runs_[j];
            if (!next.blend && !next.strip) continue;
            if (!next.blend || next.strip || next.texture != run.texture) break;
            opaqueVertices_.insert(opaqueVertices_.end(), frameVertices_.begin() + std::ptrdiff_t(next.first),
                                   frameVertices_.begin() + std::ptrdiff_t(next.first + next.count));
        }
        const bool white = std::all_of(opaqueVertices_.begin(), opaqueVertices_.end(), [](const Vertex& x) {
            return x.r == 255 && x.g == 255 && x.b == 255 && x.a == 255;
        });
        if (white) useProgram(plainProgram_, plainMvp_);
        else useProgram(program_, programMvp_);
        for (std::size_t first = 0; first < opaqueVertices_.size(); first += kMaxQuads * 4)
            drawVertices(opaqueVertices_.data() + first, std::min(kMaxQuads * 4, opaqueVertices_.size() - first),
                         run.texture);
        i = j;
    }
    useProgram(program_, programMvp_);
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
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

void GlRenderer::flush() {
    if (batch_.empty()) return;
    if (recording_) {
        runs_.push_back(Run{batchTexture_, batchBlend_, frameVertices_.size(), batch_.size(), nullptr, 0.0f});
        frameVertices_.insert(frameVertices_.end(), batch_.begin(), batch_.end());
        batch_.clear();
        return;
    }
    setBlend(batchBlend_);
    drawVertices(batch_.data(), batch_.size(), batchTexture_);
    batch_.clear();
}

void GlRenderer::drawVertices(const Vertex* vertices, std::size_t count, unsigned texture) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    const auto* base = reinterpret_cast<const std::uint8_t*>(vertices);
    glEnableVertexAttribArray(kPosition);
    glEnableVertexAttribArray(kTexCoord);
    glEnableVertexAttribArray(kColor);
    glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), base + offsetof(Vertex, x));
    glVertexAttribPointer(kTexCoord, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), base + offsetof(Vertex, u));
    glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), base + offsetof(Vertex, r));
    if (recording_) {
        glEnableVertexAttribArray(kDepth);
        glVertexAttribPointer(kDepth, 1, GL_FLOAT, GL_FALSE, sizeof(Vertex), base + offsetof(Vertex, z));
    } else {
        glDisableVertexAttribArray(kDepth);
    }
    glDrawElements(GL_TRIANGLES, GLsizei(count / 4 * 6), GL_UNSIGNED_SHORT, nullptr);
    ++drawCalls_;
}

void GlRenderer::useProgram(unsigned program, int mvpLocation) {
    if (mvpLocation == mvpLocation_ && program == currentProgram_) return;
    glUseProgram(program);
    currentProgram_ = program;
    mvpLocation_ = mvpLocation;
    matrixValid_ = false;
    setMatrix(projection_);
}

void GlRenderer::setMatrix(const float* m) {
    if (matrixValid_ && std::memcmp(m, currentMatrix_, sizeof currentMatrix_) == 0) return;
    std::memcpy(currentMatrix_, m, sizeof currentMatrix_);
    matrixValid_ = true;
    glUniformMatrix4fv(mvpLocation_, 1, GL_FALSE, m);
}

GlRenderer::GpuTexture* GlRenderer::resolve(const Texture2D* texture) {
    GpuTexture& entry = textures_[texture->id()];
    entry.lastFrame = frame_;
    if (entry.failed) return nullptr;
    const bool fresh = !entry.scanned;
    const bool unplaced = entry.page < 0 && !entry.name;
    if (!fresh && !unplaced && entry.revision == texture->revision()) return &entry;
    const bool timed = startup::enabled();
    double t = timed ? startup::nowMs() : 0.0;
    auto lap = [&](double& into) {
        if (!timed) return;
        const double now = startup::nowMs();
        into += now - t;
        t = now;
    };
    if (fresh) {
        ++costs_.pictures;
        texture->pixelsRGBA();  // decodes, or waits for the decode begun ahead: timed on its own
        lap(costs_.decodeMs);
        if (!texture->pixelsRGBA() || texture->getPixelsWide() <= 0 || texture->getPixelsHigh() <= 0) {
            entry.failed = true;
            warn("render", "cannot decode %s; it is not drawn", texture->getName().c_str());
            return nullptr;
        }
        measureAlpha(texture->pixelsRGBA(), texture->getPixelsWide(), texture->getPixelsHigh(), entry.opaque,
                     entry.bands);
        entry.hasOpaqueBands = std::any_of(entry.bands.begin(), entry.bands.end(),
                                           [](const Band& b) {
                                               return std::any_of(b.segments.begin(), b.segments.end(),
                                                                  [](const Segment& g) { return g.kind == 2; });
                                           });
        warnIfRepeatNeedsPowerOfTwo(*texture);
        entry.scanned = true;
        lap(costs_.scanMs);
    } else if (entry.revision != texture->revision()) {
        // New sampling settings: the picture may leave the atlas, join it, or change page.
        const TexParams& p = texture->getTexParameters();
        const bool samePage = entry.page >= 0 && p.wrapS == TexWrap::Clamp && p.wrapT == TexWrap::Clamp &&
                              pages_[std::size_t(entry.page)].minFilter == p.minFilter &&
                              pages_[std::size_t(entry.page)].magFilter == p.magFilter;
        if (!samePage) leaveAtlas(entry);
        if (entry.name) {
            flush();
            glBindTexture(GL_TEXTURE_2D, entry.name);
            applyParams(texture->getTexParameters());
        }
        warnIfRepeatNeedsPowerOfTwo(*texture);
    }
    entry.revision = texture->revision();
    if (entry.page < 0 && !placeInAtlas(texture, entry)) ownTexture(texture, entry);
    lap(costs_.uploadMs);
    return &entry;
}

// Uploads need no flush: the pending batch is drawn later and binds its own texture then.
unsigned GlRenderer::ownTexture(const Texture2D* texture, GpuTexture& entry) {
    if (entry.name) return entry.name;
    glGenTextures(1, &entry.name);
    glBindTexture(GL_TEXTURE_2D, entry.name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, texture->getPixelsWide(), texture->getPixelsHigh(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, texture->pixelsRGBA());
    applyParams(texture->getTexParameters());
    return entry.name;
}

bool GlRenderer::placeInAtlas(const Texture2D* texture, GpuTexture& entry) {
    const TexParams& params = texture->getTexParameters();
    const int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
    if (params.wrapS != TexWrap::Clamp || params.wrapT != TexWrap::Clamp || w > kMaxAtlasPicture ||
        h > kMaxAtlasPicture)
        return false;
    int pageIndex = -1, x = 0, y = 0;
    if (!allocateInAtlas(w + 2, h + 2, params.minFilter, params.magFilter, false, pageIndex, x, y)) return false;
    uploadToPage(pageIndex, x, y, texture->pixelsRGBA(), w, h);
    entry.page = pageIndex;
    pageUv(pageIndex, x, y, w, h, entry.u0, entry.v0, entry.us, entry.vs);
    return true;
}

bool GlRenderer::allocateInAtlas(int pw, int ph, TexFilter minFilter, TexFilter magFilter, bool label,
                                 int& pageIndex, int& x, int& y) {
    if (pw > pageWidth_ || ph > pageHeight_) return false;
    pageIndex = -1;
    // Taller pages first, so a screen packed again lands on one page when it fits there.
    std::vector<std::size_t> order(pages_.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [this](std::size_t a, std::size_t b) { return pages_[a].height > pages_[b].height; });
    for (std::size_t i : order) {
        AtlasPage& page = pages_[i];
        if (page.minFilter != minFilter || page.magFilter != magFilter) continue;
        if (page.live == 0) {
            page.shelves.clear();
            page.labelShelves.clear();
        }
        for (Shelf& shelf : label ? page.labelShelves : page.shelves)
            if (shelf.height >= ph && shelf.x + pw <= pageWidth_) {
                pageIndex = int(i);
                x = shelf.x;
                y = shelf.y;
                shelf.x += pw;
                break;
            }
        if (pageIndex >= 0) break;
        // Pictures' shelves grow down from the top, labels' up from the bottom.
        const int top = page.shelves.empty() ? 0 : page.shelves.back().y + page.shelves.back().height;
        const int floor = page.labelShelves.empty() ? page.height : page.labelShelves.back().y;
        if (top + ph <= floor) {
            const int at = label ? floor - ph : top;
            (label ? page.labelShelves : page.shelves).push_back(Shelf{at, ph, pw});
            pageIndex = int(i);
            x = 0;
            y = at;
        }
    }
    if (pageIndex >= 0) {
        ++pages_[std::size_t(pageIndex)].live;
        return true;
    }
    AtlasPage page;
    page.minFilter = minFilter;
    page.magFilter = magFilter;
    page.height = pages_.empty() && ph <= kFirstPageHeight ? std::min(kFirstPageHeight, pageHeight_) : pageHeight_;
    y = label ? page.height - ph : 0;
    (label ? page.labelShelves : page.shelves).push_back(Shelf{y, ph, pw});
    glGenTextures(1, &page.name);
    glBindTexture(GL_TEXTURE_2D, page.name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, pageWidth_, page.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    applyParams(TexParams{minFilter, magFilter, TexWrap::Clamp, TexWrap::Clamp});
    page.live = 1;
    pages_.push_back(std::move(page));
    pageIndex = int(pages_.size() - 1);
    x = 0;
    return true;
}

void GlRenderer::pageUv(int pageIndex, int x, int y, int w, int h, float& u0, float& v0, float& us,
                        float& vs) const {
    const float pageWidth = float(pageWidth_), pageHeight = float(pages_[std::size_t(pageIndex)].height);
    u0 = float(x + 1) / pageWidth;
    v0 = float(y + 1) / pageHeight;
    us = float(w) / pageWidth;
    vs = float(h) / pageHeight;
}

void GlRenderer::uploadToPage(int pageIndex, int x, int y, const std::uint8_t* rgba, int w, int h) {
    const int pw = w + 2, ph = h + 2;
    scratch_.resize(std::size_t(pw) * std::size_t(ph) * 4);
    for (int row = 0; row < ph; ++row) {
        const int sy = std::clamp(row - 1, 0, h - 1);
        std::uint8_t* out = &scratch_[std::size_t(row) * std::size_t(pw) * 4];
        const std::uint8_t* in = rgba + std::size_t(sy) * std::size_t(w) * 4;
        std::memcpy(out + 4, in, std::size_t(w) * 4);
        std::memcpy(out, in, 4);
        std::memcpy(out + std::size_t(pw - 1) * 4, in + std::size_t(w - 1) * 4, 4);
    }
    AtlasPage& page = pages_[std::size_t(pageIndex)];
    glBindTexture(GL_TEXTURE_2D, page.name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, pw, ph, GL_RGBA, GL_UNSIGNED_BYTE, scratch_.data());
}

void GlRenderer::leaveAtlas(GpuTexture& entry) {
    if (entry.page < 0) return;
    --pages_[std::size_t(entry.page)].live;
    entry.page = -1;
}

const GlRenderer::GpuLabel* GlRenderer::labelTexture(const Label* label) {
    const LabelBitmap& bitmap = label->bitmap();
    if (bitmap.width <= 0 || bitmap.height <= 0 ||
        bitmap.rgba.size() < std::size_t(bitmap.width) * std::size_t(bitmap.height) * 4)
        return nullptr;
    GpuLabel& entry = labels_[label];
    entry.lastFrame = frame_;
    const bool same = (entry.name || entry.page >= 0) && entry.revision == label->revision() &&
                      entry.data == bitmap.rgba.data() && entry.width == bitmap.width && entry.height == bitmap.height;
    if (same) return &entry;
    flush();
    entry.revision = label->revision();
    entry.data = bitmap.rgba.data();
    entry.width = bitmap.width;
    entry.height = bitmap.height;
    // Labels share the pictures' pages, so a screen's labels and the pictures around them are one
    // call. A place is kept while the text fits it; it is a little larger than the text, so a
    // counter's next number usually fits.
    const int pw = bitmap.width + 2, ph = bitmap.height + 2;
    if (entry.page >= 0 && (pw > entry.placeWidth || ph > entry.placeHeight)) leaveLabelPlace(entry);
    if (entry.page < 0 && bitmap.width <= kMaxAtlasPicture && bitmap.height <= kMaxAtlasPicture &&
        pw <= pageWidth_ && ph <= pageHeight_) {
        const int placeWidth = std::min(pageWidth_, pw + pw / 4 + 4), placeHeight = ph;
        int pageIndex = -1, x = 0, y = 0;
        if (allocateInAtlas(placeWidth, placeHeight, TexFilter::Linear, TexFilter::Linear, true, pageIndex, x, y)) {
            entry.page = pageIndex;
            entry.placeX = x;
            entry.placeY = y;
            entry.placeWidth = placeWidth;
            entry.placeHeight = placeHeight;
        }
    }
    if (entry.page >= 0) {
        if (entry.name) glDeleteTextures(1, &entry.name);
        entry.name = 0;
        uploadToPage(entry.page, entry.placeX, entry.placeY, bitmap.rgba.data(), bitmap.width, bitmap.height);
        entry.texture = pages_[std::size_t(entry.page)].name;
        pageUv(entry.page, entry.placeX, entry.placeY, bitmap.width, bitmap.height, entry.u0, entry.v0, entry.us,
               entry.vs);
        return &entry;
    }
    // Too large for a page: the label's own texture.
    const bool resize = !entry.name || entry.ownWidth != bitmap.width || entry.ownHeight != bitmap.height;
    if (!entry.name) glGenTextures(1, &entry.name);
    glBindTexture(GL_TEXTURE_2D, entry.name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (!resize) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, bitmap.width, bitmap.height, GL_RGBA, GL_UNSIGNED_BYTE,
                        bitmap.rgba.data());
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, bitmap.width, bitmap.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     bitmap.rgba.data());
        applyParams(TexParams{TexFilter::Linear, TexFilter::Linear, TexWrap::Clamp, TexWrap::Clamp});
    }
    entry.ownWidth = bitmap.width;
    entry.ownHeight = bitmap.height;
    entry.texture = entry.name;
    entry.u0 = entry.v0 = 0.0f;
    entry.us = entry.vs = 1.0f;
    return &entry;
}

void GlRenderer::leaveLabelPlace(GpuLabel& entry) {
    if (entry.page < 0) return;
    --pages_[std::size_t(entry.page)].live;
    entry.page = -1;
}

void GlRenderer::evict() {
    for (auto it = labels_.begin(); it != labels_.end();) {
        if (it->second.lastFrame != frame_) {
            if (it->second.name) glDeleteTextures(1, &it->second.name);
            leaveLabelPlace(it->second);
            it = labels_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (frame_ - it->second.lastFrame > kTextureIdleFrames) {
            if (it->second.name) glDeleteTextures(1, &it->second.name);
            leaveAtlas(it->second);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

bool GlRenderer::drewFromSeveralPages() const {
    std::vector<bool> drawn(pages_.size(), false);
    for (const auto& [id, t] : textures_)
        if (t.page >= 0 && t.lastFrame == frame_) drawn[std::size_t(t.page)] = true;
    for (const auto& [label, t] : labels_)
        if (t.page >= 0) drawn[std::size_t(t.page)] = true;
    for (std::size_t i = 0; i < pages_.size(); ++i)
        for (std::size_t j = i + 1; j < pages_.size(); ++j)
            if (drawn[i] && drawn[j] && pages_[i].minFilter == pages_[j].minFilter &&
                pages_[i].magFilter == pages_[j].magFilter)
                return true;
    return false;
}

void GlRenderer::repackAtlas() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        GpuTexture& t = it->second;
        if (t.page < 0) {
            ++it;
            continue;
        }
        leaveAtlas(t);
        if (t.lastFrame == frame_) {
            ++it;
            continue;
        }
        if (t.name) glDeleteTextures(1, &t.name);
        it = textures_.erase(it);
    }
    for (auto& [label, t] : labels_) leaveLabelPlace(t);
}

void GlRenderer::forgetLabels() {
    for (auto& [label, t] : labels_) {
        if (t.name) glDeleteTextures(1, &t.name);
        leaveLabelPlace(t);
    }
    labels_.clear();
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
