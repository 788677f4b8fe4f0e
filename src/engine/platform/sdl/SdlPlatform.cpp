/*
 * Runs the game on SDL, from engine reset through window, input and frames to shutdown. The
 * constructor resets the engine's shared objects, starts video and installs hooks that lead back
 * to this object; launch() starts the application and opens the window its view asked for. run()
 * then repeats step(), which works out the frame time and calls frame(): events, input, director
 * tick, drawing, swap. Controllers and sound start after the first swap, and a later pumpEvents()
 * collects the sound device from its thread. context_ and renderer_ are set together, and the
 * methods that draw do nothing without them.
 */
#include "engine/platform/sdl/SdlPlatform.h"

#include <SDL.h>
#include <stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/media/FileUtils.h"
#include "engine/media/PictureDecoder.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/TextureCache.h"
#include "engine/platform/StartupTrace.h"
#include "engine/platform/sdl/GlContext.h"
#include "engine/platform/sdl/GlRenderer.h"
#include "engine/platform/sdl/MessageBoxOverlay.h"
#include "engine/platform/sdl/PngFile.h"
#include "engine/platform/sdl/SoundDevice.h"
#include "engine/platform/sdl/X11Window.h"
#include "engine/ui/FocusRing.h"

namespace eng {

namespace {

// Longest frame the game is ever handed: a stall (a dragged window, a debugger) is not game time.
constexpr double kMaxFrameSeconds = 0.1;

SdlPlatform* gActive = nullptr;
const RenderQueue kNothing;

/// Threads that decode pictures ahead: enough to decode a screen's few large pictures side by
/// side, leaving a core for the window and the GL driver.
int decodeWorkers() {
    // hardware_concurrency() may return 0 when the count is unknown, which gives one worker, as
    // one core does. Three cores give 2, and four or more give 3.
    const unsigned cores = std::thread::hardware_concurrency();
    return int(std::clamp(cores > 1 ? cores - 1 : 1u, 1u, 3u));
}

/// The value at fraction `q` (0..1) of sorted, non-empty `v`.
double percentile(const std::vector<double>& v, double q) {
    // The index is the fraction of the count, rounded down: for 200 values, 0.9 picks index 180.
    // The minimum keeps a fraction of 1 on the last value.
    return v[std::min(v.size() - 1, std::size_t(q * double(v.size())))];
}

// Takes copies because it sorts them. `seconds` must not be empty; the frame rate is the mean over
// the whole run, not the inverse of the median.
void printProbe(std::vector<double> seconds, std::vector<int> calls, int fbWidth, int fbHeight) {
    double total = 0.0;
    for (double s : seconds) total += s;
    std::sort(seconds.begin(), seconds.end());
    std::sort(calls.begin(), calls.end());
    std::printf("probe: %zu frames at %dx%d pixels: median %.3f ms, p90 %.3f, p99 %.3f, worst %.3f; "
                "%.1f fps; draw calls median %d, max %d\n",
                seconds.size(), fbWidth, fbHeight, percentile(seconds, 0.5) * 1e3, percentile(seconds, 0.9) * 1e3,
                percentile(seconds, 0.99) * 1e3, seconds.back() * 1e3, double(seconds.size()) / total,
                calls.empty() ? 0 : calls[calls.size() / 2], calls.empty() ? 0 : calls.back());
    std::fflush(stdout);
}

}  // namespace

// The sound device being opened on its own thread: the thread sets `done` once `device` is set.
struct SdlPlatform::SoundOpening {
    // Stays null where no thread could be made; startSound() then opens the device on the calling
    // thread.
    SDL_Thread* thread = nullptr;
    std::atomic<bool> done{false};
    std::unique_ptr<AudioBackend> device;
};

SdlPlatform::SdlPlatform(const Options& options)
    : options_(options), overlay_(std::make_unique<MessageBoxOverlay>()) {
    start_ = SDL_GetPerformanceCounter();
    // For listening tests against a recording (SDL's disk driver): which sound started when.
    if (const char* sounds = std::getenv("CRITTERDRIVE_SOUND_LOG"); sounds && *sounds) {
        soundLog_ = true;
        AudioEngine::getInstance()->setRecording(true);
    }
    if (gActive) log("sdl", "a second SdlPlatform replaces the first one's hooks");
    // Marks whose hooks are installed, so that the destructor of a replaced platform leaves the
    // newer one's hooks alone.
    gActive = this;

    Director* director = Director::getInstance();
    director->reset();
    director->getTextureCache()->removeAllTextures();
    SpriteFrameCache::getInstance()->removeAll();
    AudioEngine::getInstance()->reset();
    clearShownMessages();
    FileUtils* files = FileUtils::getInstance();
    files->setAssetRoot(options_.assetRoot.empty() ? std::string(CRITTERDRIVE_ASSET_DIR) : options_.assetRoot);
    files->clearRecords();
    randomSeed(options_.seed);
    startup::mark("engine reset");

    PictureDecoder::start(decodeWorkers());
    // Override priority wins over a driver named in the environment, so an offscreen run opens no
    // real window.
    if (options_.offscreen) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    // SDL makes GL contexts through GLX on X11 unless told otherwise, through EGL everywhere else.
    const char* driver = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const bool x11 = !driver || !*driver || SDL_strcasecmp(driver, "x11") == 0;
    // The flag tells whether EGL rather than GLX will make the context. The warm-up must be
    // finished before the window is made and before SDL's video stops; openWindow() and the
    // destructor see to that.
    driverWarmup_.begin(!x11 || SDL_GetHintBoolean(SDL_HINT_VIDEO_X11_FORCE_EGL, SDL_FALSE));
    // X11's input method reads the locale's whole compose table (about 15 ms) when the video starts.
    // It only turns key sequences into typed text, and the game takes no typed text: keys arrive
    // as key events either way. A table the player chose is left alone.
    if (x11) setenv("XCOMPOSEFILE", "/dev/null", 0);
    // A failure does not stop construction: the reason stays in error_, the application can still
    // launch without a window, and launch() then returns false.
    videoReady_ = startVideo();
    if (!videoReady_) log("sdl", "%s", error_.c_str());
    startup::mark("SDL video and events");
    if (videoReady_ && options_.fitToDisplay) fitToDisplay();

    input_.setVirtualFingers(options_.virtualFingers);
    input_.setOverlay(overlay_.get());
    // Both hooks hold this object's address, so the destructor has to replace them before its
    // members go.
    GLView::setFactory([this](const std::string& name) { return openView(name); });
    setMessageBoxPresenter([this](const MessageRecord& record) { overlay_->push(record); });
    // No device is attached until startSound() has run after the first frame; the audio facade
    // takes the calls made before that.
    AudioEngine::getInstance()->setBackend(nullptr);
}

SdlPlatform::~SdlPlatform() {
    Director* director = Director::getInstance();
    // Ends the game while the renderer, the context and the hooks still exist, since what it does
    // on the way out may use them.
    if (!director->hasEnded()) director->end();
    // The thread writes into the SoundOpening, so it must have finished before that object is
    // freed.
    if (sound_) SDL_WaitThread(sound_->thread, nullptr);
    sound_.reset();
    AudioEngine::getInstance()->setBackend(nullptr);
    if (gActive == this) {
        setMessageBoxPresenter(nullptr);
        const Size size = options_.size;
        // The replacement factory copies the size instead of holding `this`, because it outlives
        // this platform.
        GLView::setFactory([size](const std::string& name) {
            auto* view = new GLView(name, size);
            view->autorelease();
            return view;
        });
        gActive = nullptr;
    }
    overlay_.reset();
    gamepad_.closeAll();
    if (padsReady_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    // Destroying the renderer deletes GL objects, which needs their context to be current; hence
    // also renderer before context.
    if (context_) context_->makeCurrent();
    renderer_.reset();
    context_.reset();
    driverWarmup_.finish();
    if (videoReady_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    PictureDecoder::stop();
}

bool SdlPlatform::startVideo() {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* named = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    // True when a driver was named by hint or environment. It decides below whether a driver
    // without a display is what was wanted or a sign that no display answered.
    const bool asked = named && *named;
    // With only DISPLAY set, the display is X11's: SDL would otherwise try a Wayland server of
    // its own choosing (printing its own complaint) and fall back to drawing nowhere.
    if (!asked && display && *display && !(wayland && *wayland))
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_DEFAULT);
    auto where = [&] {
        std::string at;
        if (display && *display) at += std::string("DISPLAY=") + display;
        if (wayland && *wayland) at += std::string(at.empty() ? "" : ", ") + "WAYLAND_DISPLAY=" + wayland;
        return at.empty() ? std::string("no display named") : at;
    };
    // Set before the video starts, so that the window is created with this class.
    if (!options_.windowClass.empty()) {
        SDL_SetHint("SDL_VIDEO_X11_WMCLASS", options_.windowClass.c_str());
        SDL_SetHint("SDL_VIDEO_WAYLAND_WMCLASS", options_.windowClass.c_str());
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error_ = "no display server answers (" + where() + "): " + SDL_GetError();
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    // SDL can start successfully on a driver that shows nothing. Unless that driver was asked for,
    // this counts as a failure, and the subsystems just started are stopped again.
    const bool nowhere = driver && (SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0);
    if (nowhere && !asked) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        error_ = "no display server answers (" + where() + ")";
        return false;
    }
    return true;
}

void SdlPlatform::startSound() {
    // On the heap because the thread keeps a plain pointer to it; moving the unique_ptr into
    // sound_ later leaves the object where it is.
    auto opening = std::make_unique<SoundOpening>();
#ifndef __EMSCRIPTEN__
    // On a thread of its own (an SDL thread, so SDL frees what it keeps for the thread): loading
    // SDL2_mixer and opening a device (a sound server's answer, a driver that fails and falls back
    // to the silent one) never hold up a frame.
    opening->thread = SDL_CreateThread(
        [](void* data) {
            auto* o = static_cast<SoundOpening*>(data);
            const double start = startup::nowMs();
            o->device = openSoundDevice();
            startup::report("sound device opened (its own thread, after the first frame)", startup::nowMs() - start);
            // Release order here, with acquire in adoptSound(), makes the finished `device`
            // visible to the thread that sees `done` set.
            o->done.store(true, std::memory_order_release);
            return 0;
        },
        "critterdrive sound", opening.get());
#endif
    if (!opening->thread) {
        AudioEngine::getInstance()->attachLateBackend(openSoundDevice());
        return;
    }
    sound_ = std::move(opening);
}

// Runs with every event pump, so it must not wait for a device that is still opening: it returns
// until `done` is set, and the join after that is short. The backend is attached on the pumping
// thread, not on the one that opened it.
void SdlPlatform::adoptSound() {
    if (!sound_ || !sound_->done.load(std::memory_order_acquire)) return;
    SDL_WaitThread(sound_->thread, nullptr);
    AudioEngine::getInstance()->attachLateBackend(std::move(sound_->device));
    sound_.reset();
}

// SDL reports controllers that are already plugged in as added events once the subsystem starts,
// so those connected before launch are found as well.
void SdlPlatform::startPads() {
    // Without controllers (or their subsystem) the game still plays with mouse and keyboard.
    if (padsReady_ || !videoReady_) return;
    padsReady_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!padsReady_) log("sdl", "no game controllers: %s", SDL_GetError());
}

// The factory behind GLView. It makes a view even when there is no window, so the application can
// launch without one, and a failed window is not tried again.
GLView* SdlPlatform::openView(const std::string& name) {
    if (!context_ && videoReady_ && !windowFailed_) {
        // While the game launches, the window waits for the launch to end, so the pictures of
        // the first screen decode while the window and its GL driver are made.
        if (launching_) windowWanted_ = true;
        else openWindow();
    }
    Size size = options_.size;
    // A window that opens fullscreen is the screen's shape from its first frame.
    SDL_DisplayMode screen;
    // The screen's size is used only when it reaches the minimum view size in both directions;
    // otherwise the configured size stays.
    if (options_.fullscreen && options_.followWindowShape && videoReady_ && SDL_GetDesktopDisplayMode(0, &screen) == 0 &&
        float(screen.w) >= options_.minViewSize.width && float(screen.h) >= options_.minViewSize.height)
        size = Size(float(screen.w), float(screen.h));
    auto* view = new GLView(name, size);
    view->autorelease();
    return view;
}

void SdlPlatform::fitToDisplay() {
    // The window opens centred on the first display; a size left on a bigger screen would put its
    // middle there and the rest (the buttons too) off the edges of this one.
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
    for (Size* size : {&options_.size, &options_.windowSize}) {
        if (size->width < 1.0f || size->height < 1.0f) continue;
        // One factor for both sides keeps the shape, and the 1 in the list prevents enlarging:
        // 1600x1200 on a usable 1280x600 gives min(1, 0.8, 0.5) = 0.5, so 800x600.
        const float scale = std::min({1.0f, float(usable.w) / size->width, float(usable.h) / size->height});
        if (scale >= 1.0f) continue;
        const Size fitted(std::floor(size->width * scale), std::floor(size->height * scale));
        log("sdl", "the remembered window %dx%d is larger than the screen's %dx%d; opening at %dx%d",
            int(size->width), int(size->height), usable.w, usable.h, int(fitted.width), int(fitted.height));
        *size = fitted;
    }
}

// Builds context and renderer in local variables and stores them only when both work, so a
// half-made window is destroyed on the way out. A failure sets windowFailed_, which blocks later
// attempts.
void SdlPlatform::openWindow() {
    windowWanted_ = false;
    if (context_ || !videoReady_ || windowFailed_) return;
    startup::mark("game launch up to its window");
    // Waits for the loading begun in the constructor, so that the driver is not still being loaded
    // when the context is created.
    driverWarmup_.finish();
    startup::mark("GL driver loaded ahead");
    const std::string& name = options_.windowTitle;
    auto context = std::make_unique<GlContext>();
    std::string why;
    const GLContextAttrs attrs = GLView::getGLContextAttrs();
    // A window size below 1 means none was given, and the window then takes the view's size.
    const bool sized = options_.windowSize.width >= 1.0f && options_.windowSize.height >= 1.0f;
    const Size window = sized ? options_.windowSize : options_.size;
    if (context->create(name, int(window.width), int(window.height), attrs, false, &why)) {
        auto renderer = std::make_unique<GlRenderer>();
        if (renderer->init(&why)) {
            startup::mark("renderer set up");
            int fw = 0, fh = 0;
            context->drawableSize(fw, fh);
            log("sdl", "window \"%s\" %dx%d points, %dx%d pixels, view %dx%d, %s", name.c_str(), int(window.width),
                int(window.height), fw, fh, int(options_.size.width), int(options_.size.height),
                context->describe().c_str());
            // Stored before the two calls below, since setIcon() and setFullscreen() reach the
            // window through context_.
            context_ = std::move(context);
            renderer_ = std::move(renderer);
            setIcon();
            // The windowed size is noted before going fullscreen, because setFullscreen() reports
            // placement_ to the listener.
            placement_.width = int(window.width);
            placement_.height = int(window.height);
            if (options_.fullscreen) setFullscreen(true);
        }
    }
    if (!context_) {
        windowFailed_ = true;
        error_ = "cannot open the window: " + why;
        log("sdl", "%s", error_.c_str());
    }
}

void SdlPlatform::setIcon() {
    if (options_.iconFile.empty() || !context_) return;
    int w = 0, h = 0, channels = 0;
    // Asking for 4 channels gives RGBA whatever the file holds, which the row length of w * 4
    // below relies on.
    stbi_uc* pixels = stbi_load(options_.iconFile.c_str(), &w, &h, &channels, 4);
    if (!pixels) {
        warn("sdl", "the window's icon %s cannot be read", options_.iconFile.c_str());
        return;
    }
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (icon) {
        SDL_SetWindowIcon(context_->window(), icon);
        SDL_FreeSurface(icon);
    }
    // The surface borrows these pixels instead of copying them, so they are freed after it.
    stbi_image_free(pixels);
}

bool SdlPlatform::launch(Application& app) {
    app_ = &app;
    // Must run before the window opens: openWindow() reads the GL attributes that are set here.
    app.initGLContextAttrs();
    launching_ = true;
    const bool launched = app.applicationDidFinishLaunching();
    launching_ = false;
    if (!launched) {
        windowWanted_ = false;
        error_ = "the application did not finish launching";
        log("sdl", "%s", error_.c_str());
        return false;
    }
    Director* director = Director::getInstance();
    // An application that set no view gets one here. launching_ is off by now, so the factory
    // opens the window at once instead of noting the wish.
    if (!director->getOpenGLView()) director->setOpenGLView(GLView::create(options_.fallbackTitle));
    if (options_.afterLaunch) options_.afterLaunch();
    startup::mark("game launched");
    if (windowWanted_) openWindow();
    // Makes the first step count as one frame interval, so the time spent launching does not reach
    // the game.
    restarted_ = true;
    last_ = now();
    wasAnimating_ = director->isAnimating();
    return !windowFailed_ && context_ != nullptr;
}

// Before there is a view with a visible size, the configured size stands in, so input and drawing
// still have a size to work with.
Size SdlPlatform::viewSize() const {
    const Size visible = Director::getInstance()->getVisibleSize();
    return visible.width > 0.0f && visible.height > 0.0f ? visible : options_.size;
}

double SdlPlatform::now() const {
    // Subtracting the integer counters first keeps full precision however large the counter's
    // starting value is.
    return double(SDL_GetPerformanceCounter() - start_) / double(SDL_GetPerformanceFrequency());
}

// Fullscreen has two forms: SDL's own, and a borderless window laid over the screen, noted in
// ownFullscreen_. SDL's desktop flag consists of more than one bit, so the whole mask is compared.
bool SdlPlatform::isFullscreen() const {
    SDL_Window* w = window();
    return w && (ownFullscreen_ ||
                 (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// Takes one of three ways: leave the borderless form, enter it where the window manager does not
// honour fullscreen requests, or let SDL switch. Asking for the present state changes no window
// and still returns true; false means no window or a refusal.
bool SdlPlatform::setFullscreen(bool on) {
    SDL_Window* w = window();
    if (!w) return false;
    if (ownFullscreen_ && !on) {
        ownFullscreen_ = false;
        SDL_SetWindowBordered(w, SDL_TRUE);
        SDL_SetWindowSize(w, windowedWidth_, windowedHeight_);
        SDL_SetWindowPosition(w, windowedX_, windowedY_);
    } else if (on && !isFullscreen() && !windowManagerHonoursFullscreen(w)) {
        SDL_Rect screen;
        // The display index is negative on failure, in which case the first display is used.
        if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(w)), &screen) != 0) {
            warn("sdl", "fullscreen on refused: %s", SDL_GetError());
            return false;
        }
        // Position and size are read before the border goes and the window grows, since they are
        // what leaving fullscreen restores.
        SDL_GetWindowPosition(w, &windowedX_, &windowedY_);
        realClientSize(w, windowedWidth_, windowedHeight_);
        ownFullscreen_ = true;
        SDL_SetWindowBordered(w, SDL_FALSE);
        SDL_SetWindowPosition(w, screen.x, screen.y);
        SDL_SetWindowSize(w, screen.w, screen.h);
        SDL_RaiseWindow(w);
    } else if (isFullscreen() != on) {
        // SDL restores the size itself as a rule; this copy serves the drivers that do not.
        if (on) realClientSize(w, windowedWidth_, windowedHeight_);
        if (SDL_SetWindowFullscreen(w, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
            warn("sdl", "fullscreen %s refused: %s", on ? "on" : "off", SDL_GetError());
            return false;
        }
        // Not every video driver gives the window its old size back (SDL's offscreen one keeps the screen's).
        if (!on && windowedWidth_ > 0 && windowedHeight_ > 0) SDL_SetWindowSize(w, windowedWidth_, windowedHeight_);
    }
    followWindowShape();
    // The listener hears about a real change only. The width and height in placement_ stay those
    // of the window, so they still describe it after a session that ends fullscreen.
    if (placement_.fullscreen != on) {
        log("sdl", "fullscreen %s", on ? "on" : "off");
        placement_.fullscreen = on;
        if (options_.windowChanged) options_.windowChanged(placement_);
    }
    return true;
}

void SdlPlatform::followWindowShape() {
    if (!options_.followWindowShape || !window()) return;
    int w = 0, h = 0;
    realClientSize(window(), w, h);
    if (w <= 0 || h <= 0) return;
    Size view = Size(float(w), float(h));
    // With a fixed view height only the width follows the window: height 720 in a 2000x1000 window
    // gives 1440x720. Without one the view takes the window's size. A result under the minimum is
    // dropped and the director is told nothing.
    if (options_.viewHeight > 0.0f)
        view = Size(std::round(options_.viewHeight * float(w) / float(h)), options_.viewHeight);
    if (view.width >= options_.minViewSize.width && view.height >= options_.minViewSize.height)
        Director::getInstance()->setNextViewSize(view);
}

void SdlPlatform::windowResized() {
    followWindowShape();
    // Fullscreen sizes are kept out of placement_, which would otherwise reopen the next window as
    // large as the screen.
    if (!context_ || isFullscreen()) return;
    int w = 0, h = 0;
    realClientSize(window(), w, h);
    // Repeated size events, and those that bring back the noted size, do not notify the listener
    // again.
    if (w <= 0 || h <= 0 || (w == placement_.width && h == placement_.height)) return;
    placement_.width = w;
    placement_.height = h;
    if (options_.windowChanged) options_.windowChanged(placement_);
}

// Returns true for events the game must not see: the key that toggles, its repeats and its
// release.
bool SdlPlatform::fullscreenKey(const SDL_Event& e) {
    if (e.type == SDL_KEYUP) {
        // Matches the key without Alt, since Alt may come up first: after Alt+Enter the release of
        // Enter is still swallowed and does not reach the game's input.
        if (fullscreenKey_ == 0 || e.key.keysym.sym != fullscreenKey_) return false;
        fullscreenKey_ = 0;
        return true;
    }
    if (e.type != SDL_KEYDOWN) return false;
    const SDL_Keycode sym = e.key.keysym.sym;
    const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
    if (sym != SDLK_F11 && !(alt && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER))) return false;
    // Repeats are swallowed without toggling, or a held F11 would flip back and forth.
    if (!e.key.repeat) {
        fullscreenKey_ = sym;
        setFullscreen(!isFullscreen());
    }
    return true;
}

void SdlPlatform::enterBackground() {
    // Minimised and hidden can both arrive for one change; the application is told once.
    if (background_) return;
    background_ = true;
    // Fingers and pad buttons are let go before the application is told, as their releases may go
    // to another window while this one is away.
    input_.cancelAll(viewSize());
    gamepad_.releaseAll();
    if (app_) app_->applicationDidEnterBackground();
}

void SdlPlatform::setHeld(bool held) {
    if (held == held_) return;
    if (held) enterBackground();
    // The order matters both ways: held_ is set after entering the background, and cleared before
    // enterForeground(), which refuses while it is set. In between, restored and shown events do
    // not wake the game.
    held_ = held;
    if (!held) enterForeground();
}

void SdlPlatform::enterForeground() {
    if (!background_ || held_) return;
    background_ = false;
    // The next frame counts as one interval, so the time away is not handed to the game.
    restarted_ = true;
    if (app_) app_->applicationWillEnterForeground();
}

// Empties SDL's queue and returns false once the game should stop. It also runs while nothing is
// drawn, so closing, restoring and the arrival of the sound device are noticed then too.
bool SdlPlatform::pumpEvents() {
    adoptSound();
    Director* director = Director::getInstance();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: closed_ = true; break;
            case SDL_APP_WILLENTERBACKGROUND: enterBackground(); break;
            case SDL_APP_DIDENTERFOREGROUND: enterForeground(); break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_CLOSE: closed_ = true; break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN: enterBackground(); break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN: enterForeground(); break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED: windowResized(); break;
                    default: break;
                }
                break;
            default: {
                // The first handler that takes the event ends its way: fullscreen keys and
                // controller events do not reach input_.
                if (fullscreenKey(e) || gamepad_.handle(e)) break;
                if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_FINGERDOWN) director->getFocusRing()->rest();
                int ww = 0, wh = 0;
                // Read again for each event, because an earlier one in the same queue may have
                // resized the window.
                if (context_) context_->windowSize(ww, wh);
                const Size window = ww > 0 && wh > 0 ? Size(float(ww), float(wh)) : options_.size;
                input_.handle(e, window, viewSize());
                break;
            }
        }
    }
    // Closing the window ends the director too, once; a director that ended by itself stops the
    // loop in the same way.
    if (closed_ && !director->hasEnded()) director->end();
    return !closed_ && !director->hasEnded();
}

void SdlPlatform::logSounds() {
    AudioEngine* audio = AudioEngine::getInstance();
    // Seconds since construction, on the same clock as now(). Calls recorded during one tick share
    // the time.
    const double wall = double(SDL_GetPerformanceCounter() - start_) / double(SDL_GetPerformanceFrequency());
    for (const AudioCall& call : audio->calls())
        if (call.op == "playEffect" || call.op == "playMusic")
            std::fprintf(stderr, "sound %.3f %s %s\n", wall, call.op.c_str(), call.file.c_str());
    // Emptied after printing, so a call is logged once and the record does not grow.
    audio->clearCalls();
}

// Advances the game by `dt` seconds and draws it; false means the loop should stop. Input goes
// before the tick, so a press is acted on in the frame that shows it.
bool SdlPlatform::frame(float dt) {
    if (!pumpEvents()) return false;
    // The events just read may have hidden the window, so this is checked after them and not
    // before.
    if (background_) return true;
    Director* director = Director::getInstance();
    input_.beforeFrame(viewSize());
    director->mainLoop(dt);
    if (director->hasEnded()) return false;
    if (soundLog_) logSounds();
    // Zero stands for no frame yet; the value set after the first swap is a later time and so
    // above zero.
    const bool first = firstFrameSeconds_ == 0.0;
    if (first) startup::mark("first frame's tick");
    draw();
    if (first && renderer_) {
        const GlRenderer::UploadCosts& costs = renderer_->uploadCosts();
        char what[96];
        std::snprintf(what, sizeof what, "first frame's pictures decoded (%d)", costs.pictures);
        startup::report(what, costs.decodeMs);
        startup::report("first frame's pictures scanned for alpha", costs.scanMs);
        startup::report("first frame's pictures uploaded (atlas pages, own textures)", costs.uploadMs);
    }
    if (first) startup::mark("first frame drawn");
    if (context_) context_->swap();
    if (first) {
        startup::mark("first swap");
        startup::total("main to first swap returned");
        firstFrameSeconds_ = now();
        // The controllers and the sound device are not needed to show the first frame; the
        // facade hands the sound device what plays by then (the menu's music).
        startPads();
        startup::mark("game controllers started");
        startSound();
        log("sdl", "first frame %.0f ms after start", firstFrameSeconds_ * 1000.0);
    }
    return true;
}

// Draws into the back buffer and leaves the swap to the caller, so readPixels() can use it as
// well. The view size sets the coordinates, the drawable size the pixels, and the two differ on
// high-density screens.
void SdlPlatform::draw() {
    if (!context_ || !renderer_) return;
    int fw = 0, fh = 0;
    context_->drawableSize(fw, fh);
    const Size view = viewSize();
    const Director* director = Director::getInstance();
    // After end() the last queue names nodes that the next drain frees.
    renderer_->render(director->hasEnded() ? kNothing : director->getRenderQueue(), view, fw, fh,
                      overlay_->isShown() ? &overlay_->commands(view) : nullptr);
}

bool SdlPlatform::isIdle() const { return background_ || !Director::getInstance()->isAnimating(); }

// Runs one round: while idle it only reads events, otherwise it runs a frame. False means stop;
// true with framesDrawn_ unchanged means it was idle.
bool SdlPlatform::step() {
    Director* director = Director::getInstance();
    if (isIdle()) {
        if (!pumpEvents()) return false;
        wasAnimating_ = !isIdle();
        if (!wasAnimating_) return true;
        restarted_ = true;
    }
    // At least a millisecond, so an animation interval of zero still gives a positive frame time.
    const double interval = std::max(0.001, director->getAnimationInterval());
    const double t = now();
    double dt = t - last_;
    last_ = t;
    // After a start, a return or a still spell, the time since last_ is not game time, so one
    // interval is used instead.
    if (restarted_ || !wasAnimating_) dt = interval;
    restarted_ = false;
    // At 60 frames a second a stall of 2 s is passed on as 0.1 s. When the interval itself is
    // longer than that, say 0.5 s, the limit rises to it, so a slow game keeps its pace.
    dt = std::clamp(dt, 0.0, std::max(kMaxFrameSeconds, interval));
    if (!frame(float(dt))) return false;
    wasAnimating_ = director->isAnimating();
    ++framesDrawn_;
    return true;
}

// Returns 1 when the launch fails and 0 after a normal end. Frames are paced to the director's
// interval, except in a probe, which runs as fast as it can.
int SdlPlatform::run(Application& app) {
    if (!launch(app)) return 1;
    Director* director = Director::getInstance();
    last_ = now();
    double deadline = last_;
    wasAnimating_ = director->isAnimating();
    unsigned frames = 0;
    const unsigned probe = options_.probeFrames;
    std::vector<double> probeSeconds;
    std::vector<int> probeCalls;
    probeSeconds.reserve(probe);
    probeCalls.reserve(probe);
    double frameStart = now();
    for (;;) {
        // Nothing to draw: sleep until the window or the game has news.
        if (isIdle()) SDL_WaitEventTimeout(nullptr, 50);
        const unsigned drawn = framesDrawn_;
        if (!step()) break;
        // An idle round is neither counted nor paced; the wait at the top of the loop slows it
        // down.
        if (framesDrawn_ == drawn) continue;
        if (options_.maxFrames && ++frames >= options_.maxFrames) break;
        if (probe) {
            const double t = now();
            // Early frames are left out of the figures, as they carry one-time work such as
            // picture uploads.
            if (framesDrawn_ > kProbeWarmup) {
                probeSeconds.push_back(t - frameStart);
                probeCalls.push_back(lastFrameDrawCalls());
            }
            frameStart = t;
            if (probeSeconds.size() >= probe) {
                int fw = 0, fh = 0;
                if (context_) context_->drawableSize(fw, fh);
                printProbe(probeSeconds, probeCalls, fw, fh);
                break;
            }
            continue;
        }

        const double interval = std::max(0.001, director->getAnimationInterval());
        // Added to the previous deadline and not to the present time, so small delays do not add
        // up. A frame less than one interval late is followed by a shorter wait.
        deadline += interval;
        const double after = now();
        if (deadline < after - interval) deadline = after;  // fell behind: do not rush to catch up
        for (double left = deadline - now(); left > 0.0; left = deadline - now()) {
            // Sleeps up to a millisecond short, since a delay may overrun: with 10 ms left it asks
            // for about 9. The last 2 ms are spent yielding until the deadline.
            if (left > 0.002) SDL_Delay(Uint32((left - 0.001) * 1000.0));
            else SDL_Delay(0);
        }
    }
    if (!director->hasEnded()) director->end();
    return 0;
}

// For a GL context that was lost and has come back: the old GL objects are gone, so a new renderer
// takes over and uploads pictures afresh. The old one stays in place if the new one cannot start.
bool SdlPlatform::renewRenderer() {
    if (!context_) return false;
    context_->makeCurrent();
    auto renderer = std::make_unique<GlRenderer>();
    std::string why;
    if (!renderer->init(&why)) {
        error_ = "cannot draw after the GL context came back: " + why;
        log("sdl", "%s", error_.c_str());
        return false;
    }
    renderer_ = std::move(renderer);
    log("sdl", "GL context back: pictures uploaded again");
    return true;
}

int SdlPlatform::lastFrameDrawCalls() const { return renderer_ ? renderer_->lastFrameDrawCalls() : 0; }

SDL_Window* SdlPlatform::window() const { return context_ ? context_->window() : nullptr; }

bool SdlPlatform::readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) {
    if (!context_ || !renderer_) return false;
    context_->makeCurrent();
    // Drawn again because the back buffer's content is undefined after a swap. The picture
    // therefore shows the director's present queue, without a tick.
    draw();
    context_->drawableSize(width, height);
    return renderer_->readPixels(width, height, rgba);
}

// Writes the present picture as a PNG. `error` may be null; the result is false both when there is
// nothing to read and when the file cannot be written.
bool SdlPlatform::saveScreenshot(const std::string& pngPath, std::string* error) {
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    if (!readPixels(rgba, w, h)) {
        if (error) *error = "no window to read from";
        return false;
    }
    return writePng(pngPath, w, h, rgba, error);
}

}  // namespace eng
