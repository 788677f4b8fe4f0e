#include "course/ObstacleShapes.h"

#include "engine/base/Units.h"

namespace course {

namespace {
constexpr bool catalogueIsSound() {
    for (std::size_t i = 0; i < kObstacleOutlines.size(); ++i) {
        const ObstacleOutline& o = kObstacleOutlines[i];
        if (o.pointCount < 0 || o.pointCount > b2_maxPolygonVertices) return false;
        if (o.pointCount == 0 ? o.radius <= 0.0f : o.pointCount < 3) return false;
        for (std::size_t j = 0; j < i; ++j)
            if (kObstacleOutlines[j].picture == o.picture) return false;
    }
    return true;
}
static_assert(catalogueIsSound(), "every outline is a circle or a polygon of 3 to 8 points, one per picture");
}  // namespace

void makePolygonShape(const ObstacleOutline& outline, float s, b2PolygonShape& shape) {
    b2Vec2 points[b2_maxPolygonVertices];
    for (int i = 0; i < outline.pointCount; ++i)
        points[i].Set(eng::toMetres(s * outline.points[i][0]), eng::toMetres(s * outline.points[i][1]));
    shape.Set(points, outline.pointCount);
}

void makeCircleShape(const ObstacleOutline& outline, float s, b2CircleShape& shape) {
    shape.m_p.SetZero();
    shape.m_radius = eng::toMetres(s * outline.radius);
}

}  // namespace course
