#pragma once
// The hill under a course: its key points and the two strips drawn from them (the road, the
// grass band on top). Positions are course points.

#include "engine/Engine.h"

namespace course {

/// Key points, strip vertices and texture coordinates of one course. Filled once per race.
class TerrainProfile {
public:
    /// Number of hill key points.
    static constexpr int kKeyPointCount = 20000;
    /// Vertices in each strip array (two per key point).
    static constexpr int kVertexCount = 2 * kKeyPointCount;
    /// Vertices drawn per strip each frame.
    static constexpr int kDrawnVertexCount = 163;
    /// Course points between neighbouring key points.
    static constexpr int kKeyPointSpacing = 100;

    /// Fills the key points for the layout factors of the screen.
    void generateKeyPoints(float scaleX, float scaleY);
    /// Fills both strips from the key points; texture sizes set the coordinates (null counts as 1 pixel).
    void generateMeshes(const eng::Texture2D* groundTexture, const eng::Texture2D* grassTexture);
    /// Lowest and highest road height (points) of the key points around course x (points).
    void roadSpanNear(float x, float& low, float& high) const;
    /// The first vertex the strips draw from for a course x position (clamped so 163 vertices fit).
    static int firstDrawnVertex(float courseX);

    /// Key point `i` (0 .. 19999).
    const eng::Vec2& keyPoint(int i) const { return keyPoints_[i]; }
    const eng::Vec2* groundVertices() const { return groundVertices_; }
    const eng::Vec2* groundTexCoords() const { return groundTexCoords_; }
    const eng::Vec2* grassVertices() const { return grassVertices_; }
    const eng::Vec2* grassTexCoords() const { return grassTexCoords_; }

private:
    eng::Vec2 keyPoints_[kKeyPointCount];
    eng::Vec2 groundVertices_[kVertexCount];
    eng::Vec2 groundTexCoords_[kVertexCount];
    eng::Vec2 grassVertices_[kVertexCount];
    eng::Vec2 grassTexCoords_[kVertexCount];
};

}  // namespace course
