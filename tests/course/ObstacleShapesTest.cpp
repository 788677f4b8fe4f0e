// Obstacle outlines turned into physics shapes.

#include <gtest/gtest.h>

#include <algorithm>

#include "course/ObstacleShapes.h"
#include "engine/base/Units.h"

namespace {

using course::kObstacleOutlines;
using course::ObstacleOutline;

// Box2D's hull keeps input points unchanged but may drop some, so the vertex count can be below
// pointCount, though not below three. Exact comparison works because dividing by 32, a power of
// two, adds no rounding to the scaled value.
TEST(ObstacleShapes, PolygonsAreHullsOfTheScaledPointsInSinglePrecision) {
    for (const float s : {1.0f, 0.9375f, 0.625f, 1.875f}) {
        for (const ObstacleOutline& outline : kObstacleOutlines) {
            if (outline.isCircle()) continue;
            SCOPED_TRACE(testing::Message() << outline.picture << " at " << s);
            b2PolygonShape shape;
            course::makePolygonShape(outline, s, shape);
            ASSERT_GE(shape.m_count, 3);
            ASSERT_LE(shape.m_count, outline.pointCount);
            for (int v = 0; v < shape.m_count; ++v) {
                // The hull reorders its vertices, so each is searched for among the first
                // pointCount points instead of being matched by index.
                const bool listed = std::any_of(outline.points.begin(), outline.points.begin() + outline.pointCount,
                                                [&](const std::array<float, 2>& p) {
                                                    return shape.m_vertices[v] ==
                                                           b2Vec2((s * p[0]) / 32.0f, (s * p[1]) / 32.0f);
                                                });
                EXPECT_TRUE(listed) << "vertex " << v;
            }
        }
    }
}

// Box2D merges points closer than half its linear slop, 0.0025 m. At scale 1e-4 even an outline
// 141.5 points wide shrinks to about 0.00044 m, so fewer than three distinct points remain. The
// check has to come before the shape is set, since Box2D asserts on such input.
TEST(ObstacleShapes, CollapsedScalesAreRefusedInsteadOfAbortingInBox2D) {
    for (const ObstacleOutline& outline : kObstacleOutlines) {
        SCOPED_TRACE(outline.picture);
        for (const float s : {0.0f, 1e-4f, -0.0f}) {
            EXPECT_EQ(course::isBuildableOutline(outline, s), outline.isCircle() && s > 0) << s;  // tiny circles are sound
            if (!outline.isCircle()) {
                b2PolygonShape shape;
                EXPECT_FALSE(course::makePolygonShape(outline, s, shape));
                // A refused outline leaves the fresh shape without vertices.
                EXPECT_EQ(shape.m_count, 0);
            }
        }
        for (const float s : {0.1f, 1.0f, 3.0f}) EXPECT_TRUE(course::isBuildableOutline(outline, s)) << s;
    }
    // Four distinct points on one line enclose no area.
    const b2Vec2 line[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    EXPECT_FALSE(course::isBuildablePolygon(line, 4));
    // The first three points lie within 0.0015 m of one another and merge into one, leaving two.
    const b2Vec2 welded[] = {{0, 0}, {0.001f, 0}, {0, 0.001f}, {1, 1}};
    EXPECT_FALSE(course::isBuildablePolygon(welded, 4));
    const b2Vec2 triangle[] = {{0, 0}, {1, 0}, {0, 1}};
    EXPECT_TRUE(course::isBuildablePolygon(triangle, 3));
}

TEST(ObstacleShapes, CirclesScaleTheirRadiusAboutTheBodyOrigin) {
    int circles = 0;
    for (const ObstacleOutline& outline : kObstacleOutlines) {
        if (!outline.isCircle()) continue;
        ++circles;
        b2CircleShape shape;
        // A centre away from the origin shows that makeCircleShape resets it.
        shape.m_p.Set(3, 3);
        course::makeCircleShape(outline, 0.9375f, shape);
        EXPECT_EQ(shape.m_radius, eng::toMetres(0.9375f * outline.radius)) << outline.picture;
        EXPECT_EQ(shape.m_p, b2Vec2(0, 0));
    }
    EXPECT_EQ(circles, 8);
    b2CircleShape snowball;
    course::makeCircleShape(*course::findObstacleOutline("snowball-icon.png"), 0.9375f, snowball);
    // A radius of 33 points gives 33 * 0.9375 / 32 = 0.9668 m.
    EXPECT_NEAR(snowball.m_radius, 0.9668f, 1e-4f);
}

TEST(ObstacleShapes, NotableOutlines) {
    b2PolygonShape wedge;
    // The lookup result is dereferenced unchecked, so the name has to be in the outline table; an
    // unknown name yields null, as the last check shows.
    course::makePolygonShape(*course::findObstacleOutline("rock2.png"), 1.0f, wedge);
    EXPECT_EQ(wedge.m_count, 6);  // every point is on the hull: a wedge with cut corners, not a box
    const b2Vec2 longSideStart(-22.0f / 32, -22.5f / 32), longSideEnd(21.0f / 32, 21.5f / 32);
    for (int v = 0; v < wedge.m_count; ++v) {
        // The long side runs left to right, so a positive cross product would put a vertex above
        // it. Zero, give or take rounding, means on the line.
        const b2Vec2 along = longSideEnd - longSideStart;
        const b2Vec2 to = wedge.m_vertices[v] - longSideStart;
        EXPECT_LE(b2Cross(along, to), 1e-6f) << "vertex " << v << " lies above the long side";
    }

    b2PolygonShape widest;
    course::makePolygonShape(*course::findObstacleOutline("desert_rock3.png"), 1.0f, widest);
    b2AABB box;
    widest.ComputeAABB(&box, b2Transform(b2Vec2(0, 0), b2Rot(0)), 0);
    // ComputeAABB widens the box by the polygon radius on each side, so both margins are taken
    // off: 141.5 / 32 is about 4.42 m.
    EXPECT_NEAR(box.upperBound.x - box.lowerBound.x - 2 * b2_polygonRadius, 4.42f, 0.005f);
    // Compares the raw points of each polygon, confirming that none is wider than the 141.5 points
    // measured above.
    for (const ObstacleOutline& outline : kObstacleOutlines) {
        if (outline.isCircle()) continue;
        float minX = 1e9f, maxX = -1e9f;
        for (int i = 0; i < outline.pointCount; ++i) {
            minX = std::min(minX, outline.points[i][0]);
            maxX = std::max(maxX, outline.points[i][0]);
        }
        EXPECT_LE(maxX - minX, 141.5f + 1e-3f) << outline.picture;
    }
    EXPECT_EQ(course::findObstacleOutline("no_such_rock.png"), nullptr);
}

}  // namespace
