#pragma once
// A course built the way the race builds it, on a headless engine of a chosen size and theme.

#include <box2d/box2d.h>

#include <cstdint>

#include "EngineScope.h"
#include "core/GameState.h"
#include "course/TerrainLayer.h"

namespace coursetest {

/// Engine, world and course for one test; the course has its profile, meshes and set-up edges.
struct CourseFixture {
    explicit CourseFixture(eng::Size size = eng::Size(1024.0f, 768.0f), int theme = 1, std::uint64_t seed = 1)
        : scope(size, seed) {
        selectedTheme = theme;
        course = TerrainLayer::create();
        course->initWorld(&world);
        course->generateXYPoints();
        course->generateMeshes();
        course->updatePhysics(0, int(1024.0f * course->getLayoutScaleX()));
    }
    /// Puts the course in a running scene (one frame passes), so its actions and update run.
    void run() { scope.runNode(course.get()); }

    testsupport::EngineScope scope;
    b2World world{b2Vec2(0.0f, -8.0f)};
    eng::RefPtr<TerrainLayer> course;
};

/// Start key point of edge fixture `f` (its first vertex, back in points).
inline eng::Vec2 edgeStart(b2Fixture* f) {
    const auto* edge = static_cast<const b2EdgeShape*>(f->GetShape());
    return eng::Vec2(eng::toPoints(edge->m_vertex1.x), eng::toPoints(edge->m_vertex1.y));
}

}  // namespace coursetest
