// The desktop window as a window: any size letterboxes the view (drawing and pointer alike),
// F11 and Alt+Enter toggle fullscreen, the windowed size and fullscreen state are reported for
// keeping, and game controllers (pushed SDL events and a virtual pad plugged in and out) arrive
// as the engine's pad buttons.

#include <gtest/gtest.h>
#include <SDL.h>

#include <cstring>
#include <string>
#include <vector>

#include "SdlFixtures.h"
#include "engine/Engine.h"
#include "engine/platform/sdl/Letterbox.h"
#include "engine/platform/sdl/SdlPlatform.h"

using namespace eng;
using sdltest::isColor;

namespace {

constexpr Color4B kRed{220, 30, 30, 255};
constexpr Color4B kBlack{0, 0, 0, 255};
constexpr float kFrame = 1.0f / 60.0f;

/// A view filled with red; records touches (y up), key releases and pad buttons.
class WindowApp : public Application {
public:
    std::vector<Vec2> touches;
    std::vector<KeyCode> keys;
    std::vector<std::string> pad;
    bool claimPad = true;

    // Builds the one scene these tests look at. The red.png it loads must already lie in the asset
    // root, so start() writes that picture, at the view's own size, before it launches the
    // platform. The fill then covers the view, and whatever is not red in a frame lies outside it.
    bool applicationDidFinishLaunching() override {
        Director* director = Director::getInstance();
        director->setOpenGLView(GLView::create("Window"));
        Scene* scene = Scene::create();
        Sprite* fill = Sprite::create("red.png");
        // Anchored at its corner, the sprite sits with that corner on the scene's origin and
        // covers the view. Anchored in its middle, three quarters of it would hang outside.
        fill->setAnchorPoint(Vec2());
        scene->addChild(fill);
        auto* touch = EventListenerTouchOneByOne::create();
        touch->onTouchBegan = [this](Touch* t, Event*) {
            touches.push_back(t->getLocation());
            // The press is already recorded and nothing after it matters here, so the touch is
            // declined.
            return false;
        };
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, scene);
        auto* keyboard = EventListenerKeyboard::create();
        keyboard->onKeyReleased = [this](KeyCode k, Event*) { keys.push_back(k); };
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keyboard, scene);
        auto* listener = EventListenerPad::create();
        listener->onPadPressed = [this](PadButton b, Event*) {
            // Presses and releases go into one list as text, so a test compares their order as
            // well as their number. down() and up() build the same strings for the expected side.
            pad.push_back("down " + std::to_string(int(b)));
            return claimPad;
        };
        listener->onPadReleased = [this](PadButton b, Event*) { pad.push_back("up " + std::to_string(int(b))); };
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, scene);
        director->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

std::string down(PadButton b) { return "down " + std::to_string(int(b)); }
std::string up(PadButton b) { return "up " + std::to_string(int(b)); }

// SDL copies the event into its queue, so the local may go out of scope at once. A test has to run
// frames() before it looks for the effect.
void push(SDL_Event e) { SDL_PushEvent(&e); }

// The whole union is zeroed first, so that fields left alone, such as the window id and the repeat
// count, read as 0 and not as stack garbage. A test for Alt+Enter marks the Enter event itself
// with KMOD_LALT, since each SDL key event carries its own modifiers.
SDL_Event key(Uint32 type, SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    return e;
}

SDL_Event click(Uint32 type, int x, int y) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event padButton(Uint32 type, int which, Uint8 button) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    e.cbutton.which = which;
    e.cbutton.button = button;
    e.cbutton.state = type == SDL_CONTROLLERBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

// Stick values run from -32768 to 32767, negative meaning left or up; triggers rest at 0 and rise
// to 32767.
SDL_Event padAxis(int which, Uint8 axis, Sint16 value) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = which;
    e.caxis.axis = axis;
    e.caxis.value = value;
    return e;
}

class SdlWindowTest : public ::testing::Test {
protected:
    // Writes the red picture, launches the app on an offscreen window and runs one frame, so that
    // a test begins with the scene running. `view` is the game's size, `window` the desktop
    // window's.
    void start(Size view, Size window = Size(), bool fullscreen = false) {
        assets.solidPng("red.png", int(view.width), int(view.height), kRed);
        SdlPlatform::Options options;
        options.size = view;
        options.windowSize = window;
        options.fullscreen = fullscreen;
        options.offscreen = true;
        options.assetRoot = assets.root();
        // Reports are appended, so placements.back() is the state last handed over for keeping.
        options.windowChanged = [this](const WindowPlacement& p) { placements.push_back(p); };
        platform = std::make_unique<SdlPlatform>(options);
        ASSERT_TRUE(platform->launch(app)) << platform->lastError();
        frames(1);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(platform->frame(kFrame));
    }
    // Uses EXPECT because gtest's ASSERT macros return without a value and cannot stand in a
    // function that returns one.
    sdltest::Frame frame() {
        sdltest::Frame f;
        EXPECT_TRUE(platform->readPixels(f.rgba, f.width, f.height));
        return f;
    }
    // Members die in reverse order, so placements would go before platform, which still holds a
    // callback that appends to it. Dropping the platform here ends it while the app, the assets
    // and the list are all alive.
    void TearDown() override { platform.reset(); }

    sdltest::TempAssets assets;
    WindowApp app;
    std::unique_ptr<SdlPlatform> platform;
    std::vector<WindowPlacement> placements;
};

}  // namespace

TEST(Letterbox, FitsTheViewWholeAndCentredAndMapsWindowPointsBack) {
    struct Case {
        Size view;
        float w, h;
        Letterbox box;
        Vec2 windowPoint, viewPoint;
    };
    // For 400x300 in 800x400 the scale is the smaller of 800/400 and 400/300, so 4/3. The view
    // becomes 1600/3 wide and the spare 800/3 is split into two bars of 800/6. View points count y
    // from the top here: in 400x600, window y 160 less the 150 bar gives 10. A point in a bar is
    // not clamped: (0 - 133.33) / (4/3) = -100.
    const Case cases[] = {
        {{400, 300}, 400, 300, {0, 0, 400, 300, 1}, {10, 20}, {10, 20}},
        {{400, 300}, 800, 400, {800.0f / 6, 0, 1600.0f / 3, 400, 4.0f / 3}, {400, 200}, {200, 150}},
        {{400, 300}, 400, 600, {0, 150, 400, 300, 1}, {200, 160}, {200, 10}},
        {{400, 300}, 1600, 1200, {0, 0, 1600, 1200, 4}, {1600, 1200}, {400, 300}},  // a HiDPI surface
        {{400, 300}, 800, 400, {800.0f / 6, 0, 1600.0f / 3, 400, 4.0f / 3}, {0, 0}, {-100, 0}},  // in a bar
    };
    for (const Case& c : cases) {
        const Letterbox box = fitLetterbox(c.view, c.w, c.h);
        EXPECT_FLOAT_EQ(box.x, c.box.x) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(box.y, c.box.y) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(box.width, c.box.width) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(box.height, c.box.height) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(box.scale, c.box.scale) << c.w << "x" << c.h;
        const Vec2 p = windowToView(c.windowPoint, Size(c.w, c.h), c.view);
        EXPECT_NEAR(p.x, c.viewPoint.x, 1e-3) << c.w << "x" << c.h;
        EXPECT_NEAR(p.y, c.viewPoint.y, 1e-3) << c.w << "x" << c.h;
    }
}

// SDL's offscreen driver keeps the drawing surface it opened with when the window is resized, so
// the pictures are checked in windows opened at each shape and the resize itself through the
// pointer and what is reported for keeping.
TEST_F(SdlWindowTest, AWindowOfAnotherShapeLetterboxesTheViewWithBlackBars) {
    start(Size(400, 300), Size(800, 400));
    EXPECT_EQ(Director::getInstance()->getVisibleSize(), Size(400, 300)) << "the game keeps its size";
    sdltest::Frame f = frame();
    ASSERT_EQ(f.width, 800);
    ASSERT_EQ(f.height, 400);
    // The view spans x from 133.3 to 666.7, so 60 and 740 lie well inside the bars, while 140 and
    // 660 lie just inside the picture.
    EXPECT_TRUE(isColor(f.at(60, 200), kBlack)) << "left bar";
    EXPECT_TRUE(isColor(f.at(740, 200), kBlack)) << "right bar";
    EXPECT_TRUE(isColor(f.at(140, 5), kRed));
    EXPECT_TRUE(isColor(f.at(660, 395), kRed));
    // The picture is 533.33 pixels wide, so its edge columns may or may not count as red. The
    // tolerance of 400 is one column of the window's height.
    EXPECT_NEAR(f.count(Rect(0, 0, 800, 400), kRed), 533 * 400, 400) << "the view's shape, not stretched";

    // start() builds the new platform before its assignment would destroy the old one, so the
    // first has to be gone already.
    platform.reset();
    start(Size(400, 300), Size(400, 600));
    f = frame();
    EXPECT_TRUE(isColor(f.at(200, 100), kBlack)) << "bottom bar";
    EXPECT_TRUE(isColor(f.at(200, 500), kBlack)) << "top bar";
    EXPECT_TRUE(isColor(f.at(200, 300), kRed));
    // At scale 1 with bars of 150 the picture lies on whole pixels, so the count can be exact.
    EXPECT_EQ(f.count(Rect(0, 0, 400, 600), kRed), 400 * 300);
}

TEST_F(SdlWindowTest, AResizedWindowIsReportedAndClicksMapThroughTheLetterbox) {
    start(Size(400, 300));
    SDL_SetWindowSize(platform->window(), 800, 400);
    frames(1);
    ASSERT_FALSE(placements.empty()) << "the new size is reported for keeping";
    EXPECT_EQ(placements.back(), (WindowPlacement{800, 400, false}));
    EXPECT_EQ(Director::getInstance()->getVisibleSize(), Size(400, 300));

    // The window's middle is the view's middle. For (140, 10), x is (140 - 133.33) / (4/3) = 5,
    // and y is 10 / (4/3) = 7.5 from the top, which the app sees y up as 300 - 7.5 = 292.5.
    push(click(SDL_MOUSEBUTTONDOWN, 400, 200));
    push(click(SDL_MOUSEBUTTONUP, 400, 200));
    push(click(SDL_MOUSEBUTTONDOWN, 140, 10));
    push(click(SDL_MOUSEBUTTONUP, 140, 10));
    frames(1);
    ASSERT_EQ(app.touches.size(), 2u);
    EXPECT_NEAR(app.touches[0].x, 200, 1e-3);
    EXPECT_NEAR(app.touches[0].y, 150, 1e-3);
    EXPECT_NEAR(app.touches[1].x, 5, 1e-3);
    EXPECT_NEAR(app.touches[1].y, 292.5, 1e-3);
}

TEST_F(SdlWindowTest, F11AndAltEnterToggleFullscreenWithoutTheGameHearingTheKeys) {
    start(Size(400, 300), Size(640, 360));
    EXPECT_EQ(platform->windowPlacement(), (WindowPlacement{640, 360, false}));
    push(key(SDL_KEYDOWN, SDLK_F11));
    push(key(SDL_KEYUP, SDLK_F11));
    frames(1);
    EXPECT_TRUE(platform->isFullscreen());
    ASSERT_FALSE(placements.empty());
    EXPECT_EQ(placements.back(), (WindowPlacement{640, 360, true})) << "the windowed size is kept while fullscreen";

    push(key(SDL_KEYDOWN, SDLK_LALT, KMOD_LALT));
    push(key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT));
    push(key(SDL_KEYUP, SDLK_RETURN, KMOD_LALT));
    push(key(SDL_KEYUP, SDLK_LALT));
    frames(1);
    EXPECT_FALSE(platform->isFullscreen());
    EXPECT_EQ(placements.back(), (WindowPlacement{640, 360, false}));
    EXPECT_TRUE(app.keys.empty()) << "the toggle keys are the window's, and the Alt let go after it is no back key";

    push(key(SDL_KEYDOWN, SDLK_RETURN));
    push(key(SDL_KEYUP, SDLK_RETURN));
    frames(1);
    EXPECT_FALSE(platform->isFullscreen()) << "Enter alone is no toggle";
    EXPECT_TRUE(app.keys.empty()) << "nor the back key";
}

TEST_F(SdlWindowTest, AWindowRememberedFullscreenOpensFullscreen) {
    start(Size(400, 300), Size(500, 400), true);
    EXPECT_TRUE(platform->isFullscreen());
    // The size reported is the one to go back to when fullscreen ends, not the size of the screen.
    EXPECT_EQ(platform->windowPlacement(), (WindowPlacement{500, 400, true}));
}

TEST_F(SdlWindowTest, ControllerButtonsSticksAndTriggersArriveAsPadButtonsOncePerHold) {
    start(Size(400, 300));
    // An instance id that belongs to no opened controller; the events are pushed by hand, so
    // nothing has to be plugged in.
    const int pad = 42;
    push(padButton(SDL_CONTROLLERBUTTONDOWN, pad, SDL_CONTROLLER_BUTTON_A));
    push(padButton(SDL_CONTROLLERBUTTONUP, pad, SDL_CONTROLLER_BUTTON_A));
    push(padAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 20000));
    push(padAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 12000));  // between the marks: still held
    push(padAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 3000));
    // Stick and D-pad both stand for Left. The stick presses it, the D-pad adds nothing, the
    // stick's return to 0 releases nothing because the D-pad still holds it, and the D-pad's
    // release gives the single up.
    push(padAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, -30000));
    push(padButton(SDL_CONTROLLERBUTTONDOWN, pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT));  // the same button again
    push(padAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 0));
    push(padButton(SDL_CONTROLLERBUTTONUP, pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT));
    // Up and B are left held on purpose, for the removal below to let go of.
    push(padAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, -30000));
    push(padButton(SDL_CONTROLLERBUTTONDOWN, pad, SDL_CONTROLLER_BUTTON_B));
    frames(1);
    const std::vector<std::string> expected = {down(PadButton::A),   up(PadButton::A),   down(PadButton::RightTrigger),
                                               up(PadButton::RightTrigger), down(PadButton::Left), up(PadButton::Left),
                                               down(PadButton::Up),  down(PadButton::B)};
    EXPECT_EQ(app.pad, expected);

    app.pad.clear();
    SDL_Event removed;
    std::memset(&removed, 0, sizeof removed);
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    removed.cdevice.which = pad;
    push(removed);
    frames(1);
    // The expected releases come as B and then Up, which is not the order in which the two were
    // pressed.
    EXPECT_EQ(app.pad, (std::vector<std::string>{up(PadButton::B), up(PadButton::Up)}))
        << "a pad pulled out lets go of what it held";
}

TEST_F(SdlWindowTest, APadPluggedInWhileTheGamePlaysIsOpenedHeardAndLetGoWhenUnplugged) {
    // SDL drops pad input while no window of the game has the keyboard focus, and nothing gives an
    // offscreen window the focus.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    start(Size(400, 300));
    // The result is a device index, which SDL_JoystickOpen and the detach call take, and not the
    // instance id that events carry.
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                 SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    frames(2);
    EXPECT_EQ(platform->gamepad().openCount(), 1);
    // Opening a joystick that is already open gives the same one with its reference count raised,
    // so the test's handle and the platform's act on one device. The test closes its own before
    // detaching.
    SDL_Joystick* joystick = SDL_JoystickOpen(device);
    ASSERT_NE(joystick, nullptr);
    ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1), 0) << SDL_GetError();
    frames(2);
    EXPECT_EQ(app.pad, std::vector<std::string>{down(PadButton::Right)});
    SDL_JoystickClose(joystick);
    SDL_JoystickDetachVirtual(device);
    frames(2);
    EXPECT_EQ(platform->gamepad().openCount(), 0);
    EXPECT_EQ(app.pad, (std::vector<std::string>{down(PadButton::Right), up(PadButton::Right)}));
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, nullptr);
}
