// A timing run, not an assertion: cold start to the first drawn frame and frames per second for
// a 300-sprite, 10-picture, two-strip scene at 1024 x 768 on the offscreen driver.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "SdlFixtures.h"
#include "engine/Engine.h"
#include "engine/platform/sdl/SdlPlatform.h"

using namespace eng;

namespace {

// Builds a busy scene and times it on an offscreen platform, printing the figures rather than
// judging them. The test writes ten small pictures, then launches the application, whose start-up
// callback fills the scene from those files, so they have to exist before the launch. One frame
// runs first and supplies the cold-start time; 300 more are then timed by the wall clock. Only a
// failed launch or frame fails the run.
class BusyScene : public Application {
public:
    std::vector<Vec2> vertices, texCoords;
    bool applicationDidFinishLaunching() override {
        Director* director = Director::getInstance();
        director->setOpenGLView(GLView::create("Car Game"));
        Scene* scene = Scene::create();
        for (int i = 0; i < 300; ++i) {
            // Integer division gives thirty sprites in a row the same picture: 0 to 29 use p0.png
            // and 270 to 299 use p9.png, matching the ten files the test writes.
            Sprite* s = Sprite::create("p" + std::to_string(i / 30) + ".png");
            s->setPosition(Vec2(float((i * 37) % 1000), float((i * 53) % 760)));
            s->setRotation(float(i % 7) * 10.0f);
            scene->addChild(s);
        }
        vertices.resize(163);
        texCoords.resize(163);
        for (int i = 0; i < 163; ++i) {
            // Even points lie on y = 0 and odd ones at y = 200, sharing an x in pairs. The last
            // index, 162, gives 81 * 12.6 = 1020.6, so the strip spans nearly the whole 1024
            // width.
            vertices[std::size_t(i)] = Vec2(float(i / 2) * 12.6f, i % 2 ? 200.0f : 0.0f);
            texCoords[std::size_t(i)] = Vec2(float(i / 2) * 0.2f, i % 2 ? 0.0f : 1.0f);
        }
        for (const char* picture : {"p0.png", "p1.png"}) {
            Texture2D* texture = director->getTextureCache()->addImage(picture);
            scene->addChild(createAndInit<sdltest::StripNode>(texture, vertices, texCoords, 0, 163));
        }
        director->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

}  // namespace

TEST(SdlTiming, PrintsColdStartAndFramesPerSecondForABusyScene) {
    sdltest::TempAssets assets;
    for (int i = 0; i < 10; ++i)
        assets.solidPng("p" + std::to_string(i) + ".png", 64, 64,
                        Color4B{std::uint8_t(i * 25), std::uint8_t(255 - i * 25), 128, 200});
    BusyScene app;
    SdlPlatform::Options options;
    options.offscreen = true;
    options.assetRoot = assets.root();
    SdlPlatform platform(options);
    ASSERT_TRUE(platform.launch(app)) << platform.lastError();
    // Run before the clock starts, so that first-frame work stays out of the frame rate.
    ASSERT_TRUE(platform.frame(1.0f / 60.0f));
    const double coldStart = platform.firstFrameSeconds();

    const int frames = 300;
    const auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) ASSERT_TRUE(platform.frame(1.0f / 60.0f));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const double fps = frames / seconds;

    std::printf("[timing] cold start to first frame %.1f ms; %.0f frames/s at 1024x768; %d draw calls a frame\n",
                coldStart * 1000.0, fps, platform.lastFrameDrawCalls());
    RecordProperty("cold_start_ms", std::to_string(int(coldStart * 1000.0)));
    RecordProperty("frames_per_second", std::to_string(int(fps)));
    RecordProperty("draw_calls", std::to_string(platform.lastFrameDrawCalls()));
}
