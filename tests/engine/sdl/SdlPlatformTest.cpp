// The window backend driven through real SDL events on the offscreen video driver: the window
// and context, mouse and keyboard as the game's fingers and keys, the message-box overlay, and
// the paced frame loop with background, foreground and close.

#include <gtest/gtest.h>
#include <SDL.h>
#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "SdlFixtures.h"
#include "engine/Engine.h"
#include "engine/platform/sdl/MessageBoxOverlay.h"
#include "engine/platform/sdl/SdlPlatform.h"

using namespace eng;
using sdltest::isColor;

namespace {

// Queues synthetic SDL events for a real SdlPlatform and compares what reaches the game's
// listeners with exact expected lists. The push helpers only fill SDL's event queue; nothing
// happens until the platform runs a frame, so a test pushes, calls frames and then reads the
// records. ProbeApp plays the game: its scene, built during launch, logs touches, key releases and
// frame times. The fixture's start launches it and runs one frame, so whatever launch reads, such
// as the context attributes or the font file, must be set up before that call.
struct TouchRecord {
    Event::Kind kind;
    int id;
    // In view points with y up, as Touch::getLocation reports them, while the mouse helpers take
    // window points with y down.
    Vec2 at;
    bool operator==(const TouchRecord& o) const { return kind == o.kind && id == o.id && at == o.at; }
};

// GoogleTest finds this operator through the argument's namespace and prints records with it when
// a comparison fails, instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const TouchRecord& r) {
    return os << "{kind " << int(r.kind) << ", id " << r.id << ", (" << r.at.x << ", " << r.at.y << ")}";
}

class ClockNode : public Node {
public:
    // Must be set before the node's first update, because calling an empty std::function throws.
    std::function<void(float)> tick;
    void onEnter() override {
        Node::onEnter();
        scheduleUpdate();
    }
    void update(float dt) override { tick(dt); }
};

// A minimal game that records its input and timing. The records pile up over the whole test, so a
// test clears them between its stages.
class ProbeApp : public Application {
public:
    // Handed to GLView in initGLContextAttrs, so a change after launch comes too late for the
    // context.
    GLContextAttrs attrs;
    std::vector<TouchRecord> touches;
    std::vector<KeyCode> released;
    // One entry for each scene update; the size is therefore also the number of frames the game
    // has run.
    std::vector<float> dts;
    int backgrounds = 0, foregrounds = 0;
    // Optional. The frame number counts from 1, because the frame's time is stored before the
    // call.
    std::function<void(std::size_t frame)> onFrame;
    /// The screen drives with pedals (it listens to the pad, as the race's controls do).
    EventListenerPad* pedals = nullptr;

    void initGLContextAttrs() override { GLView::setGLContextAttrs(attrs); }
    bool applicationDidFinishLaunching() override {
        Director* director = Director::getInstance();
        director->setOpenGLView(GLView::create("Car Game"));
        Scene* scene = Scene::create();
        auto* touch = EventListenerTouchAllAtOnce::create();
        // Builds a callback bound to one event kind. All four append to the same vector, so the
        // order between presses, moves and lifts is kept as well.
        auto record = [this](Event::Kind kind) {
            return [this, kind](const std::vector<Touch*>& all, Event*) {
                for (Touch* t : all) touches.push_back({kind, t->getID(), t->getLocation()});
            };
        };
        touch->onTouchesBegan = record(Event::Kind::TouchesBegan);
        touch->onTouchesMoved = record(Event::Kind::TouchesMoved);
        touch->onTouchesEnded = record(Event::Kind::TouchesEnded);
        touch->onTouchesCancelled = record(Event::Kind::TouchesCancelled);
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, scene);
        auto* keys = EventListenerKeyboard::create();
        keys->onKeyReleased = [this](KeyCode key, Event*) { released.push_back(key); };
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, scene);
        // The driving keys press the virtual buttons only while a pad listener like this is
        // enabled; the pointer is kept so that a test can switch it off.
        pedals = EventListenerPad::create();
        pedals->onPadPressed = [](PadButton, Event*) { return true; };
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(pedals, scene);
        auto* clock = createAndInit<ClockNode>();
        // Set before the node joins the scene, so the first update already finds it.
        clock->tick = [this](float dt) {
            dts.push_back(dt);
            if (onFrame) onFrame(dts.size());
        };
        scene->addChild(clock);
        director->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {
        ++backgrounds;
        // Paired with startAnimation on the way back; the counters let a test check that each hook
        // ran exactly once.
        Director::getInstance()->stopAnimation();
    }
    void applicationWillEnterForeground() override {
        ++foregrounds;
        Director::getInstance()->startAnimation();
    }
};

void pushMouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e;
    // SDL_Event is a union, so it is zeroed first and fields not set here read as 0. That also
    // leaves the mouse id at 0, distinct from SDL_TOUCH_MOUSEID.
    std::memset(&e, 0, sizeof e);
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        // Each motion claims that the left button is held, even with no press before it. A test
        // that expects no finger then shows that the backend goes by the presses it has seen.
        e.motion.state = SDL_BUTTON_LMASK;
    } else {
        e.button.button = button;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
    }
    SDL_PushEvent(&e);
}

void pushKey(Uint32 type, SDL_Keycode sym) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    // Key code and scancode are both filled in, as in a real key event, so they agree whichever
    // one is read.
    e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
    SDL_PushEvent(&e);
}

// Also called from a second thread in the frame loop test, which SDL_PushEvent allows.
void pushWindow(Uint8 event) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    SDL_PushEvent(&e);
}

// Coordinates are fractions of the window from 0 to 1 with y down, as SDL reports touches. The
// default device is an ordinary touchscreen id; SDL_MOUSE_TOUCHID marks a finger that SDL made
// from the mouse.
void pushFinger(Uint32 type, SDL_FingerID finger, float nx, float ny, SDL_TouchID device = 7) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = finger;
    e.tfinger.x = nx;
    e.tfinger.y = ny;
    e.tfinger.pressure = type == SDL_FINGERUP ? 0.0f : 1.0f;
    SDL_PushEvent(&e);
}

// Imitates the mouse event SDL derives from a touch. Only the SDL_TOUCH_MOUSEID mark tells it from
// a real click, and the backend has to drop it or one finger would count twice.
void pushTouchMouse(Uint32 type, int x, int y) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    e.button.which = SDL_TOUCH_MOUSEID;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

void click(int x, int y) {
    pushMouse(SDL_MOUSEBUTTONDOWN, x, y);
    pushMouse(SDL_MOUSEBUTTONUP, x, y);
}

constexpr float kFrame = 1.0f / 60.0f;

class SdlPlatformTest : public ::testing::Test {
protected:
    // Without a fingers callback the driving keys have no buttons to press.
    void start(Size size, VirtualFingersFn fingers = nullptr) {
        SdlPlatform::Options options;
        options.size = size;
        options.offscreen = true;
        options.assetRoot = assets.root();
        options.virtualFingers = std::move(fingers);
        platform = std::make_unique<SdlPlatform>(options);
        ASSERT_TRUE(platform->launch(app)) << platform->lastError();
        // This first frame counts in app.dts, so tests that count frames take the difference from
        // a stored size.
        ASSERT_TRUE(platform->frame(kFrame));
    }
    void frames(int n) {
        // frame returns true while the game goes on, so an unexpected end fails at once.
        for (int i = 0; i < n; ++i) ASSERT_TRUE(platform->frame(kFrame));
    }
    // The platform goes first, while the app and the asset folder it was given still exist.
    void TearDown() override { platform.reset(); }

    sdltest::TempAssets assets;
    ProbeApp app;
    std::unique_ptr<SdlPlatform> platform;
};

using K = Event::Kind;

}  // namespace

TEST_F(SdlPlatformTest, OpensATitledWindowWithAnEs2ContextOfTheAttributesTheGameAskedFor) {
    // Has to precede start, which creates the context from these values.
    app.attrs.stencilBits = 0;
    app.attrs.depthBits = 0;
    start(Size(1024, 768));
    SDL_Window* window = platform->window();
    ASSERT_NE(window, nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(window), "Critterdrive") << "the window's title, not the view's name";
    EXPECT_EQ(Director::getInstance()->getOpenGLView()->getName(), "Car Game");
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 768);
    // glGetString needs a current context, so this also shows that launch leaves one current on
    // the test's thread.
    EXPECT_NE(std::strstr(reinterpret_cast<const char*>(glGetString(GL_VERSION)), "OpenGL ES"), nullptr);
    int profile = 0, major = 0, stencil = -1;
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &profile);
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, &major);
    // The variable starts at -1, so a query that writes nothing cannot pass for zero stencil bits.
    glGetIntegerv(GL_STENCIL_BITS, &stencil);
    EXPECT_EQ(profile, SDL_GL_CONTEXT_PROFILE_ES);
    EXPECT_EQ(major, 2);
    EXPECT_EQ(stencil, 0) << "the attributes are read after initGLContextAttrs";
    EXPECT_EQ(Director::getInstance()->getVisibleSize(), Size(1024, 768));
}

TEST_F(SdlPlatformTest, LeftMouseButtonIsFingerZeroInViewPointsScaledToTheWindow) {
    start(Size(400, 300));
    pushMouse(SDL_MOUSEMOTION, 10, 10);  // no button held: no finger
    pushMouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT);
    pushMouse(SDL_MOUSEBUTTONUP, 10, 10, SDL_BUTTON_RIGHT);
    pushMouse(SDL_MOUSEBUTTONDOWN, 100, 50);
    pushMouse(SDL_MOUSEMOTION, 120, 60);
    pushMouse(SDL_MOUSEBUTTONUP, 130, 70);
    frames(1);
    // The y axis is turned over in a view 300 high: 300 - 50 = 250 for the press. The release
    // carries its own position, without a move of its own before it.
    const std::vector<TouchRecord> expected = {{K::TouchesBegan, 0, Vec2(100, 250)},
                                               {K::TouchesMoved, 0, Vec2(120, 240)},
                                               {K::TouchesEnded, 0, Vec2(130, 230)}};
    EXPECT_EQ(app.touches, expected);

    app.touches.clear();
    // The window doubles but the view stays 400 x 300, so window point (200, 100) halves to (100,
    // 50) and turns into y = 250.
    SDL_SetWindowSize(platform->window(), 800, 600);
    int w = 0, h = 0;
    SDL_GetWindowSize(platform->window(), &w, &h);
    ASSERT_EQ(w, 800);
    pushMouse(SDL_MOUSEBUTTONDOWN, 200, 100);
    pushMouse(SDL_MOUSEBUTTONUP, 200, 100);
    frames(1);
    ASSERT_EQ(app.touches.size(), 2u);
    EXPECT_EQ(app.touches[0], (TouchRecord{K::TouchesBegan, 0, Vec2(100, 250)})) << "window points scaled to the view";
}

TEST_F(SdlPlatformTest, TouchscreenFingersAreFingersOfTheirOwnBesideTheMouseInViewPoints) {
    start(Size(400, 300));
    SDL_SetWindowSize(platform->window(), 800, 600);
    // A fraction is scaled by the view, not the window: 0.25 * 400 = 100 and (1 - 0.5) * 300 =
    // 150.
    pushFinger(SDL_FINGERDOWN, 55, 0.25f, 0.5f);  // a thumb on the left holds on
    pushTouchMouse(SDL_MOUSEBUTTONDOWN, 200, 300);  // SDL's mouse copy of that finger
    pushFinger(SDL_FINGERDOWN, 56, 0.75f, 0.5f);
    pushFinger(SDL_FINGERMOTION, 55, 0.3125f, 0.5f);
    pushFinger(SDL_FINGERUP, 56, 0.75f, 0.25f);
    pushTouchMouse(SDL_MOUSEBUTTONUP, 200, 300);
    pushFinger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID);  // SDL's finger copy of the mouse
    pushMouse(SDL_MOUSEBUTTONDOWN, 400, 150);
    frames(1);
    // Id 0 belongs to the mouse, so touch fingers count from 1. Presses and lifts keep their queue
    // order, while moves of touch fingers come once at the end of the frame: finger 55 moved
    // before 56 lifted, yet its move is last.
    const std::vector<TouchRecord> expected = {{K::TouchesBegan, 1, Vec2(100, 150)},
                                               {K::TouchesBegan, 2, Vec2(300, 150)},
                                               {K::TouchesEnded, 2, Vec2(300, 225)},
                                               {K::TouchesBegan, 0, Vec2(200, 225)},
                                               {K::TouchesMoved, 1, Vec2(125, 150)}};
    EXPECT_EQ(app.touches, expected);

    app.touches.clear();
    pushFinger(SDL_FINGERDOWN, 57, 0.5f, 0.5f);
    pushFinger(SDL_FINGERDOWN, 57, 0.5f, 0.5f);  // a repeated press of a finger already down
    pushFinger(SDL_FINGERUP, 99, 0.5f, 0.5f);     // a lift of a finger never seen
    frames(2);
    // Finger 55 still holds id 1 and the lift of 56 freed id 2, which 57 takes. Both frames end
    // with a move for each touch finger, but the still mouse, held since the first part, sends
    // none.
    const std::vector<TouchRecord> held = {{K::TouchesBegan, 2, Vec2(200, 150)},
                                           {K::TouchesMoved, 1, Vec2(125, 150)}, {K::TouchesMoved, 2, Vec2(200, 150)},
                                           {K::TouchesMoved, 1, Vec2(125, 150)}, {K::TouchesMoved, 2, Vec2(200, 150)}};
    EXPECT_EQ(app.touches, held) << "the lowest free id is reused; still fingers move together every frame";
    EXPECT_EQ(platform->input().touchFingersDown(), 2u);

    app.touches.clear();
    pushWindow(SDL_WINDOWEVENT_MINIMIZED);
    frames(1);
    std::vector<TouchRecord> cancelled = app.touches;
    // Sorted by id, so the test does not depend on the order in which fingers are cancelled.
    std::sort(cancelled.begin(), cancelled.end(), [](const TouchRecord& a, const TouchRecord& b) { return a.id < b.id; });
    const std::vector<TouchRecord> gone = {{K::TouchesCancelled, 0, Vec2(200, 225)},
                                           {K::TouchesCancelled, 1, Vec2(125, 150)},
                                           {K::TouchesCancelled, 2, Vec2(200, 150)}};
    EXPECT_EQ(cancelled, gone) << "the background cancels every finger, the mouse's too";
    EXPECT_EQ(platform->input().touchFingersDown(), 0u);
}

TEST_F(SdlPlatformTest, OnlyTheBackKeysReachTheGamesKeyListenersAsTheBackKey) {
    start(Size(400, 300));
    const std::pair<SDL_Keycode, bool> cases[] = {{SDLK_ESCAPE, true}, {SDLK_BACKSPACE, true}, {SDLK_AC_BACK, true},
                                                  {SDLK_RETURN, false}, {SDLK_RIGHT, false}, {SDLK_k, false},
                                                  {SDLK_LSHIFT, false}, {SDLK_LALT, false}, {SDLK_F1, false}};
    for (auto [sym, back] : cases) {
        app.released.clear();
        pushKey(SDL_KEYDOWN, sym);
        pushKey(SDL_KEYUP, sym);
        frames(1);
        // Press and release together must give exactly one entry, or none for the other keys.
        EXPECT_EQ(app.released, back ? std::vector<KeyCode>{KeyCode::Back} : std::vector<KeyCode>{})
            << SDL_GetKeyName(sym);
    }
    // start was given no virtual fingers, so even Right makes no touch here.
    EXPECT_TRUE(app.touches.empty());
}

TEST_F(SdlPlatformTest, DrivingKeysHoldAndTapTheGamesButtonsAsFingersOfTheirOwn) {
    // In the order of VirtualFingers these get ids 100, 101 and 102, clear of the mouse's 0 and
    // the touch ids counted from 1.
    const Vec2 forward(914, 110), back(659, 110), jump(110, 250);
    start(Size(1024, 768), [&](const Size& visible) {
        EXPECT_EQ(visible, Size(1024, 768));
        return VirtualFingers{forward, back, jump};
    });

    pushKey(SDL_KEYDOWN, SDLK_RIGHT);
    frames(1);
    pushKey(SDL_KEYDOWN, SDLK_d);  // a second key on the held pedal adds nothing
    frames(2);
    pushKey(SDL_KEYUP, SDLK_RIGHT);
    frames(1);
    pushKey(SDL_KEYUP, SDLK_d);
    frames(1);
    // Five frames give five records: pressed, two held by both keys, one held by D alone after
    // Right is let go, then lifted. The pedal lifts only with its last key.
    const std::vector<TouchRecord> pedal = {{K::TouchesBegan, 100, forward},
                                            {K::TouchesMoved, 100, forward},
                                            {K::TouchesMoved, 100, forward},
                                            {K::TouchesMoved, 100, forward},
                                            {K::TouchesEnded, 100, forward}};
    EXPECT_EQ(app.touches, pedal);

    app.touches.clear();
    pushKey(SDL_KEYDOWN, SDLK_a);
    // A pedal pressed and let go within one frame still delivers both events in that frame, so a
    // quick tap is not lost.
    pushKey(SDL_KEYUP, SDLK_a);
    pushKey(SDL_KEYDOWN, SDLK_SPACE);
    const std::size_t before = app.dts.size();
    frames(1);
    ASSERT_EQ(app.touches.size(), 3u);
    EXPECT_EQ(app.touches[0], (TouchRecord{K::TouchesBegan, 101, back}));
    EXPECT_EQ(app.touches[1], (TouchRecord{K::TouchesEnded, 101, back}));
    EXPECT_EQ(app.touches[2], (TouchRecord{K::TouchesBegan, 102, jump}));
    pushKey(SDL_KEYUP, SDLK_SPACE);
    frames(1);
    ASSERT_EQ(app.touches.size(), 4u);
    EXPECT_EQ(app.touches[3], (TouchRecord{K::TouchesEnded, 102, jump})) << "the jump lifts one frame after it landed";
    EXPECT_EQ(app.dts.size() - before, 2u);

    pushKey(SDL_KEYDOWN, SDLK_UP);
    // Up goes down and up before a single frame has run, yet the jump is pressed in the first
    // frame and lifted in the second, adding two records to the four.
    pushKey(SDL_KEYUP, SDLK_UP);
    frames(2);
    EXPECT_EQ(app.touches.size(), 6u) << "Up taps jump too";
    EXPECT_TRUE(app.released.empty()) << "driving keys never arrive as key releases";

    app.touches.clear();
    // Disabling the only pad listener stands for a screen without pedals.
    app.pedals->setEnabled(false);  // a menu: no screen drives
    for (SDL_Keycode sym : {SDLK_RIGHT, SDLK_LEFT, SDLK_SPACE}) {
        pushKey(SDL_KEYDOWN, sym);
        pushKey(SDL_KEYUP, sym);
    }
    frames(2);
    EXPECT_TRUE(app.touches.empty()) << "where no screen drives, the keys press nothing where the pedals would be";
    EXPECT_TRUE(app.released.empty());
}

TEST_F(SdlPlatformTest, MessageBoxShowsOverTheGameTakesClicksAndGoesOnOk) {
    // The font goes into the asset folder before launch, so the box finds it when it draws its
    // text.
    assets.font();
    start(Size(1024, 768));
    messageBox("", "Share cancelled");
    ASSERT_TRUE(platform->messageBoxes().isShown());
    EXPECT_EQ(platform->messageBoxes().current()->title, "Share cancelled");

    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(platform->readPixels(rgba, w, h));
    // The pixels come top row first, while Frame::at takes y up, the same direction as the button
    // rectangle.
    sdltest::Frame f{w, h, rgba};
    const Rect ok = platform->messageBoxes().okButton(Size(1024, 768));
    EXPECT_TRUE(isColor(f.at(int(ok.getMinX()) + 4, int(ok.getMinY()) + 4), Color4B{60, 140, 230, 255}));
    EXPECT_TRUE(isColor(f.at(512, 384), Color4B{28, 30, 40, 255}, 2)) << "the dark panel";
    // Counts nearly white pixels in the title's band rather than testing fixed points, so exact
    // glyph shapes do not matter; the tolerance of 40 takes in softened edges.
    EXPECT_GT(f.count(Rect(312, 454, 400, 40), Color4B{255, 255, 255, 255}, 40), 100) << "the title's text";
    EXPECT_TRUE(isColor(f.at(10, 10), Color4B{0, 0, 0, 255}));

    click(100, 100);
    frames(1);
    EXPECT_TRUE(app.touches.empty()) << "the box takes clicks";
    EXPECT_TRUE(platform->messageBoxes().isShown());

    // The button rectangle has y up and mouse events have y down, hence the subtraction from the
    // height of 768.
    const int okX = int(ok.getMidX()), okY = 768 - int(ok.getMidY());
    pushMouse(SDL_MOUSEBUTTONDOWN, okX, okY);
    // Motion and release follow the press on OK, to show that the rest of the gesture does not
    // leak into the game once the box has gone.
    pushMouse(SDL_MOUSEMOTION, okX + 5, okY);
    pushMouse(SDL_MOUSEBUTTONUP, okX + 5, okY);
    frames(1);
    EXPECT_FALSE(platform->messageBoxes().isShown());
    EXPECT_TRUE(app.touches.empty()) << "the press on OK is the box's to the end";

    click(100, 100);
    frames(1);
    EXPECT_EQ(app.touches.size(), 2u) << "with the box gone clicks reach the game";

    messageBox("", "Share cancelled");
    // Finger 5 taps beside the button and must neither close the box nor reach the game; finger 6
    // then presses OK. Window points are divided by the window size to give fractions.
    pushFinger(SDL_FINGERDOWN, 5, 100.0f / 1024.0f, 100.0f / 768.0f);
    pushFinger(SDL_FINGERUP, 5, 100.0f / 1024.0f, 100.0f / 768.0f);
    pushFinger(SDL_FINGERDOWN, 6, float(okX) / 1024.0f, float(okY) / 768.0f);
    pushFinger(SDL_FINGERMOTION, 6, float(okX) / 1024.0f, float(okY) / 768.0f);
    pushFinger(SDL_FINGERUP, 6, float(okX) / 1024.0f, float(okY) / 768.0f);
    frames(1);
    EXPECT_FALSE(platform->messageBoxes().isShown()) << "a finger on OK closes the box";
    EXPECT_EQ(app.touches.size(), 2u) << "fingers on a box are the box's";

    messageBox("", "Successfully Login");
    pushKey(SDL_KEYDOWN, SDLK_ESCAPE);
    pushKey(SDL_KEYUP, SDLK_ESCAPE);
    frames(1);
    EXPECT_FALSE(platform->messageBoxes().isShown()) << "the back key closes a box, as on a phone";
    // The box uses up the key, so the game does not also get a Back release from it.
    EXPECT_TRUE(app.released.empty());
}

TEST_F(SdlPlatformTest, FrameLoopPacesFromTheClockSurvivesStallsAndTheBackgroundAndEndsOnClose) {
    SdlPlatform::Options options;
    options.size = Size(320, 240);
    options.offscreen = true;
    options.assetRoot = assets.root();
    // Built by hand instead of through start, because run does the launching and the looping
    // itself.
    platform = std::make_unique<SdlPlatform>(options);
    std::thread restorer;
    app.onFrame = [&](std::size_t n) {
        // The sleep falls inside frame 4, so the lost time shows in the next frame's step, dts[4].
        if (n == 4) std::this_thread::sleep_for(std::chrono::milliseconds(250));
        if (n == 8) {
            pushWindow(SDL_WINDOWEVENT_MINIMIZED);
            // The restore must come from another thread: no frame runs while the game is in the
            // background, so onFrame could not push it.
            restorer = std::thread([] {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                pushWindow(SDL_WINDOWEVENT_RESTORED);
            });
        }
        // Frame 14 is the last to run, which the count of 14 steps below confirms.
        if (n == 14) pushWindow(SDL_WINDOWEVENT_CLOSE);
    };
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(platform->run(app), 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Destroying a thread that is still joinable would terminate the program.
    if (restorer.joinable()) restorer.join();

    const float interval = float(Director::getInstance()->getAnimationInterval());
    ASSERT_EQ(app.dts.size(), 14u);
    EXPECT_FLOAT_EQ(app.dts[0], interval) << "the first frame is one interval";
    EXPECT_NEAR(app.dts[4], 0.1f, 1e-4f) << "a 250 ms stall is handed over as at most 0.1 s";
    EXPECT_FLOAT_EQ(app.dts[8], interval) << "after the background, one interval, never the time away";
    // A busy machine may hand one frame less time while the loop catches up after a slow one, so
    // pacing shows in the ordinary frames taken together, not in each of them.
    float ordinary = 0.0f;
    // Leaves out the first step, the stalled one and the one after the background, along with some
    // of their neighbours.
    for (std::size_t i : {1u, 2u, 5u, 6u, 10u, 11u}) ordinary += app.dts[i];
    EXPECT_GT(ordinary / 6.0f, interval * 0.8f) << "the loop waits for the frame interval instead of spinning";
    EXPECT_EQ(app.backgrounds, 1);
    EXPECT_EQ(app.foregrounds, 1);
    EXPECT_TRUE(Director::getInstance()->hasEnded()) << "closing the window ends the game";
    // A lower bound from the 250 ms stall, the 300 ms in the background and ten paced frames at 80
    // percent of the interval; at 60 frames a second that is about 0.68 s.
    EXPECT_GT(seconds, 0.25 + 0.3 + 10 * interval * 0.8);
}
