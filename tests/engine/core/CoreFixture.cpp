/*
 * Gives engine tests a known starting state around the shared director. The pictures are written
 * once per process into a temporary folder whose path is kept in a static string; SetUp then
 * points the file lookup at that folder, so the suite setup must have run first. Before each test
 * the director, log and shown messages are emptied and a new view is installed. The helpers step
 * frames by hand and feed touches straight to the dispatcher.
 */
#include "CoreFixture.h"

#include <stb_image_write.h>

#include <cstdint>
#include <filesystem>

#include <unistd.h>

namespace coretest {

namespace {
std::string& assetDir() {
    static std::string dir;
    return dir;
}

// Each byte is 200, alpha included, so the picture is a flat, slightly transparent grey. The last
// argument to the writer is the row length in bytes, 400 for a 100 wide picture.
void writePng(const std::string& name, int w, int h) {
    std::vector<std::uint8_t> pixels(std::size_t(w) * std::size_t(h) * 4, 200);
    const std::string path = assetDir() + "/" + name;
    ASSERT_NE(stbi_write_png(path.c_str(), w, h, 4, pixels.data(), w * 4), 0) << path;
}

// Flips y, because tests count from the bottom and the view from the top: y = 100 becomes 668.
eng::Vec2 toView(eng::Vec2 screen) { return eng::Vec2(screen.x, kHeight - screen.y); }
}  // namespace

void CoreTest::SetUpTestSuite() {
    // GoogleTest calls this for each suite built on the fixture, and later suites reuse the
    // folder.
    if (!assetDir().empty()) return;
    namespace fs = std::filesystem;
    // The process id keeps test programs running at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("critterdrive-core-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    assetDir() = dir.string();
    writePng(kPic100x40, 100, 40);
    writePng(kPicPressed100x40, 100, 40);
    writePng(kPic60x60, 60, 60);
    writePng(kPic200x80, 200, 80);
    writePng(kStrip90x30, 90, 30);
}

void CoreTest::SetUp() {
    eng::setLogEcho(false);
    eng::setLogRecording(true);
    eng::AudioEngine::getInstance()->setRecording(true);
    director()->reset();
    eng::clearLogLines();
    eng::clearShownMessages();
    eng::setMessageBoxPresenter(nullptr);
    eng::FileUtils::getInstance()->setAssetRoot(assetDir());
    director()->setOpenGLView(new eng::GLView("test", eng::Size(kWidth, kHeight)));
    // The view above was made with `new`: its first reference goes to the pool like any create().
    director()->getOpenGLView()->autorelease();
}

void CoreTest::TearDown() {
    director()->reset();
    // Drained after the reset, so objects that only the pool still holds are destroyed before the
    // next test.
    eng::ReleasePool::drain();
}

void CoreTest::frames(int count, float dt) {
    for (int i = 0; i < count; ++i) director()->mainLoop(dt);
}

eng::Scene* CoreTest::runNewScene() {
    auto* scene = eng::Scene::create();
    director()->runWithScene(scene);
    return scene;
}

void CoreTest::touchDown(int id, eng::Vec2 at) { dispatcher()->handleTouchesBegin({id}, {toView(at)}); }
void CoreTest::touchMove(int id, eng::Vec2 at) { dispatcher()->handleTouchesMove({id}, {toView(at)}); }
void CoreTest::touchUp(int id, eng::Vec2 at) { dispatcher()->handleTouchesEnd({id}, {toView(at)}); }

void CoreTest::tap(eng::Vec2 at) {
    touchDown(0, at);
    touchUp(0, at);
}

std::vector<const eng::Node*> CoreTest::drawnNodes() {
    std::vector<const eng::Node*> nodes;
    // The queue can hold other kinds of command; those are skipped, and the quads keep their
    // drawing order.
    for (const auto& command : director()->getRenderQueue().commands())
        if (const auto* quad = std::get_if<eng::QuadCommand>(&command)) nodes.push_back(quad->node);
    return nodes;
}

}  // namespace coretest
