#pragma once
// Atlas packing: shared GL textures ("pages") that pictures and labels are written into, so a
// screen of many small pictures draws from few textures. Each page has one filter setting; places
// are taken on shelves (pictures from the top down, labels from the bottom up, so a label never
// moves a picture's place) and counted until left; a page nobody holds a place on is packed afresh.
// A picture is written ringed by a copy of its edge texels, so linear filtering never reaches a
// neighbour. Pages are made as tall and wide as what is placed on them (see plan()) and deleted once
// nothing is placed on them, so the GPU holds about what the screens in use draw.

#include <cstdint>
#include <utility>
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
        int width = 0, height = 0;  // texels: as much as the places planned on it need, at most width() x height()
    };

    /// Sizes pages for a driver whose largest texture is `maxTextureSize` texels a side.
    void configure(int maxTextureSize);

    /// A place about to be asked for (the arguments of allocate()).
    struct Request {
        int pw = 0, ph = 0;
        TexFilter minFilter = TexFilter::Linear, magFilter = TexFilter::Linear;
        bool label = false;
    };
    /// Sizes the pages the next allocate() calls make: when exactly `requests` follow, in this
    /// order, each new page is made as tall as what lands on it, not a page's full height. Pages
    /// made past the plan are as tall as their first place needs (at least kMinPageRows).
    void plan(const std::vector<Request>& requests);
    /// Forgets what plan() worked out.
    void endPlan() { planned_.clear(); }
    /// Deletes the GL texture of every page holding no place: its slot is made again on need.
    void releaseEmpty();
    /// Hands over every page with its GL texture (the caller deletes them) and starts afresh.
    std::vector<Page> takeAll() { return std::exchange(pages_, {}); }
    /// Texel columns and rows of the largest page.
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

    /// Page slots (a released page has no name and no rows); texels held by live pages.
    std::size_t count() const { return pages_.size(); }
    std::size_t texels() const;
    const Page& operator[](std::size_t i) const { return pages_[i]; }

private:
    struct Planned {
        int height, width;
        TexFilter minFilter, magFilter;
    };
    /// The placing itself, on `pages`; a page it has to add is `newHeight` rows tall and at most
    /// `newWidth` columns wide (0: as the plan or the request says) and has no GL texture yet.
    bool take(std::vector<Page>& pages, int pw, int ph, TexFilter minFilter, TexFilter magFilter, bool label,
              int newHeight, int newWidth, int& pageIndex, int& x, int& y);
    /// The pages `requests` would make on top of the present ones, new pages at most `width` wide,
    /// and the texels they would hold.
    struct Layout {
        std::vector<Planned> planned;
        std::size_t texels = 0;
    };
    Layout layout(const std::vector<Request>& requests, int width);

    std::vector<Page> pages_;
    std::vector<Planned> planned_;
    int width_ = 2052, height_ = 4096;
    std::vector<std::uint8_t> column_;
};

}  // namespace eng
