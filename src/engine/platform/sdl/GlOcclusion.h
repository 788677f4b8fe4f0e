#pragma once
// Occlusion culling for a depth-ordered frame: the opaque upright quads seen so far, nearest
// first, and whether a box is hidden whole behind them. A quad hidden whole is left out of the
// frame; one partly hidden is drawn and the depth test turns away what lies behind.

#include <algorithm>
#include <utility>
#include <vector>

namespace eng {

class OcclusionCuller {
public:
    /// An axis-aligned box in points.
    struct Box {
        float x0, y0, x1, y1;
    };

    /// The box around a quad's four corners (anything with members x and y).
    template <class Corner>
    static Box boundsOf(const Corner* quad) {
        Box b{quad[0].x, quad[0].y, quad[0].x, quad[0].y};
        for (int i = 1; i < 4; ++i) {
            b.x0 = std::min(b.x0, quad[i].x);
            b.y0 = std::min(b.y0, quad[i].y);
            b.x1 = std::max(b.x1, quad[i].x);
            b.y1 = std::max(b.y1, quad[i].y);
        }
        return b;
    }
    /// Whether the quad's corners lie on an axis-aligned rectangle (so its box is what it covers).
    template <class Corner>
    static bool upright(const Corner* quad) {
        return quad[0].y == quad[1].y && quad[2].y == quad[3].y && quad[0].x == quad[3].x && quad[1].x == quad[2].x;
    }

    /// Starts a frame whose view is `viewWidth` x `viewHeight` points, with no occluders.
    void begin(float viewWidth, float viewHeight) {
        viewWidth_ = viewWidth;
        viewHeight_ = viewHeight;
        occluders_.clear();
    }
    /// Adds an opaque box nearer than any later one asked about.
    void add(const Box& box) { occluders_.push_back(box); }
    /// Whether the part of `box` on the view lies inside the union of the occluders added.
    bool covered(const Box& box) const;

private:
    float viewWidth_ = 0.0f, viewHeight_ = 0.0f;
    std::vector<Box> occluders_;
    mutable std::vector<float> slabEdges_;
    mutable std::vector<std::pair<float, float>> slabSpans_;
};

}  // namespace eng
