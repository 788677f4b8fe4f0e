#include "engine/platform/sdl/GlOcclusion.h"

namespace eng {

bool OcclusionCuller::covered(const Box& box) const {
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

}  // namespace eng
