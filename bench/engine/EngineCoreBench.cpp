// One headless frame (scene change check, schedules, actions, drawing into the render queue,
// release pool) of a scene with 500 sprites, 20 of them running actions. Target: 50 µs.

#include <benchmark/benchmark.h>
#include <stb_image_write.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/Engine.h"

namespace {

constexpr int kSprites = 500;
constexpr int kMoving = 20;

// Writes four small PNG files into a temporary directory and returns its path, which becomes the
// asset root. The process id in the name keeps benchmarks running at the same time apart.
std::string writePictures() {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("critterdrive-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // 64 x 64 pixels of 4 bytes make 16384 bytes; all are 180, alpha included, so the pictures are
    // partly transparent.
    std::vector<std::uint8_t> pixels(64 * 64 * 4, 180);
    for (const char* name : {"a.png", "b.png", "c.png", "d.png"})
        stbi_write_png((dir / name).c_str(), 64, 64, 4, pixels.data(), 64 * 4);
    return dir.string();
}

void BM_HeadlessFrame(benchmark::State& state) {
    eng::setLogEcho(false);
    auto* director = eng::Director::getInstance();
    director->reset();
    eng::FileUtils::getInstance()->setAssetRoot(writePictures());
    director->setOpenGLView(eng::GLView::create("bench"));
    // A fixed seed, set before any position is drawn, keeps the scattered layout repeatable
    // between runs.
    eng::randomSeed(1);

    eng::Scene* scene = eng::Scene::create();
    eng::Layer* layer = eng::Layer::create();
    scene->addChild(layer);
    const char* pictures[] = {"a.png", "b.png", "c.png", "d.png"};
    // Picture, rotation and order cycle with different periods: sprite 5 gets b.png, rotation 50
    // and order 2.
    for (int i = 0; i < kSprites; ++i) {
        eng::Sprite* sprite = eng::Sprite::create(pictures[i % 4]);
        sprite->setPosition(eng::randomFloat(0, 1024), eng::randomFloat(0, 768));
        sprite->setRotation(float(i % 7) * 10.0f);
        layer->addChild(sprite, i % 3);
        // One round lasts 1 + 0.5 + 1 + 0.5 = 3 seconds and undoes its own move and scaling, so
        // repeating it causes no drift.
        if (i < kMoving)
            sprite->runAction(eng::RepeatForever::create(eng::Sequence::create(
                eng::MoveBy::create(1.0f, {40, 0}), eng::ScaleTo::create(0.5f, 1.5f), eng::MoveBy::create(1.0f, {-40, 0}),
                eng::ScaleTo::create(0.5f, 1.0f))));
    }
    director->runWithScene(scene);
    // An untimed first frame keeps the start of the scene out of the measurement.
    director->mainLoop(1.0f / 60.0f);

    for (auto _ : state) {
        director->mainLoop(1.0f / 60.0f);
        benchmark::DoNotOptimize(director->getRenderQueue().size());
    }
    state.counters["quads"] = double(director->getRenderQueue().size());
    director->reset();
}
BENCHMARK(BM_HeadlessFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
