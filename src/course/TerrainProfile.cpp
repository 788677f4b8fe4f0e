/*
 * Builds the wavy hill of a course and the vertex arrays that draw it. generateKeyPoints has to
 * run first, because generateMeshes and roadSpanNear both read the key points it stores.
 * generateMeshes then turns each key point into one vertex pair per strip, and firstDrawnVertex
 * picks where in those arrays drawing begins for a given course position.
 */
#include "course/TerrainProfile.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace course {

namespace {
constexpr float kProfileStartX = -350.0f;
constexpr float kProfileBaseY = 350.0f;

// The road's top edge lies 5 points below the profile and the grass reaches 12 points down, so the
// strips overlap by 7 points and leave no gap.
constexpr float kRoadBelowProfile = 5.0f;
constexpr float kGrassBand = 12.0f;

/// A texture's size in pixels; 1 for a missing texture so the strips never divide by zero.
float pixelsWide(const eng::Texture2D* texture) {
    return texture && texture->getPixelsWide() > 0 ? float(texture->getPixelsWide()) : 1.0f;
}
float pixelsHigh(const eng::Texture2D* texture) {
    return texture && texture->getPixelsHigh() > 0 ? float(texture->getPixelsHigh()) : 1.0f;
}
// The sines of the profile's key-point numbers: the same for every course, and most of what
// laying out a course costs (twenty thousand sines of large angles), so they are worked out for
// the first race only.
const std::array<float, TerrainProfile::kKeyPointCount>& keyPointSines() {
    static const auto sines = [] {
        std::array<float, TerrainProfile::kKeyPointCount> out{};
        for (int i = 0; i < TerrainProfile::kKeyPointCount; ++i) out[std::size_t(i)] = std::sin(float(i));
        return out;
    }();
    return sines;
}
}  // namespace

void TerrainProfile::generateKeyPoints(float scaleX, float scaleY) {
    const int x0 = int(kProfileStartX * scaleX);
    const float baseY = kProfileBaseY * scaleY;
    const auto& sines = keyPointSines();
    for (int i = 0; i < kKeyPointCount; ++i) {
        const float fi = float(i);
        keyPoints_[i].x = float(x0 + kKeyPointSpacing * i);
        // The swing grows with the index, up to i / 20 points either side of baseY, and is not
        // scaled with the screen. At scale 1, sin(100) is about -0.506, so key point 100 lies near
        // 352.5.
        keyPoints_[i].y = baseY - (sines[std::size_t(i)] * 5.0f * fi) / 100.0f;
    }
}

void TerrainProfile::generateMeshes(const eng::Texture2D* groundTexture, const eng::Texture2D* grassTexture) {
    const float wGrass = pixelsWide(grassTexture);
    const float wRoad = pixelsWide(groundTexture);
    const float hRoad = pixelsHigh(groundTexture);
    for (int i = 0; i < kKeyPointCount; ++i) {
        const eng::Vec2 p = keyPoints_[i];
        // The lower vertex takes the even index and the upper one the odd index, in both strips.
        // Dividing x by the texture width advances the picture by one tile per width.
        grassVertices_[2 * i] = eng::Vec2(p.x, p.y - kGrassBand);
        grassTexCoords_[2 * i] = eng::Vec2(p.x / wGrass, 1.0f);
        grassVertices_[2 * i + 1] = p;
        grassTexCoords_[2 * i + 1] = eng::Vec2(p.x / wGrass, 0.0f);
    }
    for (int i = 0; i < kKeyPointCount; ++i) {
        const eng::Vec2 p = keyPoints_[i];
        groundVertices_[2 * i] = eng::Vec2(p.x, 0.0f);
        groundTexCoords_[2 * i] = eng::Vec2(p.x / wRoad, 0.0f);
        groundVertices_[2 * i + 1] = eng::Vec2(p.x, p.y - kRoadBelowProfile);
        groundTexCoords_[2 * i + 1] = eng::Vec2(p.x / wRoad, p.y / hRoad);
    }
}

void TerrainProfile::roadSpanNear(float x, float& low, float& high) const {
    const float fromFirst = (x - keyPoints_[0].x) / float(kKeyPointSpacing);
    // Takes the segment holding x plus one neighbour on each side, clamped at the ends. At scale
    // 1, x = 0 gives 3.5, so points 2 to 5 are compared.
    const int at = std::clamp(int(std::floor(fromFirst)), 0, kKeyPointCount - 1);
    low = high = keyPoints_[at].y;
    for (int i = std::max(at - 1, 0); i <= std::min(at + 2, kKeyPointCount - 1); ++i) {
        low = std::min(low, keyPoints_[i].y);
        high = std::max(high, keyPoints_[i].y);
    }
}

int TerrainProfile::firstDrawnVertex(float courseX) {
    // The sign is dropped because the course moves to negative x. Two vertices per 100 points turn
    // -1250 into vertex 25; clamping before the cast keeps large values in int range.
    const float first = 2.0f * std::fabs(courseX / float(kKeyPointSpacing));
    return int(std::clamp(first, 0.0f, float(kVertexCount - kDrawnVertexCount)));
}

}  // namespace course
