#pragma once
// Atlas packing: shared GL textures ("pages") that pictures and labels are written into, so a
// screen of many small pictures draws from few textures. Each page has one filter setting; places
// are taken on shelves (pictures from the top down, labels from the bottom up, so a label never
// moves a picture's place) and counted until left; a page nobody holds a place on is packed afresh.
// A picture is written ringed by a copy of its edge texels, so linear filtering never reaches a
// neighbour.

#include <cstdint>
#include <vector>

#include "engine/media/Texture.h"

namespace eng {

class AtlasPages {
public:
    AtlasPages() = default;
    ~AtlasPages();
    AtlasPages(const AtlasPages&) = delete;
    AtlasPages& operator=(const AtlasPages&) = delete;

    struct Shelf {
        int y = 0, height = 0, x = 0;
    };
    struct Page {
        unsigned name = 0;
        TexFilter minFilter = TexFilter::Linear, magFilter = TexFilter::Linear;
        std::vector<Shelf> shelves;       // pictures, from the top down
        std::vector<Shelf> labelShelves;  // labels, from the bottom up
        int live = 0;    // places taken here and not left
        int height = 0;  // texel rows (the width is width() for every page)
    };

    /// Sizes pages for a driver whose largest texture is `maxTextureSize` texels a side.
    void configure(int maxTextureSize);
    /// Texel columns of every page, and rows of a full-height page.
    int width() const { return width_; }
    int height() const { return height_; }

    /// A place of pw x ph texels (ring included) for a picture or a label on a page with these
    /// filters, on a new page when none has room, counted on its page until left; false when it
    /// is larger than a page. The GL texture bound may change.
    bool allocate(int pw, int ph, TexFilter minFilter, TexFilter magFilter, bool label, int& pageIndex, int& x,
                  int& y);
    /// Gives back a place taken on `pageIndex`.
    void leave(int pageIndex) { --pages_[std::size_t(pageIndex)].live; }
    /// Texture coordinates of a w x h picture or label written (ringed) at (x, y) of the page.
    void uv(int pageIndex, int x, int y, int w, int h, float& u0, float& v0, float& us, float& vs) const;
    /// Writes a w x h picture, ringed by a copy of its edge texels, at (x, y) of the page.
    void upload(int pageIndex, int x, int y, const std::uint8_t* rgba, int w, int h);

    std::size_t count() const { return pages_.size(); }
    const Page& operator[](std::size_t i) const { return pages_[i]; }

private:
    std::vector<Page> pages_;
    int width_ = 2048, height_ = 4096;
    std::vector<std::uint8_t> scratch_;
};

}  // namespace eng
