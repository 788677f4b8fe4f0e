#include "engine/platform/sdl/GlAtlas.h"

#include <algorithm>
#include <cstring>

#include "engine/platform/sdl/GlCommon.h"

namespace eng {

using namespace gl;

AtlasPages::~AtlasPages() {
    for (Page& page : pages_) glDeleteTextures(1, &page.name);
}

void AtlasPages::configure(int maxTextureSize) {
    // Pages twice as tall as wide: a race's backdrop (a sky and up to three screen-wide layers,
    // each a shelf of its own) and the pictures around it fit on one.
    width_ = std::clamp(maxTextureSize, 64, 2048);
    height_ = std::clamp(maxTextureSize, 64, 4096);
}

bool AtlasPages::allocate(int pw, int ph, TexFilter minFilter, TexFilter magFilter, bool label, int& pageIndex, int& x,
                          int& y) {
    if (pw > width_ || ph > height_) return false;
    pageIndex = -1;
    // Taller pages first, so a screen packed again lands on one page when it fits there.
    std::vector<std::size_t> order(pages_.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [this](std::size_t a, std::size_t b) { return pages_[a].height > pages_[b].height; });
    for (std::size_t i : order) {
        Page& page = pages_[i];
        if (page.minFilter != minFilter || page.magFilter != magFilter) continue;
        if (page.live == 0) {
            page.shelves.clear();
            page.labelShelves.clear();
        }
        for (Shelf& shelf : label ? page.labelShelves : page.shelves)
            if (shelf.height >= ph && shelf.x + pw <= width_) {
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
    Page page;
    page.minFilter = minFilter;
    page.magFilter = magFilter;
    page.height = pages_.empty() && ph <= kFirstPageHeight ? std::min(kFirstPageHeight, height_) : height_;
    y = label ? page.height - ph : 0;
    (label ? page.labelShelves : page.shelves).push_back(Shelf{y, ph, pw});
    glGenTextures(1, &page.name);
    glBindTexture(GL_TEXTURE_2D, page.name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width_, page.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    applyParams(TexParams{minFilter, magFilter, TexWrap::Clamp, TexWrap::Clamp});
    page.live = 1;
    pages_.push_back(std::move(page));
    pageIndex = int(pages_.size() - 1);
    x = 0;
    return true;
}

void AtlasPages::uv(int pageIndex, int x, int y, int w, int h, float& u0, float& v0, float& us, float& vs) const {
    const float pageWidth = float(width_), pageHeight = float(pages_[std::size_t(pageIndex)].height);
    u0 = float(x + 1) / pageWidth;
    v0 = float(y + 1) / pageHeight;
    us = float(w) / pageWidth;
    vs = float(h) / pageHeight;
}

void AtlasPages::upload(int pageIndex, int x, int y, const std::uint8_t* rgba, int w, int h) {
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
    Page& page = pages_[std::size_t(pageIndex)];
    glBindTexture(GL_TEXTURE_2D, page.name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, pw, ph, GL_RGBA, GL_UNSIGNED_BYTE, scratch_.data());
}

}  // namespace eng
