// The real game in a desktop window on SDL's offscreen driver, driven by pushed SDL events as a
// player's window, keyboard and gamepad would: the menu letterboxed in a wide window, the pad's
// highlight on the main menu, A pressing PLAY, the triggers driving a race and B leaving it, the
// window's size and fullscreen state kept in the store for the next start, and windows of any shape:
// each new screen laid out for the window, the one on show letterboxed after a resize.

#include <gtest/gtest.h>
#include <SDL.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "GameHarness.h"
#include "app/AppDelegate.h"
#include "app/ScreenManager.h"
#include "core/GameState.h"
#include "engine/Engine.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "main/WindowMemory.h"
#include "race/RaceProbe.h"

namespace {

constexpr float kFrame = 1.0f / 30.0f;

SDL_Event padButton(Uint32 type, Uint8 button) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    e.cbutton.which = 7;
    e.cbutton.button = button;
    return e;
}

SDL_Event padAxis(Uint8 axis, Sint16 value) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = 7;
    e.caxis.axis = axis;
    e.caxis.value = value;
    return e;
}

SDL_Event key(Uint32 type, SDL_Keycode sym) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    e.key.keysym.sym = sym;
    return e;
}

struct Pixels {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    /// Pixels of `r` (window pixels, y up) within 24 of the colour.
    int count(const eng::Rect& r, eng::Color4B c) const {
        int n = 0;
        for (int y = std::max(0, int(r.getMinY())); y < std::min(height, int(r.getMaxY())); ++y)
            for (int x = std::max(0, int(r.getMinX())); x < std::min(width, int(r.getMaxX())); ++x) {
                const std::uint8_t* p = &rgba[(std::size_t(height - 1 - y) * std::size_t(width) + std::size_t(x)) * 4];
                n += std::abs(p[0] - c.r) <= 24 && std::abs(p[1] - c.g) <= 24 && std::abs(p[2] - c.b) <= 24;
            }
        return n;
    }
};

class DesktopWindow : public ::testing::Test {
protected:
    // Held for the whole run, so the GL driver SDL loads for each window stays loaded to the end of
    // the process, where the leak checker can still see what the driver holds.
    static void SetUpTestSuite() {
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        SDL_GL_LoadLibrary(nullptr);
    }
    void SetUp() override {
        eng::setLogEcho(false);
        resetGameGlobals();
        dataDir = testsupport::makeTempDir("critterdrive-desktop");
        eng::UserDefault::getInstance()->openAt(dataDir);
        std::filesystem::create_directories(CRITTERDRIVE_SCREENSHOT_DIR);
    }
    void TearDown() override {
        platform.reset();
        eng::Director::getInstance()->reset();
        eng::ReleasePool::drain();
        eng::UserDefault::getInstance()->resetInMemory();
        testsupport::removeTree(dataDir);
    }
    /// The game as the desktop entry starts it, in a wide window around its 1024 x 768 view.
    void open(eng::Size window) {
        eng::SdlPlatform::Options options;
        options.size = eng::Size(1024, 768);
        options.windowSize = window;
        options.offscreen = true;
        options.windowChanged = [](const eng::WindowPlacement& p) { rememberWindow(p.width, p.height, p.fullscreen); };
        platform = std::make_unique<eng::SdlPlatform>(options);
        ASSERT_TRUE(platform->launch(*critterdrive_app_init(nullptr, nullptr))) << platform->lastError();
    }
    /// The game as the desktop entry starts it: the view the window's size, following its shape.
    void openFollowing(eng::Size window) {
        eng::SdlPlatform::Options options;
        options.size = window;
        options.offscreen = true;
        options.followWindowShape = true;
        options.windowChanged = [](const eng::WindowPlacement& p) { rememberWindow(p.width, p.height, p.fullscreen); };
        platform = std::make_unique<eng::SdlPlatform>(options);
        ASSERT_TRUE(platform->launch(*critterdrive_app_init(nullptr, nullptr))) << platform->lastError();
    }
    void seconds(double s) {
        for (int i = 0; i < int(s / kFrame + 0.5); ++i) ASSERT_TRUE(platform->frame(kFrame));
    }
    void push(SDL_Event e) { SDL_PushEvent(&e); }
    void tapPad(Uint8 button) {
        push(padButton(SDL_CONTROLLERBUTTONDOWN, button));
        seconds(2 * kFrame);
        push(padButton(SDL_CONTROLLERBUTTONUP, button));
        seconds(2 * kFrame);
    }
    Pixels shot(const char* name) {
        Pixels p;
        EXPECT_TRUE(platform->readPixels(p.rgba, p.width, p.height));
        std::string error;
        EXPECT_TRUE(platform->saveScreenshot(std::string(CRITTERDRIVE_SCREENSHOT_DIR) + "/" + name, &error)) << error;
        return p;
    }
    static std::string scene() {
        auto* running = eng::Director::getInstance()->getRunningScene();
        return running ? running->getName() : "";
    }

    std::string dataDir;
    std::unique_ptr<eng::SdlPlatform> platform;
};

}  // namespace

TEST_F(DesktopWindow, TheMenuLetterboxesAndAPadHighlightsPressesAndDrivesWithoutAMouse) {
    open(eng::Size(1280, 720));
    seconds(6.0);
    ASSERT_EQ(scene(), "Splash");
    // 1024 x 768 in 1280 x 720: scale 0.9375, the view 960 wide from x = 160.
    Pixels menu = shot("desktop-letterbox.png");
    ASSERT_EQ(menu.width, 1280);
    const eng::Color4B black{0, 0, 0, 255};
    EXPECT_EQ(menu.count(eng::Rect(0, 0, 158, 720), black), 158 * 720) << "left bar";
    EXPECT_EQ(menu.count(eng::Rect(1122, 0, 158, 720), black), 158 * 720) << "right bar";
    EXPECT_LT(menu.count(eng::Rect(162, 0, 956, 720), black), 956 * 720 / 4) << "the menu fills the box";

    // PLAY: design (528, 93), 260 x 120 -> window (655, 87), about 244 x 113.
    const eng::Rect aroundPlay(655 - 140, 87 - 75, 280, 150);
    const eng::Color4B outline = eng::FocusRing::kOutlineColor;
    const int before = menu.count(aroundPlay, outline);
    tapPad(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    const Pixels lit = shot("desktop-highlight.png");
    EXPECT_GT(lit.count(aroundPlay, outline), before + 1500) << "the highlight frames PLAY";

    SDL_Event mouse;
    std::memset(&mouse, 0, sizeof mouse);
    mouse.type = SDL_MOUSEBUTTONDOWN;
    mouse.button.button = SDL_BUTTON_LEFT;
    mouse.button.x = mouse.button.y = 5;  // in the bar: the menu feels nothing
    push(mouse);
    mouse.type = SDL_MOUSEBUTTONUP;
    push(mouse);
    seconds(2 * kFrame);
    EXPECT_EQ(shot("desktop-mouse.png").count(aroundPlay, outline), before) << "the mouse took over: no highlight";

    tapPad(SDL_CONTROLLER_BUTTON_DPAD_UP);  // shows it again where it was
    tapPad(SDL_CONTROLLER_BUTTON_A);
    seconds(1.5);
    EXPECT_EQ(scene(), "ChooseTheme");

    selectedTheme = 1;
    selectedCar = 1;
    LevelNumber = 1;
    ScreenManager::onRace();
    seconds(3.0);
    ASSERT_EQ(scene(), "HelloWorld");
    const float startX = probeRunningRace().carX;
    push(padAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000));
    seconds(2.0);
    EXPECT_EQ(moveState, MoveState::Forward) << "the right trigger is the forward pedal";
    EXPECT_GT(probeRunningRace().carX, startX + 2.0f);
    push(padAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0));
    push(padButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_LEFT));
    seconds(2 * kFrame);
    EXPECT_EQ(moveState, MoveState::Backward) << "D-pad left is the back pedal";
    push(padButton(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_DPAD_LEFT));
    tapPad(SDL_CONTROLLER_BUTTON_B);
    seconds(1.5);
    EXPECT_EQ(scene(), "ChooseLevel") << "B is the back key";
}

TEST_F(DesktopWindow, TheWindowsSizeAndFullscreenAreKeptForTheNextStart) {
    open(eng::Size(1024, 768));
    seconds(kFrame);
    SDL_SetWindowSize(platform->window(), 1100, 700);
    seconds(kFrame);
    push(key(SDL_KEYDOWN, SDLK_F11));
    push(key(SDL_KEYUP, SDLK_F11));
    seconds(kFrame);
    ASSERT_TRUE(platform->isFullscreen());
    RememberedWindow kept = rememberedWindow();
    EXPECT_EQ(kept.size, eng::Size(1100, 700));
    EXPECT_TRUE(kept.fullscreen);

    push(key(SDL_KEYDOWN, SDLK_F11));
    push(key(SDL_KEYUP, SDLK_F11));
    seconds(kFrame);
    EXPECT_FALSE(rememberedWindow().fullscreen);
    SDL_SetWindowSize(platform->window(), 200, 150);  // too small to lay the game out: not kept
    seconds(kFrame);
    EXPECT_EQ(rememberedWindow().size, eng::Size(1100, 700));
    EXPECT_EQ(stored::WindowWidth.get(), 1100);
}

TEST_F(DesktopWindow, EachNewScreenIsLaidOutForTheWindowsShapeAndTheOneOnShowIsLetterboxed) {
    // Started at several shapes, the first screen is laid out for the window.
    for (eng::Size start : {eng::Size(2340, 1080), eng::Size(800, 480), eng::Size(1000, 1000)}) {
        SCOPED_TRACE(testing::Message() << start.width << "x" << start.height);
        openFollowing(start);
        seconds(kFrame);
        EXPECT_EQ(eng::Director::getInstance()->getVisibleSize(), start);
        const Pixels first = shot("desktop-start.png");
        EXPECT_EQ(first.width, int(start.width));
        EXPECT_LT(first.count(eng::Rect(0, 0, 4, start.height), {0, 0, 0, 255}), int(start.height)) << "no bar";
        platform.reset();
        eng::Director::getInstance()->reset();
    }

    openFollowing(eng::Size(1024, 768));
    seconds(5.0);
    SDL_SetWindowSize(platform->window(), 1600, 720);
    seconds(kFrame);
    EXPECT_EQ(eng::Director::getInstance()->getVisibleSize(), eng::Size(1024, 768)) << "the menu on show keeps its layout";
    const Pixels boxed = shot("desktop-resized-menu.png");
    EXPECT_EQ(boxed.count(eng::Rect(0, 0, 300, 720), {0, 0, 0, 255}), 300 * 720) << "letterboxed meanwhile";
    ScreenManager::onChooseTheme();
    seconds(1.0);
    EXPECT_EQ(eng::Director::getInstance()->getVisibleSize(), eng::Size(1600, 720));
    const Pixels next = shot("desktop-resized-next.png");
    EXPECT_LT(next.count(eng::Rect(0, 0, 300, 720), {0, 0, 0, 255}), 300 * 720 / 10) << "the next screen fills it";
    EXPECT_EQ(rememberedWindow().size, eng::Size(1600, 720));

    // Fullscreen (Alt+Enter here, F11 above) and back: the screens follow, the window size kept is
    // the window's own.
    SDL_Event altEnter = key(SDL_KEYDOWN, SDLK_RETURN);
    altEnter.key.keysym.mod = KMOD_LALT;
    push(altEnter);
    altEnter.type = SDL_KEYUP;
    push(altEnter);
    seconds(kFrame);
    ASSERT_TRUE(platform->isFullscreen());
    int w = 0, h = 0;
    SDL_GetWindowSize(platform->window(), &w, &h);
    ScreenManager::onChooseCar();
    seconds(1.0);
    EXPECT_EQ(eng::Director::getInstance()->getVisibleSize(), eng::Size(float(w), float(h)));
    push(key(SDL_KEYDOWN, SDLK_F11));
    push(key(SDL_KEYUP, SDLK_F11));
    seconds(3 * kFrame);
    EXPECT_FALSE(platform->isFullscreen());
    const RememberedWindow kept = rememberedWindow();
    EXPECT_EQ(kept.size, eng::Size(1600, 720));
    EXPECT_FALSE(kept.fullscreen);
    SDL_GetWindowSize(platform->window(), &w, &h);
    EXPECT_EQ(eng::Size(float(w), float(h)), eng::Size(1600, 720));
}
