// Batching: quads sharing a texture and blending gathered into one draw call, large pictures
// trimmed to the bands they show, strips read in place, and a depth-ordered frame recorded as runs
// and submitted opaque-first.
#include "engine/platform/sdl/GlRenderer.h"

#include <algorithm>
#include <cstring>

#include "engine/platform/sdl/GlCommon.h"

namespace eng {

using namespace gl;

namespace {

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

}  // namespace

void GlRenderer::drawQuad(const QuadCommand& quad) {
    // Off screen or showing nothing: skipping it also keeps it from splitting a run of its neighbours.
    if (drawsNothing(quad, viewWidth_, viewHeight_)) return;
    float minX = quad.corners[0].x, maxX = minX, minY = quad.corners[0].y, maxY = minY;
    bool uvInside = true;
    for (int i = 0; i < 4; ++i) {
        minX = std::min(minX, quad.corners[i].x);
        maxX = std::max(maxX, quad.corners[i].x);
        minY = std::min(minY, quad.corners[i].y);
        maxY = std::max(maxY, quad.corners[i].y);
        uvInside = uvInside && quad.uv[i].x >= 0.0f && quad.uv[i].x <= 1.0f && quad.uv[i].y >= 0.0f && quad.uv[i].y <= 1.0f;
    }

    GLuint texture = white_;
    float u0 = 0, v0 = 0, us = 1, vs = 1;
    GpuTexture* entry = nullptr;
    if (quad.texture) {
        entry = resolve(quad.texture);
        if (!entry) return;
        if (entry->page >= 0 && uvInside) {
            texture = atlas_[std::size_t(entry->page)].name;
            u0 = entry->u0;
            v0 = entry->v0;
            us = entry->us;
            vs = entry->vs;
        } else {
            texture = ownTexture(quad.texture, *entry);
            if (!texture) return;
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

void GlRenderer::drawStrip(const StripCommand& strip) {
    if (!strip.vertices || strip.count < 3 || strip.first < 0) return;
    GLuint texture = white_;
    // Strips draw at full colour: an opaque texture covers what is under it, as an opaque quad does.
    bool blend = false;
    if (strip.texture) {
        GpuTexture* entry = resolve(strip.texture);
        if (!entry) return;
        texture = ownTexture(strip.texture, *entry);
        if (!texture) return;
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

void GlRenderer::submitRecorded() {
    // Opaque quads nearest first; one hidden whole behind nearer opaque upright quads is left out,
    // the rest draw in any order under the depth test.
    hidden_.clear();
    occlusion_.begin(viewWidth_, viewHeight_);
    bool coversView = false;
    for (auto it = runs_.rbegin(); it != runs_.rend(); ++it) {
        if (it->blend || it->strip) continue;
        for (std::size_t q = it->count; q >= 4; q -= 4) {
            const Vertex* quad = &frameVertices_[it->first + q - 4];
            const OcclusionCuller::Box box = OcclusionCuller::boundsOf(quad);
            if (occlusion_.covered(box)) {
                hidden_.push_back(it->first + q - 4);
                continue;
            }
            if (!OcclusionCuller::upright(quad)) continue;
            occlusion_.add(box);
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

}  // namespace eng
