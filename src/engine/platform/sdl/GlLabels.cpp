// Label textures: each label's bitmap on an atlas page beside the pictures (or, too large for a
// page, in a texture of its own), written again only when its text changes.
#include "engine/platform/sdl/GlRenderer.h"

#include <algorithm>

#include "engine/platform/sdl/GlCommon.h"
#include "engine/scene/Label.h"

namespace eng {

using namespace gl;

// Draws nothing for a null label, zero opacity or a bitmap labelTexture refuses. The bitmap hangs
// from the top of the label's content box: with a content height of 40 and a bitmap 50 high, the
// quad runs from y = -10 to 40.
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
    // Corners start at the bottom left while the bitmap's first row is its top, so v runs against
    // y.
    const Vec2 uv[4] = {Vec2(0, 1), Vec2(1, 1), Vec2(1, 0), Vec2(0, 0)};
    useBatch(entry->texture, true);
    // White vertices leave the bitmap's own colours as they are; only the opacity scales them.
    for (int i = 0; i < 4; ++i)
        batch_.push_back(Vertex{corners[i].x, corners[i].y, entry->u0 + uv[i].x * entry->us,
                                entry->v0 + uv[i].y * entry->vs, 255, 255, 255, command.opacity, depth_});
}

const GlRenderer::GpuLabel* GlRenderer::labelTexture(const Label* label) {
    const LabelBitmap& bitmap = label->bitmap();
    if (bitmap.width <= 0 || bitmap.height <= 0 ||
        bitmap.rgba.size() < std::size_t(bitmap.width) * std::size_t(bitmap.height) * 4)
        return nullptr;
    GpuLabel& entry = labels_[label];
    // Stamped before the early return below, because evict drops each label whose stamp is not the
    // current frame, unchanged text included.
    entry.lastFrame = frame_;
    // Entries are keyed by the label's address, so the revision alone could match a different
    // label made later at the same address; the pixel pointer and size help tell them apart.
    const bool same = (entry.name || entry.page >= 0) && entry.revision == label->revision() &&
                      entry.data == bitmap.rgba.data() && entry.width == bitmap.width && entry.height == bitmap.height;
    if (same) return &entry;
    // Quads already batched may sample the texels or the texture replaced below, so they are drawn
    // first.
    flush();
    entry.revision = label->revision();
    entry.data = bitmap.rgba.data();
    entry.width = bitmap.width;
    entry.height = bitmap.height;
    // Labels share the pictures' pages, so a screen's labels and the pictures around them are one
    // call. A place is kept while the text fits it; it is a little larger than the text, so a
    // counter's next number usually fits.
    const int pw = bitmap.width + 2, ph = bitmap.height + 2;
    // The height has no slack: a bitmap 30 high gets a place 32 high, so one 31 high needs 33 and
    // moves. Shorter text stays where it is.
    if (entry.page >= 0 && (pw > entry.placeWidth || ph > entry.placeHeight)) leaveLabelPlace(entry);
    if (entry.page < 0 && bitmap.width <= kMaxAtlasPicture && bitmap.height <= kMaxAtlasPicture &&
        pw <= atlas_.width() && ph <= atlas_.height()) {
        const int placeWidth = labelPlaceWidth(pw), placeHeight = ph;
        int pageIndex = -1, x = 0, y = 0;
        // On failure the page stays -1 and the label falls through to a texture of its own.
        if (atlas_.allocate(placeWidth, placeHeight, TexFilter::Linear, TexFilter::Linear, true, pageIndex, x, y)) {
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
        atlas_.upload(entry.page, entry.placeX, entry.placeY, bitmap.rgba.data(), bitmap.width, bitmap.height);
        entry.texture = atlas_[std::size_t(entry.page)].name;
        // Worked out again even in a kept place, since the new bitmap may be smaller than the
        // last.
        atlas_.uv(entry.page, entry.placeX, entry.placeY, bitmap.width, bitmap.height, entry.u0, entry.v0, entry.us,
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
        // GL's default minifying filter expects mipmaps, which are not supplied here; these
        // settings then last as long as the texture.
        applyParams(TexParams{TexFilter::Linear, TexFilter::Linear, TexWrap::Clamp, TexWrap::Clamp});
    }
    // Kept apart from width and height, which already hold the new bitmap's size when the resize
    // test runs.
    entry.ownWidth = bitmap.width;
    entry.ownHeight = bitmap.height;
    entry.texture = entry.name;
    entry.u0 = entry.v0 = 0.0f;
    entry.us = entry.vs = 1.0f;
    return &entry;
}

// Page -1 marks a label without a place, so a second call does nothing.
void GlRenderer::leaveLabelPlace(GpuLabel& entry) {
    if (entry.page < 0) return;
    atlas_.leave(entry.page);
    entry.page = -1;
}

void GlRenderer::forgetLabels() {
    for (auto& [label, t] : labels_) {
        if (t.name) glDeleteTextures(1, &t.name);
        leaveLabelPlace(t);
    }
    labels_.clear();
}

}  // namespace eng
