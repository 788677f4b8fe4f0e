// Building a course (construction, profile, meshes, first edges) and the per-frame edge window.
// Targets: a course in at most 2 ms, a frame's window rebuild in at most 20 us, and no heap
// allocation in the per-frame work (counted by the replaced global operator new).

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include "EngineScope.h"
#include "HeapCounter.h"
#include "core/GameState.h"
#include "course/TerrainLayer.h"
#include "engine/Engine.h"
#include "engine/platform/headless/HeadlessPlatform.h"

using testsupport::heapAllocations;

namespace {

/// A headless engine with a 1024 x 768 view, the jungle theme and the asset pack.
struct Engine : testsupport::EngineScope {
    Engine() { selectedTheme = 1; }
};

/// A course on `world` as the race builds it: profile, meshes and the first edges.
eng::RefPtr<TerrainLayer> buildCourse(b2World& world) {
    eng::RefPtr<TerrainLayer> course = TerrainLayer::create();
    course->initWorld(&world);
    course->generateXYPoints();
    course->generateMeshes();
    course->updatePhysics(0, 1024);
    return course;
}

void BM_BuildCourse(benchmark::State& state) {
    Engine engine;
    for (auto _ : state) {
        b2World world(b2Vec2(0.0f, -8.0f));
        eng::RefPtr<TerrainLayer> course = buildCourse(world);
        benchmark::DoNotOptimize(course->getGroundVertices()[777]);
        state.PauseTiming();
        course.reset();
        eng::ReleasePool::drain();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildCourse)->Unit(benchmark::kMicrosecond);

/// The course's own per-frame update while the camera scrolls it 3 points a frame; the world
/// step that follows each frame in a race runs outside the timing.
void BM_EdgeWindowFrame(benchmark::State& state) {
    Engine engine;
    b2World world(b2Vec2(0.0f, -8.0f));
    eng::RefPtr<TerrainLayer> course = buildCourse(world);
    const float dt = 1.0f / 60.0f;
    float x = 112.0f;
    for (int n = 0; n < 600; ++n) {
        course->setPositionX(x -= 3.0f);
        course->update(dt);
        world.Step(dt, 10, 10);
    }
    const long before = heapAllocations.load();
    long frames = 0;
    for (auto _ : state) {
        course->setPositionX(x -= 3.0f);
        course->update(dt);
        ++frames;
        state.PauseTiming();
        world.Step(dt, 10, 10);
        if (x < -1500000.0f) x = 112.0f;
        state.ResumeTiming();
    }
    state.counters["heap_allocs_per_frame"] = double(heapAllocations.load() - before) / double(frames);
}
BENCHMARK(BM_EdgeWindowFrame)->Unit(benchmark::kMicrosecond);

/// A race frame's course part and a world step with one wheel resting on the ground, for scale.
void BM_EdgeWindowFrameWithStep(benchmark::State& state) {
    Engine engine;
    b2World world(b2Vec2(0.0f, -8.0f));
    eng::RefPtr<TerrainLayer> course = buildCourse(world);
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(eng::toMetres(400.0f), eng::toMetres(370.0f));
    b2Body* wheel = world.CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = 0.5f;
    wheel->CreateFixture(&circle, 1.0f);
    const float dt = 1.0f / 60.0f;
    for (auto _ : state) {
        wheel->SetLinearVelocity(b2Vec2(8.0f, wheel->GetLinearVelocity().y));
        course->setPositionX(512.0f - eng::toPoints(wheel->GetPosition().x));
        course->update(dt);
        world.Step(dt, 10, 10);
        if (wheel->GetPosition().x > 2000.0f) wheel->SetTransform(b2Vec2(eng::toMetres(400.0f), eng::toMetres(370.0f)), 0);
    }
}
BENCHMARK(BM_EdgeWindowFrameWithStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
