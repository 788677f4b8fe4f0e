#pragma once
// What the renderer's parts share: the vertex attributes' locations, the limits of a batch and of
// a depth-ordered frame, the atlas's and the trimming's sizes, and sampling settings in GL's terms.
// Internal to the SDL backend; nothing outside src/engine/platform/sdl includes it.

#include <GLES2/gl2.h>

#include <cstddef>
#include <cstdint>

#include "engine/media/Texture.h"
#include "engine/render/RenderQueue.h"

namespace eng::gl {

inline constexpr GLuint kPosition = 0;
inline constexpr GLuint kTexCoord = 1;
inline constexpr GLuint kColor = 2;
inline constexpr GLuint kDepth = 3;
// Depth step between commands of a depth-ordered frame, in clip space (-1 far .. 1 near is
// reversed: the first command sits nearest 1 and later ones come closer to -1).
inline constexpr float kDepthStep = 1.0f / 32768.0f;
// Commands a frame may hold to be drawn depth-ordered (two steps short of the whole range).
inline constexpr std::size_t kMaxDepthCommands = 65534;
// Four vertices a quad and 16-bit indices: 16384 quads reach index 65535.
inline constexpr std::size_t kMaxQuads = 16384;
// A picture not drawn for this many frames gives its GPU copy back.
inline constexpr std::uint64_t kTextureIdleFrames = 600;
// Pictures up to this size a side share atlas pages; bigger ones keep their own texture.
inline constexpr int kMaxAtlasPicture = 1024;
// Pictures of at least this many texels are drawn as bands trimmed to what they show: on a
// software rasteriser the time goes into shading pixels, most of a backdrop layer is transparent.
inline constexpr int kTrimTexels = 32768;
// Texel rows a band: fewer bands per picture against tighter trimming.
inline constexpr int kBandRows = 16;
// Quads covering less than this many square points are drawn whole (the saving is below the vertex cost).
inline constexpr float kTrimArea = 16384.0f;
// Texel rows a band of a fully opaque picture: what nearer opaque pictures hide is left out in
// whole bands (a screen-high sky in sixteen, its band edges at texel rows that are exact in floats).
inline constexpr int kOpaqueBandRows = 48;
// Opaque runs narrower than this many texels stay in the blended pieces.
inline constexpr int kMinOpaqueRun = 32;
// Transparent gaps narrower than this many texels are drawn over rather than split around.
inline constexpr int kMinGap = 16;

inline GLint filterOf(TexFilter f) { return f == TexFilter::Nearest ? GL_NEAREST : GL_LINEAR; }
inline GLint wrapOf(TexWrap w) { return w == TexWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE; }

/// True when `quad` can show no pixel in a view of `viewWidth` x `viewHeight` points: fully
/// transparent, wholly off the view, or flat (a sprite scaled to nothing, as a pop-up waiting to
/// grow in). Such a quad is neither drawn nor given a GPU copy of its picture.
inline bool drawsNothing(const QuadCommand& quad, float viewWidth, float viewHeight) {
    if (quad.color.a == 0) return true;
    float minX = quad.corners[0].x, maxX = minX, minY = quad.corners[0].y, maxY = minY;
    for (const Vec2& c : quad.corners) {
        minX = c.x < minX ? c.x : minX;
        maxX = c.x > maxX ? c.x : maxX;
        minY = c.y < minY ? c.y : minY;
        maxY = c.y > maxY ? c.y : maxY;
    }
    if (maxX < 0.0f || minX > viewWidth || maxY < 0.0f || minY > viewHeight) return true;
    // Corners on one line cover no pixel; a quad is flat when both of its triangles are.
    const auto cross = [](const Vec2& o, const Vec2& a, const Vec2& b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    const Vec2* k = quad.corners;
    return cross(k[0], k[1], k[2]) == 0.0f && cross(k[0], k[2], k[3]) == 0.0f;
}

/// Sets the bound GL texture's filters and wrapping.
inline void applyParams(const TexParams& p) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filterOf(p.minFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filterOf(p.magFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrapOf(p.wrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrapOf(p.wrapT));
}

}  // namespace eng::gl
