/*
 * Turns catalogue outlines into Box2D shapes, scaling design points and converting them to metres.
 * The catalogue is checked at compile time; the scaled result is checked at run time, because a
 * small scale can collapse a sound outline.
 */
#include "course/ObstacleShapes.h"

#include "engine/base/Units.h"

namespace course {

namespace {
constexpr bool catalogueIsSound() {
    for (std::size_t i = 0; i < kObstacleOutlines.size(); ++i) {
        const ObstacleOutline& o = kObstacleOutlines[i];
        if (o.pointCount < 0 || o.pointCount > b2_maxPolygonVertices) return false;
        if (o.pointCount == 0 ? o.radius <= 0.0f : o.pointCount < 3) return false;
        // Lookup by picture returns the first match, so a second row for the same picture could
        // never be reached.
        for (std::size_t j = 0; j < i; ++j)
            if (kObstacleOutlines[j].picture == o.picture) return false;
    }
    return true;
}
static_assert(catalogueIsSound(), "every outline is a circle or a polygon of 3 to 8 points, one per picture");
}  // namespace

namespace {
int scaledPoints(const ObstacleOutline& outline, float s, b2Vec2 (&points)[b2_maxPolygonVertices]) {
    for (int i = 0; i < outline.pointCount; ++i)
        points[i].Set(eng::toMetres(s * outline.points[i][0]), eng::toMetres(s * outline.points[i][1]));
    return outline.pointCount;
}
}  // namespace

bool isBuildablePolygon(const b2Vec2* points, int count) {
    // The count is checked first because kept has room for only b2_maxPolygonVertices points.
    if (count < 3 || count > b2_maxPolygonVertices) return false;
    // The welding rule of b2PolygonShape::Set.
    const float weld = (0.5f * b2_linearSlop) * (0.5f * b2_linearSlop);
    b2Vec2 kept[b2_maxPolygonVertices];
    int n = 0;
    for (int i = 0; i < count; ++i) {
        bool unique = true;
        for (int j = 0; j < n && unique; ++j) unique = b2DistanceSquared(points[i], kept[j]) >= weld;
        if (unique) kept[n++] = points[i];
    }
    // The hull's area is at least that of its largest triangle; Set asserts on a near-zero area.
    float largest = 0.0f;
    // Tries every triple of kept points; half the cross product of two sides is a triangle's area.
    // Points on one line give 0 and are refused.
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            for (int k = j + 1; k < n; ++k)
                largest = b2Max(largest, 0.5f * b2Abs(b2Cross(kept[j] - kept[i], kept[k] - kept[i])));
    return n >= 3 && largest > 100.0f * b2_epsilon;
}

bool isBuildableOutline(const ObstacleOutline& outline, float s) {
    if (outline.isCircle()) return eng::toMetres(s * outline.radius) > 0.0f;
    b2Vec2 points[b2_maxPolygonVertices];
    // The call to scaledPoints fills the array before isBuildablePolygon runs, as arguments are
    // evaluated first. A scale of 0 puts all points in one place, so one is kept and the answer is
    // false.
    return isBuildablePolygon(points, scaledPoints(outline, s, points));
}

bool makePolygonShape(const ObstacleOutline& outline, float s, b2PolygonShape& shape) {
    b2Vec2 points[b2_maxPolygonVertices];
    const int count = scaledPoints(outline, s, points);
    // This has to come before Set, which asserts on degenerate input instead of reporting it.
    if (!isBuildablePolygon(points, count)) return false;
    shape.Set(points, count);
    return true;
}

// The radius is not checked here; isBuildableOutline tells whether it is positive.
void makeCircleShape(const ObstacleOutline& outline, float s, b2CircleShape& shape) {
    shape.m_p.SetZero();
    shape.m_radius = eng::toMetres(s * outline.radius);
}

}  // namespace course
