// Car::update on an assembled car standing on flat ground: a forward/release pedal cycle that keeps
// the ramp and the coasting step busy, and forward held at top speed.

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include "core/GameState.h"
#include "engine/Engine.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "vehicles/Car.h"

namespace {

void carUpdate(benchmark::State& state) {
    eng::HeadlessPlatform platform(eng::HeadlessPlatform::Options{});
    eng::Director::getInstance()->setOpenGLView(eng::GLView::create("bench"));
    resetGameGlobals();
    selectedCar = static_cast<int>(state.range(0));
    b2World world(b2Vec2(0.0f, -8.0f));
    b2BodyDef groundDef;
    b2EdgeShape edge;
    edge.SetTwoSided(b2Vec2(-1000.0f, 0.0f), b2Vec2(1000.0f, 0.0f));
    world.CreateBody(&groundDef)->CreateFixture(&edge, 0.0f);
    eng::RefPtr<eng::Node> layer(eng::Node::create());
    Car car;
    car.init(&world, layer.get(), eng::Vec2(400.0f, 120.0f));
    for (int i = 0; i < 60; ++i) {
        car.update(1.0f / 60);
        world.Step(1.0f / 60, 10, 10);
    }
    // Pedal cycle: forward for three frames (the ramp runs on each), then released (coasting
    // resets the motors), so every update does the full work of its branch.
    const bool cycle = state.range(1) == 0;
    car.accelerate(true);
    unsigned frame = 0;
    for (auto _ : state) {
        if (cycle) car.accelerate((frame++ & 3u) != 3u);
        car.update(1.0f / 60);
        benchmark::DoNotOptimize(car.lastPosition);
    }
    layer.reset();
    eng::Director::getInstance()->reset();
    eng::ReleasePool::drain();
}
BENCHMARK(carUpdate)->ArgsProduct({{1, 2}, {0, 1}})->ArgNames({"car", "held"});

}  // namespace

BENCHMARK_MAIN();
