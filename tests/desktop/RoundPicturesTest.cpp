// Round pictures stay round on screens of every common shape: the sun of the main menu's and the
// selection screens' pictures, the coin of the race's coin counter and a car's wheel,
// measured on the frames the game draws (SDL's offscreen driver), each as wide as it is tall.

#include <gtest/gtest.h>
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "app/AppDelegate.h"
#include "app/ScreenManager.h"
#include "core/GameState.h"
#include "engine/Engine.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "race/HelloWorld.h"
#include "vehicles/Car.h"

namespace {

constexpr float kFrame = 1.0f / 30.0f;

struct Frame {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // rows from the top, as a picture file holds them
    /// The pixel at (x, y), y up from the bottom row as the game's points go.
    const std::uint8_t* at(int x, int y) const {
        return &rgba[(std::size_t(height - 1 - y) * std::size_t(width) + std::size_t(x)) * 4];
    }
};

using Colour = std::function<bool(const std::uint8_t*)>;

/// Width and height of the 4-connected patch of `colour` around `seed` (frame pixels, y up).
struct Extent {
    int width = 0, height = 0, pixels = 0;
};
Extent patchAround(const Frame& f, int sx, int sy, const Colour& colour) {
    Extent e;
    if (sx < 0 || sy < 0 || sx >= f.width || sy >= f.height || !colour(f.at(sx, sy))) return e;
    std::vector<bool> seen(std::size_t(f.width) * std::size_t(f.height));
    std::vector<std::pair<int, int>> todo{{sx, sy}};
    seen[std::size_t(sy) * std::size_t(f.width) + std::size_t(sx)] = true;
    int x0 = sx, x1 = sx, y0 = sy, y1 = sy;
    while (!todo.empty()) {
        auto [x, y] = todo.back();
        todo.pop_back();
        ++e.pixels;
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        for (auto [nx, ny] : {std::pair{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}}) {
            if (nx < 0 || ny < 0 || nx >= f.width || ny >= f.height) continue;
            const std::size_t i = std::size_t(ny) * std::size_t(f.width) + std::size_t(nx);
            if (seen[i] || !colour(f.at(nx, ny))) continue;
            seen[i] = true;
            todo.push_back({nx, ny});
        }
    }
    e.width = x1 - x0 + 1;
    e.height = y1 - y0 + 1;
    return e;
}

/// The largest patch of `colour` whose seed lies in the box (frame pixels, y up).
Extent largestPatch(const Frame& f, int left, int bottom, int right, int top, const Colour& colour) {
    Extent best;
    const int step = std::max(2, f.width / 200);
    for (int y = std::max(0, bottom); y < std::min(f.height, top); y += step)
        for (int x = std::max(0, left); x < std::min(f.width, right); x += step) {
            if (!colour(f.at(x, y))) continue;
            const Extent e = patchAround(f, x, y, colour);
            if (e.pixels > best.pixels) best = e;
        }
    return best;
}

// The suns: pale to deep yellow discs, set apart from sky, clouds, sand and the glow around them.
const Colour kSun = [](const std::uint8_t* p) { return p[0] >= 245 && p[1] >= 215 && p[2] >= 70 && p[2] <= 200; };
// A coin's deep gold rim, apart from its paler face, the sand and the sun.
const Colour kRim = [](const std::uint8_t* p) { return p[0] >= 215 && p[1] >= 140 && p[1] <= 205 && p[2] <= 75; };
// A tyre's near black, apart from the dark red of a car's outline.
const Colour kTyre = [](const std::uint8_t* p) {
    return p[0] <= 75 && p[1] <= 75 && p[2] <= 80 && std::abs(int(p[0]) - int(p[2])) <= 20;
};

void expectRound(const Extent& e, int atLeast, const std::string& what) {
    SCOPED_TRACE(what);
    ASSERT_GE(std::min(e.width, e.height), atLeast) << "found nothing of the size looked for";
    ::testing::Test::RecordProperty(what, std::to_string(e.width) + "x" + std::to_string(e.height));
    const double ratio = double(e.width) / double(e.height);
    EXPECT_NEAR(ratio, 1.0, 0.05) << e.width << " x " << e.height << " pixels";
}

class RoundPictures : public ::testing::TestWithParam<eng::Size> {
protected:
    static void SetUpTestSuite() {
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        SDL_GL_LoadLibrary(nullptr);
    }
    void SetUp() override {
        eng::setLogEcho(false);
        resetGameGlobals();
        dataDir = testsupport::makeTempDir("critterdrive-round");
        eng::UserDefault::getInstance()->openAt(dataDir);
        eng::SdlPlatform::Options options;
        options.size = GetParam();
        options.windowSize = GetParam();
        options.offscreen = true;
        platform = std::make_unique<eng::SdlPlatform>(options);
        ASSERT_TRUE(platform->launch(*critterdrive_app_init(nullptr, nullptr))) << platform->lastError();
    }
    void TearDown() override {
        platform.reset();
        eng::Director::getInstance()->reset();
        eng::ReleasePool::drain();
        eng::UserDefault::getInstance()->resetInMemory();
        testsupport::removeTree(dataDir);
    }
    void seconds(double s) {
        for (int i = 0; i < int(s / kFrame + 0.5); ++i) ASSERT_TRUE(platform->frame(kFrame));
    }
    Frame frame() {
        Frame f;
        EXPECT_TRUE(platform->readPixels(f.rgba, f.width, f.height));
        return f;
    }
    /// A sprite's centre in frame pixels (y up); the window is the view's size.
    static std::pair<int, int> pixelOf(const eng::Node* node) {
        const eng::Vec2 p = node->getParent()->convertToWorldSpace(node->getPosition());
        return {int(p.x), int(p.y)};
    }

    std::string dataDir;
    std::unique_ptr<eng::SdlPlatform> platform;
};

}  // namespace

TEST_P(RoundPictures, SunsCoinsAndWheelsAreAsWideAsTheyAreTall) {
    const int W = int(GetParam().width), H = int(GetParam().height);
    const int small = H / 40;
    seconds(5.0);
    expectRound(largestPatch(frame(), 0, H / 2, W / 3, H, kSun), small, "the main menu's sun");

    ScreenManager::onChooseTheme();
    seconds(3.0);
    expectRound(largestPatch(frame(), 0, H / 2, W / 3, H, kSun), small, "the selection screens' sun");

    selectedTheme = 3;
    selectedCar = 1;
    LevelNumber = 1;
    ScreenManager::onRace();
    seconds(3.0);
    const Frame race = frame();
    expectRound(largestPatch(race, W * 3 / 4, H * 3 / 4, W, H, kRim), small, "the coin of the race's coin counter");

    HelloWorld* run = nullptr;
    for (eng::Node* child : eng::Director::getInstance()->getRunningScene()->getChildren())
        if (auto* found = dynamic_cast<HelloWorld*>(child)) run = found;
    ASSERT_NE(run, nullptr);
    const auto [wx, wy] = pixelOf(run->getCar()->rearWheelSprite);
    expectRound(largestPatch(race, wx - small, wy - small, wx + small, wy + small, kTyre), H / 60, "the rear wheel's tyre");
}

INSTANTIATE_TEST_SUITE_P(ScreenShapes, RoundPictures,
                         ::testing::Values(eng::Size(2340, 1080), eng::Size(1920, 1080), eng::Size(1280, 800),
                                           eng::Size(1024, 768), eng::Size(800, 480), eng::Size(2732, 2048)),
                         [](const auto& info) {
                             return std::to_string(int(info.param.width)) + "x" + std::to_string(int(info.param.height));
                         });
