// Fullscreen on an X display where no window manager runs (a bare Xvfb of its own): F11 and
// Alt+Enter fill the screen and give the window back, the picture is drawn for the window the X
// server really has, and the size kept for the next start is the windowed one.

#include <gtest/gtest.h>
#include <SDL.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "GameHarness.h"
#include "app/AppDelegate.h"
#include "app/ScreenManager.h"
#include "core/GameState.h"
#include "engine/Engine.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "main/WindowMemory.h"

// Last: Xlib's macros (None, Status, Bool) would rename the engine's own names.
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#ifdef CRITTERDRIVE_SANITIZED_TESTS
// On a real X display SDL starts its input-method and screensaver helpers over D-Bus, which keep
// a little memory for the process' life; that is theirs, not the game's.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\nleak:libSDL2-2.0.so\n"; }
#endif

namespace {

constexpr float kFrame = 1.0f / 30.0f;

/// An Xvfb of the test's own, 1920 x 1080, with nothing else on it.
class BareDisplay {
public:
    BareDisplay() {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        char number[32] = {};
        std::size_t got = 0;
        while (got + 1 < sizeof number) {
            const ssize_t n = read(fds[0], number + got, 1);
            if (n <= 0 || number[got] == '\n') break;
            ++got;
        }
        close(fds[0]);
        if (got > 0) display_ = ":" + std::string(number, got);
    }
    ~BareDisplay() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    /// ":N", or empty when Xvfb could not start.
    const std::string& name() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

SDL_Event key(Uint32 type, SDL_Keycode sym, Uint16 mod = 0) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    return e;
}

class NoWindowManager : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        display = new BareDisplay();
        if (display->name().empty()) return;
        setenv("DISPLAY", display->name().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
#ifdef CRITTERDRIVE_SANITIZED_TESTS
        // The leak checker stops every thread at exit; llvmpipe's rasteriser threads can crash it there.
        setenv("LP_NUM_THREADS", "0", 1);
#endif
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        SDL_GL_LoadLibrary(nullptr);
    }
    static void TearDownTestSuite() {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        delete display;
        display = nullptr;
    }
    void SetUp() override {
        if (display->name().empty()) GTEST_SKIP() << "Xvfb did not start";
        eng::setLogEcho(false);
        resetGameGlobals();
        dataDir = testsupport::makeTempDir("critterdrive-nowm");
        eng::UserDefault::getInstance()->openAt(dataDir);
        eng::SdlPlatform::Options options;
        options.size = eng::Size(1024, 768);
        options.followWindowShape = true;
        options.windowChanged = [](const eng::WindowPlacement& p) { rememberWindow(p.width, p.height, p.fullscreen); };
        platform = std::make_unique<eng::SdlPlatform>(options);
        ASSERT_TRUE(platform->launch(*critterdrive_app_init(nullptr, nullptr))) << platform->lastError();
    }
    void TearDown() override {
        platform.reset();
        eng::Director::getInstance()->reset();
        eng::ReleasePool::drain();
        eng::UserDefault::getInstance()->resetInMemory();
        if (!dataDir.empty()) testsupport::removeTree(dataDir);
    }
    /// Plays frames in real time until the X window is `w` x `h` (at most two seconds).
    bool framesUntilXSize(int w, int h) {
        for (int i = 0; i < 200; ++i) {
            if (!platform->frame(kFrame)) return false;
            int xw = 0, xh = 0;
            xSize(xw, xh);
            if (xw == w && xh == h) {
                for (int j = 0; j < 3; ++j) platform->frame(kFrame);
                return true;
            }
            SDL_Delay(10);
        }
        return false;
    }
    /// The window's size as the X server has it.
    void xSize(int& w, int& h) const {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        XWindowAttributes a;
        w = h = 0;
        if (SDL_GetWindowWMInfo(platform->window(), &info) &&
            XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &a)) {
            w = a.width;
            h = a.height;
        }
    }
    void press(SDL_Keycode sym, Uint16 mod = 0) {
        SDL_Event e = key(SDL_KEYDOWN, sym, mod);
        SDL_PushEvent(&e);
        e.type = SDL_KEYUP;
        SDL_PushEvent(&e);
    }
    static eng::Size sdlSize(SDL_Window* w) {
        int a = 0, b = 0;
        SDL_GetWindowSize(w, &a, &b);
        return eng::Size(float(a), float(b));
    }
    static eng::Size drawable(SDL_Window* w) {
        int a = 0, b = 0;
        SDL_GL_GetDrawableSize(w, &a, &b);
        return eng::Size(float(a), float(b));
    }

    static BareDisplay* display;
    std::string dataDir;
    std::unique_ptr<eng::SdlPlatform> platform;
};

BareDisplay* NoWindowManager::display = nullptr;

}  // namespace

TEST_F(NoWindowManager, F11AndAltEnterFillTheScreenAndGiveTheWindowBack) {
    ASSERT_TRUE(framesUntilXSize(1024, 768));
    press(SDLK_F11);
    ASSERT_TRUE(framesUntilXSize(1920, 1080)) << "the X window itself fills the screen";
    EXPECT_TRUE(platform->isFullscreen());
    EXPECT_EQ(sdlSize(platform->window()), eng::Size(1920, 1080));
    EXPECT_EQ(drawable(platform->window()), eng::Size(1920, 1080));
    ScreenManager::onChooseTheme();
    for (int i = 0; i < 30; ++i) platform->frame(kFrame);
    EXPECT_EQ(eng::Director::getInstance()->getVisibleSize(), eng::Size(1920, 1080)) << "the next screen fills it";
    RememberedWindow kept = rememberedWindow();
    EXPECT_TRUE(kept.fullscreen);
    EXPECT_EQ(kept.size, eng::Size(1024, 768));

    press(SDLK_RETURN, KMOD_LALT);
    ASSERT_TRUE(framesUntilXSize(1024, 768)) << "the window comes back at its old size";
    EXPECT_FALSE(platform->isFullscreen());
    EXPECT_EQ(sdlSize(platform->window()), eng::Size(1024, 768));
    EXPECT_EQ(drawable(platform->window()), eng::Size(1024, 768));
    kept = rememberedWindow();
    EXPECT_FALSE(kept.fullscreen);
    EXPECT_EQ(kept.size, eng::Size(1024, 768)) << "the windowed size, not the screen's";

    press(SDLK_F11);
    EXPECT_TRUE(framesUntilXSize(1920, 1080)) << "and fills the screen again";
    press(SDLK_F11);
    EXPECT_TRUE(framesUntilXSize(1024, 768));
}
