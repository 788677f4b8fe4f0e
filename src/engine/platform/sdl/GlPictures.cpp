// Pictures on the GPU: decoded and scanned for alpha on first use, placed on an atlas page or in a
// texture of their own, given back when idle, and packed again when a screen is spread over pages.
#include "engine/platform/sdl/GlRenderer.h"

#include <algorithm>
#include <functional>
#include <variant>

#include "engine/base/Log.h"
#include "engine/platform/StartupTrace.h"
#include "engine/platform/sdl/GlCommon.h"
#include "engine/scene/Label.h"

namespace eng {

using namespace gl;

namespace {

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

bool GlRenderer::scan(const Texture2D* texture, GpuTexture& entry) {
    if (entry.scanned) return true;
    if (entry.failed) return false;
    const bool timed = startup::enabled();
    double t = timed ? startup::nowMs() : 0.0;
    auto lap = [&](double& into) {
        if (!timed) return;
        const double now = startup::nowMs();
        into += now - t;
        t = now;
    };
    ++costs_.pictures;
    texture->pixelsRGBA();  // decodes, or waits for the decode begun ahead: timed on its own
    lap(costs_.decodeMs);
    if (!texture->pixelsRGBA() || texture->getPixelsWide() <= 0 || texture->getPixelsHigh() <= 0) {
        entry.failed = true;
        warn("render", "cannot decode %s; it is not drawn", texture->getName().c_str());
        return false;
    }
    measureAlpha(texture->pixelsRGBA(), texture->getPixelsWide(), texture->getPixelsHigh(), entry.opaque,
                 entry.bands);
    entry.hasOpaqueBands = std::any_of(entry.bands.begin(), entry.bands.end(), [](const Band& b) {
        return std::any_of(b.segments.begin(), b.segments.end(), [](const Segment& g) { return g.kind == 2; });
    });
    warnIfRepeatNeedsPowerOfTwo(*texture);
    entry.scanned = true;
    entry.revision = texture->revision();
    lap(costs_.scanMs);
    return true;
}

GlRenderer::GpuTexture* GlRenderer::resolve(const Texture2D* texture) {
    GpuTexture& entry = textures_[texture->id()];
    entry.lastFrame = frame_;
    if (entry.failed) return nullptr;
    const bool fresh = !entry.scanned;
    const bool unplaced = entry.page < 0 && !entry.name;
    if (!fresh && !unplaced && entry.revision == texture->revision()) return &entry;
    if (fresh && !scan(texture, entry)) return nullptr;
    const bool timed = startup::enabled();
    const double t = timed ? startup::nowMs() : 0.0;
    if (!fresh && entry.revision != texture->revision()) {
        // New sampling settings: the picture may leave the atlas, join it, or change page.
        const TexParams& p = texture->getTexParameters();
        const bool samePage = entry.page >= 0 && p.wrapS == TexWrap::Clamp && p.wrapT == TexWrap::Clamp &&
                              atlas_[std::size_t(entry.page)].minFilter == p.minFilter &&
                              atlas_[std::size_t(entry.page)].magFilter == p.magFilter;
        if (!samePage) leaveAtlas(entry);
        if (entry.name) {
            flush();
            glBindTexture(GL_TEXTURE_2D, entry.name);
            applyParams(texture->getTexParameters());
        }
        warnIfRepeatNeedsPowerOfTwo(*texture);
    }
    entry.revision = texture->revision();
    if (entry.page < 0 && !placeInAtlas(texture, entry) && !ownTexture(texture, entry)) {
        entry.failed = true;
        warn("render", "cannot decode %s again; it is not drawn", texture->getName().c_str());
        return nullptr;
    }
    if (timed) costs_.uploadMs += startup::nowMs() - t;
    return &entry;
}

// Uploads need no flush: the pending batch is drawn later and binds its own texture then.
// Once on the GPU, the picture's pixels are let go: memory holds each picture once.
unsigned GlRenderer::ownTexture(const Texture2D* texture, GpuTexture& entry) {
    if (entry.name) return entry.name;
    const std::uint8_t* pixels = texture->pixelsRGBA();
    if (!pixels) return 0;
    glGenTextures(1, &entry.name);
    glBindTexture(GL_TEXTURE_2D, entry.name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, texture->getPixelsWide(), texture->getPixelsHigh(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, pixels);
    applyParams(texture->getTexParameters());
    texture->releasePixels();
    return entry.name;
}

bool GlRenderer::placeInAtlas(const Texture2D* texture, GpuTexture& entry) {
    const TexParams& params = texture->getTexParameters();
    const int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
    if (params.wrapS != TexWrap::Clamp || params.wrapT != TexWrap::Clamp || w > kMaxAtlasPicture ||
        h > kMaxAtlasPicture)
        return false;
    const std::uint8_t* pixels = texture->pixelsRGBA();
    if (!pixels) return false;
    int pageIndex = -1, x = 0, y = 0;
    if (!atlas_.allocate(w + 2, h + 2, params.minFilter, params.magFilter, false, pageIndex, x, y)) return false;
    atlas_.upload(pageIndex, x, y, pixels, w, h);
    texture->releasePixels();
    entry.page = pageIndex;
    entry.placeX = x;
    entry.placeY = y;
    entry.width = w;
    entry.height = h;
    atlas_.uv(pageIndex, x, y, w, h, entry.u0, entry.v0, entry.us, entry.vs);
    return true;
}

void GlRenderer::leaveAtlas(GpuTexture& entry) {
    if (entry.page < 0) return;
    atlas_.leave(entry.page);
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
    forgetPictures([this](std::uint64_t, const GpuTexture& t) { return frame_ - t.lastFrame > kTextureIdleFrames; });
}

void GlRenderer::forgetPictures(const std::function<bool(std::uint64_t, const GpuTexture&)>& which) {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (which(it->first, it->second)) {
            if (it->second.name) glDeleteTextures(1, &it->second.name);
            leaveAtlas(it->second);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
    atlas_.releaseEmpty();
}

void GlRenderer::forget(const std::vector<std::uint64_t>& ids) {
    if (ids.empty()) return;
    forgetPictures([&ids](std::uint64_t id, const GpuTexture&) {
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    });
}

namespace {
/// Ids of the pictures any command of `queue` or `overlay` draws, sorted.
std::vector<std::uint64_t> picturesDrawn(const RenderQueue& queue, const RenderQueue* overlay) {
    std::vector<std::uint64_t> drawn;
    for (const RenderQueue* q : {&queue, overlay}) {
        if (!q) continue;
        for (const RenderCommand& command : q->commands()) {
            const Texture2D* texture = nullptr;
            if (const auto* quad = std::get_if<QuadCommand>(&command)) texture = quad->texture;
            else if (const auto* strip = std::get_if<StripCommand>(&command)) texture = strip->texture;
            if (texture) drawn.push_back(texture->id());
        }
    }
    std::sort(drawn.begin(), drawn.end());
    return drawn;
}
}  // namespace

void GlRenderer::letCoversGo(const RenderQueue& queue, const RenderQueue* overlay) {
    const std::vector<std::uint64_t> drawn = picturesDrawn(queue, overlay);
    forgetPictures([&drawn](std::uint64_t id, const GpuTexture& t) {
        return t.cover && (t.page >= 0 || t.name) && !std::binary_search(drawn.begin(), drawn.end(), id);
    });
}

void GlRenderer::forgetOtherScreens(const RenderQueue& queue, const RenderQueue* overlay) {
    const std::vector<std::uint64_t> drawn = picturesDrawn(queue, overlay);
    forgetPictures([&drawn](std::uint64_t id, const GpuTexture&) {
        return !std::binary_search(drawn.begin(), drawn.end(), id);
    });
}

bool GlRenderer::drewFromSeveralPages() const {
    std::vector<bool> drawn(atlas_.count(), false);
    for (const auto& [id, t] : textures_)
        if (t.page >= 0 && t.lastFrame == frame_) drawn[std::size_t(t.page)] = true;
    for (const auto& [label, t] : labels_)
        if (t.page >= 0) drawn[std::size_t(t.page)] = true;
    for (std::size_t i = 0; i < atlas_.count(); ++i)
        for (std::size_t j = i + 1; j < atlas_.count(); ++j)
            if (drawn[i] && drawn[j] && atlas_[i].minFilter == atlas_[j].minFilter &&
                atlas_[i].magFilter == atlas_[j].magFilter)
                return true;
    return false;
}

void GlRenderer::repackAtlas() {
    struct Move {
        GpuTexture* picture;
        GpuLabel* label;
        int page, x, y, w, h;  // where it is now
        AtlasPages::Request request;
    };
    std::vector<Move> moves;
    for (auto it = textures_.begin(); it != textures_.end();) {
        GpuTexture& t = it->second;
        if (t.page < 0) {
            ++it;
            continue;
        }
        if (t.lastFrame != frame_) {
            leaveAtlas(t);
            if (t.name) glDeleteTextures(1, &t.name);
            it = textures_.erase(it);
            continue;
        }
        const AtlasPages::Page& page = atlas_[std::size_t(t.page)];
        moves.push_back(Move{&t, nullptr, t.page, t.placeX, t.placeY, t.width, t.height,
                             {t.width + 2, t.height + 2, page.minFilter, page.magFilter, false}});
        ++it;
    }
    // Every label left was drawn this frame (the others were just evicted).
    for (auto& [label, t] : labels_)
        if (t.page >= 0)
            moves.push_back(Move{nullptr, &t, t.page, t.placeX, t.placeY, t.width, t.height,
                                 {t.placeWidth, t.placeHeight, TexFilter::Linear, TexFilter::Linear, true}});
    std::stable_sort(moves.begin(), moves.end(), [](const Move& a, const Move& b) {
        if (a.request.label != b.request.label) return !a.request.label;
        return a.request.ph > b.request.ph;
    });
    std::vector<AtlasPages::Page> old = atlas_.takeAll();
    std::vector<AtlasPages::Request> requests;
    for (const Move& m : moves) requests.push_back(m.request);
    atlas_.plan(requests);
    // Every place is taken first (new pages hold no memory until written), then the copies go
    // page by page, and an old page is deleted once its last picture is copied. The frame just
    // drawn still reads the old pages: it is finished first so their memory goes when deleted.
    struct Place {
        int page = -1, x = 0, y = 0;
        bool placed = false;
    };
    std::vector<Place> places(moves.size());
    std::vector<int> left(old.size(), 0);
    for (std::size_t i = 0; i < moves.size(); ++i) {
        const AtlasPages::Request& r = moves[i].request;
        Place& p = places[i];
        p.placed = atlas_.allocate(r.pw, r.ph, r.minFilter, r.magFilter, r.label, p.page, p.x, p.y);
        if (p.placed) ++left[std::size_t(moves[i].page)];
    }
    glFinish();
    const auto dropOld = [&old](std::size_t page) {
        if (old[page].name) glDeleteTextures(1, &old[page].name);
        old[page].name = 0;
    };
    for (std::size_t page = 0; page < old.size(); ++page)
        if (left[page] == 0) dropOld(page);
    std::vector<std::size_t> order(moves.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&moves](std::size_t a, std::size_t b) { return moves[a].page < moves[b].page; });
    // Copied page to page through a framebuffer reading the old page: no pixel leaves the GPU.
    GLint framebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    GLuint reader = 0;
    glGenFramebuffers(1, &reader);
    glBindFramebuffer(GL_FRAMEBUFFER, reader);
    int attached = -1;
    for (std::size_t i : order) {
        const Move& m = moves[i];
        const Place& p = places[i];
        if (p.placed) {
            if (attached != m.page) {
                glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                       old[std::size_t(m.page)].name, 0);
                attached = m.page;
            }
            glBindTexture(GL_TEXTURE_2D, atlas_[std::size_t(p.page)].name);
            glCopyTexSubImage2D(GL_TEXTURE_2D, 0, p.x, p.y, m.x, m.y, m.w + 2, m.h + 2);
            if (--left[std::size_t(m.page)] == 0) {
                glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
                attached = -1;
                dropOld(std::size_t(m.page));
            }
        }
        // One that finds no place (none should: it had one) is placed again when next drawn.
        if (m.picture) {
            GpuTexture& t = *m.picture;
            t.page = p.placed ? p.page : -1;
            t.placeX = p.x;
            t.placeY = p.y;
            if (p.placed) atlas_.uv(p.page, p.x, p.y, t.width, t.height, t.u0, t.v0, t.us, t.vs);
        } else {
            GpuLabel& t = *m.label;
            t.page = p.placed ? p.page : -1;
            t.placeX = p.x;
            t.placeY = p.y;
            t.revision = p.placed ? t.revision : t.revision + 1;
            if (p.placed) {
                t.texture = atlas_[std::size_t(p.page)].name;
                atlas_.uv(p.page, p.x, p.y, t.width, t.height, t.u0, t.v0, t.us, t.vs);
            }
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(framebuffer));
    glDeleteFramebuffers(1, &reader);
    for (std::size_t page = 0; page < old.size(); ++page) dropOld(page);
    atlas_.endPlan();
}

void GlRenderer::findCover(const RenderQueue& queue, const RenderQueue* overlay) {
    hiddenBefore_ = 0;
    // Candidates: upright quads at full opacity, outside any clipping, spanning every pixel centre
    // of the view. Which of them is opaque is asked nearest first, and only until one is.
    const float marginX = 0.5f / pixelsPerPointX_, marginY = 0.5f / pixelsPerPointY_;
    std::vector<std::pair<std::size_t, const QuadCommand*>> candidates;
    std::size_t index = 0;
    int clips = 0;
    for (const RenderQueue* q : {&queue, overlay}) {
        if (!q) continue;
        for (const RenderCommand& command : q->commands()) {
            ++index;
            if (std::holds_alternative<ClipBegin>(command)) ++clips;
            else if (std::holds_alternative<ClipEnd>(command)) clips = std::max(0, clips - 1);
            const auto* quad = std::get_if<QuadCommand>(&command);
            if (!quad || clips > 0 || quad->color.a != 255) continue;
            const Vec2* c = quad->corners;
            const bool upright = (c[0].y == c[1].y && c[1].x == c[2].x && c[2].y == c[3].y && c[3].x == c[0].x) ||
                                 (c[0].x == c[1].x && c[1].y == c[2].y && c[2].x == c[3].x && c[3].y == c[0].y);
            if (!upright) continue;
            const float minX = std::min(c[0].x, c[2].x), maxX = std::max(c[0].x, c[2].x);
            const float minY = std::min(c[0].y, c[2].y), maxY = std::max(c[0].y, c[2].y);
            if (minX <= marginX && maxX >= viewWidth_ - marginX && minY <= marginY && maxY >= viewHeight_ - marginY)
                candidates.emplace_back(index - 1, quad);
        }
        // The overlay starts with no clipping of the queue's (execute closes what a queue leaves open).
        clips = 0;
    }
    for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
        const Texture2D* texture = it->second->texture;
        bool opaque = texture == nullptr;  // a plain colour at full opacity
        if (texture) {
            GpuTexture& entry = textures_[texture->id()];
            // Pictures that cover the whole view show one at a time (a loading screen's pages in
            // turn): the one going out of sight gives its GPU copy back before the next is decoded.
            if (entry.page < 0 && !entry.name) letCoversGo(queue, overlay);
            opaque = scan(texture, entry) && entry.opaque;
            entry.cover = entry.cover || opaque;
        }
        if (opaque) {
            hiddenBefore_ = it->first;
            return;
        }
    }
}

void GlRenderer::placeAhead(const RenderQueue& queue, const RenderQueue* overlay) {
    struct Wanted {
        const Texture2D* texture;
        const Label* label;
        AtlasPages::Request request;
    };
    std::vector<Wanted> wanted;
    std::vector<std::uint64_t> seen;
    std::vector<const Texture2D*> hidden;
    std::size_t index = 0;
    for (const RenderQueue* q : {&queue, overlay}) {
        if (!q) continue;
        for (const RenderCommand& command : q->commands()) {
            if (index++ < hiddenBefore_) {
                if (const auto* quad = std::get_if<QuadCommand>(&command); quad && quad->texture)
                    hidden.push_back(quad->texture);
                continue;
            }
            if (const auto* quad = std::get_if<QuadCommand>(&command)) {
                const Texture2D* texture = quad->texture;
                // What drawQuad leaves out is not placed either.
                if (!texture || drawsNothing(*quad, viewWidth_, viewHeight_)) continue;
                const TexParams& p = texture->getTexParameters();
                const int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
                if (p.wrapS != TexWrap::Clamp || p.wrapT != TexWrap::Clamp || w > kMaxAtlasPicture ||
                    h > kMaxAtlasPicture || w <= 0 || h <= 0)
                    continue;
                const auto found = textures_.find(texture->id());
                if (found != textures_.end() &&
                    (found->second.failed || found->second.page >= 0 || found->second.name))
                    continue;
                if (std::find(seen.begin(), seen.end(), texture->id()) != seen.end()) continue;
                seen.push_back(texture->id());
                wanted.push_back(Wanted{texture, nullptr, {w + 2, h + 2, p.minFilter, p.magFilter, false}});
            } else if (const auto* l = std::get_if<LabelCommand>(&command)) {
                if (!l->label || l->opacity == 0 || labels_.count(l->label)) continue;
                const LabelBitmap& bitmap = l->label->bitmap();
                if (bitmap.width <= 0 || bitmap.height <= 0 || bitmap.width > kMaxAtlasPicture ||
                    bitmap.height > kMaxAtlasPicture)
                    continue;
                const int pw = bitmap.width + 2, ph = bitmap.height + 2;
                if (pw > atlas_.width() || ph > atlas_.height()) continue;
                wanted.push_back(Wanted{nullptr, l->label,
                                        {labelPlaceWidth(pw), ph, TexFilter::Linear, TexFilter::Linear, true}});
            }
        }
    }
    // What the cover hides is neither drawn nor placed, and pixels decoded ahead for it are let go
    // until it shows (decoded again then), unless the frame draws the same picture in sight.
    for (const Texture2D* texture : hidden) {
        const auto found = textures_.find(texture->id());
        const bool held = found != textures_.end() && (found->second.page >= 0 || found->second.name);
        if (!held && std::find(seen.begin(), seen.end(), texture->id()) == seen.end()) {
            texture->releasePixels();
            if (found != textures_.end()) found->second.scanned = false;
        }
    }
    if (wanted.empty()) return;
    // Tallest first: shelves are as tall as their first place, so this leaves least unused.
    std::stable_sort(wanted.begin(), wanted.end(), [](const Wanted& a, const Wanted& b) {
        if (a.request.label != b.request.label) return !a.request.label;
        return a.request.ph > b.request.ph;
    });
    std::vector<AtlasPages::Request> requests;
    for (const Wanted& w : wanted) requests.push_back(w.request);
    atlas_.plan(requests);
    for (const Wanted& w : wanted) {
        if (w.texture) resolve(w.texture);
        else labelTexture(w.label);
    }
    atlas_.endPlan();
}

}  // namespace eng
