#include "engine/platform/sdl/GlAtlas.h"

#include <algorithm>
#include <cstring>

#include "engine/platform/sdl/GlCommon.h"

namespace eng {

using namespace gl;

AtlasPages::~AtlasPages() {
    for (Page& page : pages_) glDeleteTextures(1, &page.name);
}

namespace {
// Rows a page made outside a plan has at least: a label that grew, a picture whose sampling changed.
constexpr int kMinPageRows = 256;
// Page widths a plan tries, from its widest place up.
constexpr int kWidthStep = 64;
}  // namespace

void AtlasPages::configure(int maxTextureSize) {
    // Two screen-wide pictures (1024 texels and their rings) side by side on a shelf; pages up
    // to twice as tall as wide, for a race's backdrop (a sky and up to three screen-wide layers).
    width_ = std::clamp(maxTextureSize, 64, 2 * (kMaxAtlasPicture + 2));
    height_ = std::clamp(maxTextureSize, 64, 4096);
}

bool AtlasPages::take(std::vector<Page>& pages, int pw, int ph, TexFilter minFilter, TexFilter magFilter, bool label,
                      int newHeight, int newWidth, int& pageIndex, int& x, int& y) {
    if (pw > width_ || ph > height_) return false;
    pageIndex = -1;
    // Taller pages first, so a screen packed again lands on one page when it fits there.
    std::vector<std::size_t> order(pages.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&pages](std::size_t a, std::size_t b) { return pages[a].height > pages[b].height; });
    for (std::size_t i : order) {
        Page& page = pages[i];
        if (page.height == 0 || page.minFilter != minFilter || page.magFilter != magFilter) continue;
        if (page.live == 0) {
            page.shelves.clear();
            page.labelShelves.clear();
        }
        for (Shelf& shelf : label ? page.labelShelves : page.shelves)
            if (shelf.height >= ph && shelf.x + pw <= page.width) {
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
        if (top + ph <= floor && pw <= page.width) {
            const int at = label ? floor - ph : top;
            (label ? page.labelShelves : page.shelves).push_back(Shelf{at, ph, pw});
            pageIndex = int(i);
            x = 0;
            y = at;
        }
    }
    if (pageIndex >= 0) {
        ++pages[std::size_t(pageIndex)].live;
        return true;
    }
    Page page;
    page.minFilter = minFilter;
    page.magFilter = magFilter;
    page.height = newHeight;
    page.width = std::max(pw, newWidth > 0 ? std::min(newWidth, width_) : width_);
    if (page.height == 0) {
        page.height = std::min(height_, std::max(ph, kMinPageRows));
        if (!planned_.empty() && planned_.front().minFilter == minFilter && planned_.front().magFilter == magFilter) {
            page.height = std::max(ph, planned_.front().height);
            page.width = std::max(pw, planned_.front().width);
            planned_.erase(planned_.begin());
        }
    }
    y = label ? page.height - ph : 0;
    (label ? page.labelShelves : page.shelves).push_back(Shelf{y, ph, pw});
    page.live = 1;
    x = 0;
    // A released slot is used again before the list grows.
    const auto free = std::find_if(pages.begin(), pages.end(), [](const Page& p) { return p.height == 0; });
    if (free != pages.end()) {
        *free = std::move(page);
        pageIndex = int(free - pages.begin());
    } else {
        pages.push_back(std::move(page));
        pageIndex = int(pages.size() - 1);
    }
    return true;
}

AtlasPages::Layout AtlasPages::layout(const std::vector<Request>& requests, int width) {
    Layout result;
    std::vector<Page> pages = pages_;
    const std::size_t before = pages.size();
    std::vector<bool> fresh(before, false);
    for (const Request& r : requests) {
        int pageIndex = -1, x = 0, y = 0;
        const std::size_t slots = pages.size();
        std::vector<int> heights;
        for (const Page& p : pages) heights.push_back(p.height);
        if (!take(pages, r.pw, r.ph, r.minFilter, r.magFilter, r.label, height_, width, pageIndex, x, y)) continue;
        // A page this plan made (in a new slot, or in a released one).
        if (std::size_t(pageIndex) >= slots || heights[std::size_t(pageIndex)] == 0) {
            fresh.resize(pages.size(), false);
            fresh[std::size_t(pageIndex)] = true;
            result.planned.push_back(Planned{0, 0, r.minFilter, r.magFilter});
            pages[std::size_t(pageIndex)].name = unsigned(result.planned.size());  // which plan entry
        }
    }
    fresh.resize(pages.size(), false);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (!fresh[i]) continue;
        const Page& p = pages[i];
        const int top = p.shelves.empty() ? 0 : p.shelves.back().y + p.shelves.back().height;
        const int floor = p.labelShelves.empty() ? p.height : p.labelShelves.back().y;
        Planned& planned = result.planned[p.name - 1];
        planned.height = top + (p.height - floor);
        for (const auto* shelves : {&p.shelves, &p.labelShelves})
            for (const Shelf& s : *shelves) planned.width = std::max(planned.width, s.x);
        result.texels += std::size_t(planned.width) * std::size_t(planned.height);
    }
    return result;
}

void AtlasPages::plan(const std::vector<Request>& requests) {
    // Pages as wide as the atlas allows take fewest pages; narrower ones can hold the same places
    // in fewer texels (a screen-wide picture with small ones below it, not beside it in its rows).
    // The narrowest width that needs no more pages than the widest and holds fewest texels wins.
    Layout best = layout(requests, width_);
    int widest = 0;
    for (const Request& r : requests) widest = std::max(widest, r.pw);
    for (int width = widest; width < width_; width += kWidthStep) {
        Layout trial = layout(requests, width);
        if (trial.planned.size() <= best.planned.size() && trial.texels < best.texels) best = std::move(trial);
    }
    planned_ = std::move(best.planned);
}

void AtlasPages::releaseEmpty() {
    for (Page& page : pages_)
        if (page.height > 0 && page.live == 0) {
            glDeleteTextures(1, &page.name);
            page = Page{};
        }
}

std::size_t AtlasPages::texels() const {
    std::size_t texels = 0;
    for (const Page& page : pages_) texels += std::size_t(page.width) * std::size_t(page.height);
    return texels;
}

bool AtlasPages::allocate(int pw, int ph, TexFilter minFilter, TexFilter magFilter, bool label, int& pageIndex, int& x,
                          int& y) {
    const std::size_t slots = pages_.size();
    std::vector<unsigned> names;
    for (const Page& p : pages_) names.push_back(p.name);
    if (!take(pages_, pw, ph, minFilter, magFilter, label, 0, 0, pageIndex, x, y)) return false;
    Page& page = pages_[std::size_t(pageIndex)];
    if (std::size_t(pageIndex) < slots && names[std::size_t(pageIndex)] != 0) return true;
    glGenTextures(1, &page.name);
    glBindTexture(GL_TEXTURE_2D, page.name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, page.width, page.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    applyParams(TexParams{page.minFilter, page.magFilter, TexWrap::Clamp, TexWrap::Clamp});
    return true;
}

void AtlasPages::uv(int pageIndex, int x, int y, int w, int h, float& u0, float& v0, float& us, float& vs) const {
    const Page& page = pages_[std::size_t(pageIndex)];
    const float pageWidth = float(page.width), pageHeight = float(page.height);
    u0 = float(x + 1) / pageWidth;
    v0 = float(y + 1) / pageHeight;
    us = float(w) / pageWidth;
    vs = float(h) / pageHeight;
}

// The picture in place, then its ring: no copy of the whole picture is made.
void AtlasPages::upload(int pageIndex, int x, int y, const std::uint8_t* rgba, int w, int h) {
    Page& page = pages_[std::size_t(pageIndex)];
    glBindTexture(GL_TEXTURE_2D, page.name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x + 1, y + 1, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    const std::size_t row = std::size_t(w) * 4;
    // Top and bottom rings: the first and last rows with their corner texels.
    column_.resize(std::max(std::size_t(w + 2), std::size_t(h)) * 4);
    for (int edge = 0; edge < 2; ++edge) {
        const std::uint8_t* in = rgba + std::size_t(edge == 0 ? 0 : h - 1) * row;
        std::memcpy(column_.data() + 4, in, row);
        std::memcpy(column_.data(), in, 4);
        std::memcpy(column_.data() + row + 4, in + row - 4, 4);
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, edge == 0 ? y : y + h + 1, w + 2, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                        column_.data());
    }
    // Left and right rings: the first and last columns.
    for (int edge = 0; edge < 2; ++edge) {
        const std::size_t at = edge == 0 ? 0 : row - 4;
        for (int r = 0; r < h; ++r) std::memcpy(column_.data() + std::size_t(r) * 4, rgba + std::size_t(r) * row + at, 4);
        glTexSubImage2D(GL_TEXTURE_2D, 0, edge == 0 ? x : x + w + 1, y + 1, 1, h, GL_RGBA, GL_UNSIGNED_BYTE,
                        column_.data());
    }
}

}  // namespace eng
