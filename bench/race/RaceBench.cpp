// Race timings on the headless backend at 1024x768.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "RaceTestSupport.h"
#include "core/GameState.h"
#include "course/TerrainLayer.h"

using namespace racetest;
using testsupport::GameHarness;
using Clock = std::chrono::steady_clock;

namespace {
double microseconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::micro>(to - from).count();
}

double percentile(std::vector<double> samples, double p) {
    if (samples.empty()) return 0;
    std::sort(samples.begin(), samples.end());
    const auto at = std::size_t(p * double(samples.size() - 1) + 0.5);
    return samples[std::min(at, samples.size() - 1)];
}
// The figures of frames beside those of the world step each of them ran (the race's own
// timer around its step call): median and p99 of both, and their quotients.
void reportFrameAgainstStep(benchmark::State& state, const std::vector<double>& frames,
                            const std::vector<double>& steps) {
    const double frameMedian = percentile(frames, 0.5), frameP99 = percentile(frames, 0.99);
    const double stepMedian = percentile(steps, 0.5), stepP99 = percentile(steps, 0.99);
    state.counters["frame_median_us"] = frameMedian;
    state.counters["frame_p99_us"] = frameP99;
    state.counters["step_median_us"] = stepMedian;
    state.counters["step_p99_us"] = stepP99;
    state.counters["frame_per_step"] = stepMedian > 0 ? frameMedian / stepMedian : 0;
    state.counters["frame_per_step_p99"] = stepP99 > 0 ? frameP99 / stepP99 : 0;
}
}  // namespace

// One whole headless frame of a race mid-course with the forward pedal held: the director's tick
// (course edge window, race logic, world step, camera, HUD and controls, and the engine's drawing
// into the render list), set against the world step inside each of those frames.
static void BM_RaceFrameMidCourse(benchmark::State& state) {
    GameHarness game;
    HelloWorld* race = startRace(game, 1, 1, 9);
    game.down(0, kForwardX, kPedalY);
    holdPedal(game, kForwardX, 60 * 15);
    const float startX = race->getCar()->getBody()->GetPosition().x;

    std::vector<double> frames, steps;
    frames.reserve(std::size_t(state.max_iterations));
    steps.reserve(std::size_t(state.max_iterations));
    int i = 0;
    for (auto _ : state) {
        game.move(0, kForwardX + float(++i % 2), kPedalY);
        const auto t0 = Clock::now();
        game.frames(1);
        frames.push_back(microseconds(t0, Clock::now()));
        steps.push_back(race->getLastStepMicros());
    }
    const float endX = race->getCar()->getBody()->GetPosition().x;
    game.up(0);
    reportFrameAgainstStep(state, frames, steps);
    state.counters["car_from_m"] = startX;
    state.counters["car_to_m"] = endX;
    state.counters["bodies"] = race->getWorld()->GetBodyCount();
}
BENCHMARK(BM_RaceFrameMidCourse)->Iterations(3000)->Unit(benchmark::kMicrosecond);

// The race's own per-frame work mid-course, without the engine's drawing: the course's edge
// window, then the race frame loop (scenery, flag, coins, obstacles, contacts, sprites, car,
// world step, buttons, camera), set against the world step inside each of those frames.
// Where the frame goes: the edge window's rebuild (30 fixtures destroyed and made again every
// frame), the part of the step that finds the pairs of those new fixtures (Box2D's own profile,
// in whole microseconds: the step less its collide, solve and time-of-impact phases), the rest
// of the step, and the race's own code. The last quotient sets the frame without the rebuild's two costs against the
// step without its share: what the race's own code adds to a step that finds no new pairs.
static void BM_RaceLogicAndPhysicsMidCourse(benchmark::State& state) {
    GameHarness game;
    HelloWorld* race = startRace(game, 1, 1, 9);
    game.down(0, kForwardX, kPedalY);
    holdPedal(game, kForwardX, 60 * 15);
    TerrainLayer* course = race->getCourse();
    constexpr float dt = 1.0f / 60;
    const auto reserve = std::size_t(state.max_iterations);
    std::vector<double> frames, steps, edges, pairs, own;
    for (auto* v : {&frames, &steps, &edges, &pairs, &own}) v->reserve(reserve);
    for (auto _ : state) {
        const auto t0 = Clock::now();
        course->update(dt);
        const auto t1 = Clock::now();
        race->update(dt);
        const double frame = microseconds(t0, Clock::now());
        const b2Profile& profile = race->getWorld()->GetProfile();
        const double pairFinding =
            1000.0 * std::max(0.0f, profile.step - profile.collide - profile.solve - profile.solveTOI);
        frames.push_back(frame);
        steps.push_back(race->getLastStepMicros());
        edges.push_back(microseconds(t0, t1));
        pairs.push_back(pairFinding);
        own.push_back(frame - edges.back() - steps.back());
    }
    game.up(0);
    reportFrameAgainstStep(state, frames, steps);
    const double edgesMedian = percentile(edges, 0.5), pairsMedian = percentile(pairs, 0.5);
    state.counters["edges_median_us"] = edgesMedian;
    state.counters["step_new_pairs_median_us"] = pairsMedian;
    state.counters["race_code_median_us"] = percentile(own, 0.5);
    const double stepWithoutPairs = percentile(steps, 0.5) - pairsMedian;
    state.counters["frame_per_step_without_rebuild"] =
        stepWithoutPairs > 0 ? (percentile(frames, 0.5) - edgesMedian - pairsMedian) / stepWithoutPairs : 0;
    state.counters["car_to_m"] = race->getCar()->getBody()->GetPosition().x;
}
BENCHMARK(BM_RaceLogicAndPhysicsMidCourse)->Iterations(3000)->Unit(benchmark::kMicrosecond);

// Building a race layer and its scene from nothing (the teardown is timed separately).
static void BM_RaceSetUp(benchmark::State& state) {
    GameHarness game;
    selectedTheme = 1;
    selectedCar = 1;
    LevelNumber = 1;
    std::vector<double> builds, teardowns;
    for (auto _ : state) {
        endFlagStaus = false;
        const auto t0 = Clock::now();
        eng::Scene* scene = HelloWorld::createScene();
        const auto t1 = Clock::now();
        if (scene->getChildrenCount() != 1) state.SkipWithError("the race layer was not built");
        eng::ReleasePool::drain();
        builds.push_back(microseconds(t0, t1));
        teardowns.push_back(microseconds(t1, Clock::now()));
    }
    state.counters["setup_median_ms"] = percentile(builds, 0.5) / 1000;
    state.counters["setup_max_ms"] = percentile(builds, 1.0) / 1000;
    state.counters["teardown_median_ms"] = percentile(teardowns, 0.5) / 1000;
}
BENCHMARK(BM_RaceSetUp)->Iterations(50)->Unit(benchmark::kMillisecond);

// A level-1 race with car 1, forward held from the start to the flag, on the headless backend.
static void BM_Level1RaceHeldForward(benchmark::State& state) {
    double gameSeconds = 0, wallSeconds = 0;
    bool reached = true;
    for (auto _ : state) {
        GameHarness game;
        startRace(game, 1, 1, 1);
        game.down(0, kForwardX, kPedalY);
        int frames = 0;
        const auto t0 = Clock::now();
        for (; frames < 60 * 180 && levelClear == 0; ++frames) holdPedal(game, kForwardX, 1);
        wallSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
        gameSeconds += frames / 60.0;
        reached = reached && levelClear == 1;
        game.up(0);
    }
    state.counters["game_s"] = gameSeconds / double(state.iterations());
    state.counters["times_real_time"] = wallSeconds > 0 ? gameSeconds / wallSeconds : 0;
    state.counters["flag_reached"] = reached ? 1 : 0;
}
BENCHMARK(BM_Level1RaceHeldForward)->Iterations(3)->Unit(benchmark::kMillisecond);

// Frames of an ice race mid-course right after its largest spawn (six snowballs, each on its
// own body), and right after the tenth such spawn. Each iteration spawns ahead of the car and
// times the 120 frames that follow while the balls fall and roll. `wholeFrame` times the
// director's whole tick (the balls freeze after 1 s, as in play); otherwise only the course's
// edge window and the race frame loop run, the freezes never do, and all balls stay dynamic:
// the dearer case.
static void raceFramesAfterObstacleSpawns(benchmark::State& state, bool wholeFrame) {
    GameHarness game;
    HelloWorld* race = startRace(game, 7, 1, 9);
    game.down(0, kForwardX, kPedalY);
    holdPedal(game, kForwardX, 60 * 15);
    TerrainLayer* course = race->getCourse();
    constexpr float dt = 1.0f / 60;
    std::vector<eng::Sprite*> spawned;
    std::vector<double> afterFirst, afterTenth;
    int spawns = 0;
    int wiggle = 0;
    for (auto _ : state) {
        const b2Vec2 car = race->getCar()->getBody()->GetPosition();
        course->initObstaclesVariant(race->getWorld(), race->getCar()->lastPosition,
                                     eng::Vec2(car.x * 32.0f, car.y * 32.0f + 100.0f), spawned, 4, 1);
        ++spawns;
        std::vector<double>* samples = spawns == 1 ? &afterFirst : spawns == 10 ? &afterTenth : nullptr;
        for (int f = 0; f < 120; ++f) {
            if (wholeFrame) game.move(0, kForwardX + float(++wiggle % 2), kPedalY);
            const auto t0 = Clock::now();
            if (wholeFrame) {
                game.frames(1);
            } else {
                course->update(dt);
                race->update(dt);
            }
            if (samples) samples->push_back(microseconds(t0, Clock::now()));
        }
    }
    game.up(0);
    state.counters["after_1_median_us"] = percentile(afterFirst, 0.5);
    state.counters["after_1_p99_us"] = percentile(afterFirst, 0.99);
    state.counters["after_10_median_us"] = percentile(afterTenth, 0.5);
    state.counters["after_10_p99_us"] = percentile(afterTenth, 0.99);
    state.counters["bodies"] = race->getWorld()->GetBodyCount();
}
static void BM_RaceFrameAfterObstacleSpawns(benchmark::State& state) { raceFramesAfterObstacleSpawns(state, true); }
BENCHMARK(BM_RaceFrameAfterObstacleSpawns)->Iterations(10)->Unit(benchmark::kMillisecond);
static void BM_RaceLogicAfterObstacleSpawns(benchmark::State& state) { raceFramesAfterObstacleSpawns(state, false); }
BENCHMARK(BM_RaceLogicAfterObstacleSpawns)->Iterations(10)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
