#pragma once
// The desktop backend: an SDL2 window with a GL ES 2.0 context, the mouse as one finger, the
// keyboard as the back key and the driving buttons, game controllers as the engine's pad,
// SDL2_mixer sound, and a frame loop paced at the director's animation interval with dt measured
// from the wall clock. The window may take any size or go fullscreen: the view keeps its size in
// points and shape, letterboxed into the window and drawn at the screen's pixel density.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/director/Application.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/director/MessageBox.h"
#include "engine/platform/sdl/GlDriverWarmup.h"
#include "engine/platform/sdl/SdlGamepad.h"
#include "engine/platform/sdl/SdlInput.h"

struct SDL_Window;

namespace eng {

class GlContext;
class GlRenderer;
class MessageBoxOverlay;

/// The window's size in windowed mode (points; kept while fullscreen) and whether it is fullscreen.
struct WindowPlacement {
    int width = 0;
    int height = 0;
    bool fullscreen = false;
    bool operator==(const WindowPlacement&) const = default;
};

class SdlPlatform {
public:
    struct Options {
        /// The view size in points: the game lays out for it and keeps its shape in any window.
        Size size{1024.0f, 768.0f};
        /// The window's first size in points (empty: the view size); resizing letterboxes the view.
        Size windowSize;
        /// After the window takes another shape (resized, fullscreen on or off), the screens built
        /// from then on are laid out for its client size, when that is at least `minViewSize`; the
        /// screen on show stays letterboxed until then. Off: the view keeps `size` for good.
        bool followWindowShape = false;
        Size minViewSize{320.0f, 200.0f};
        /// With followWindowShape: 0 lays the screens out for the window's own points; a height
        /// lays them out for a view that tall and of the window's shape (the browser's page, so a
        /// phone's game plays as the design's whatever its pixels).
        float viewHeight = 0.0f;
        /// The window opens fullscreen (desktop fullscreen: the screen's own mode).
        bool fullscreen = false;
        /// The sizes came from an earlier run, maybe on a bigger screen: they are shrunk, keeping
        /// their shape, to the usable area of the display the window opens on.
        bool fitToDisplay = false;
        /// Called whenever the window's windowed size or fullscreen state changed (to remember them).
        std::function<void(const WindowPlacement&)> windowChanged;
        /// Folder of the asset pack (the build tree's assets/ when empty).
        std::string assetRoot;
        /// SDL's offscreen video driver: no display needed, same pixels (tests, automation).
        bool offscreen = false;
        /// Random seed for the run.
        std::uint64_t seed = 1;
        /// Screen points of the game's driving buttons, pressed by the driving keys while a screen drives
        /// (empty: those keys do nothing).
        VirtualFingersFn virtualFingers;
        /// `run` leaves after this many frames (0: until the window closes or the game ends).
        unsigned maxFrames = 0;
        /// Name of the view made when the game launches without asking for one.
        std::string fallbackTitle = "Critterdrive";
        /// The window's title, whatever the game names its view (a taskbar shows it).
        std::string windowTitle = "Critterdrive";
        /// The window's class on X11 and its application id on Wayland, which ties it to the desktop
        /// entry's StartupWMClass (empty: SDL's own choice).
        std::string windowClass;
        /// A PNG the window shows as its icon (a taskbar's, the title bar's); empty or unreadable: none.
        std::string iconFile;
        /// Called once after the game launched, before the first frame (a start screen other than the menu).
        std::function<void()> afterLaunch;
        /// Frame-time probe: with N > 0, `run` lifts the frame cap, skips kProbeWarmup frames, times N
        /// frames, prints their frame-time percentiles, fps and draw calls to standard output and returns.
        unsigned probeFrames = 0;
    };
    /// Frames the probe lets pass before timing (scene loading, first uploads).
    static constexpr unsigned kProbeWarmup = 120;

    /// Resets the director and audio, sets the asset root and seed, starts SDL's video,
    /// installs the view factory (the window opens when the game's launch has ended) and the
    /// message-box overlay. The SDL2_mixer audio backend and game controllers start once the first
    /// frame is shown; until then the game is silent and its sound calls are kept by the facade.
    /// One instance at a time.
    explicit SdlPlatform(const Options& options);
    /// Ends the game if still running, uninstalls the backend's hooks and closes window, audio and SDL.
    ~SdlPlatform();
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    /// Launches `app` and runs the frame loop until the window closes or the game ends. 0 on a clean
    /// end; 1 when launch or the window failed (reason in lastError()).
    int run(Application& app);
    /// One pass of the frame loop after launch, for loops that the host drives (the browser's
    /// animation frame; `run` calls it and sleeps to the next frame): while idle (background or
    /// animation stopped) only events, else one frame whose dt is the clock's time since the last
    /// one, one interval after a restart, at most 0.1 s. False once the game ended or the window closed.
    bool step();
    /// True while `step` draws nothing (in the background, or the game stopped its animation).
    bool isIdle() const;
    /// Frames drawn since launch.
    unsigned framesDrawn() const { return framesDrawn_; }
    /// Makes every GPU object afresh (after the GL context was lost and given back). False on failure.
    bool renewRenderer();

    /// Context attributes, then did-finish-launching; opens the window if the game did not. False on failure.
    bool launch(Application& app);
    /// One frame with `dt` seconds: events, held keys, the director's tick, drawing, swap.
    /// False once the game has ended or the window was closed.
    bool frame(float dt);
    /// Handles pending window and input events (part of `frame`). False once closed or ended.
    bool pumpEvents();

    /// Switches desktop fullscreen on or off (F11 and Alt+Enter toggle it). False when the window refused.
    bool setFullscreen(bool on);
    bool isFullscreen() const;
    /// The windowed size and fullscreen state now.
    WindowPlacement windowPlacement() const { return placement_; }

    /// Draw calls of the last drawn frame.
    int lastFrameDrawCalls() const;
    /// True while the window is minimised or hidden.
    bool isInBackground() const { return background_; }
    /// Holds the game in the background (music paused, no frames) whatever the window does, until
    /// released; the browser holds it while the phone is upright.
    void setHeld(bool held);
    /// Seconds from construction to the end of the first drawn frame (0 before it).
    double firstFrameSeconds() const { return firstFrameSeconds_; }
    /// Draws the current render queue (with the message box) and writes it to a PNG.
    bool saveScreenshot(const std::string& pngPath, std::string* error);
    /// Draws the current render queue (with the message box) and reads it back, top row first.
    bool readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height);
    /// The game window (null before launch opened it); owned by the platform.
    SDL_Window* window() const;
    /// The message-box overlay drawn over the game.
    MessageBoxOverlay& messageBoxes() { return *overlay_; }
    /// The mouse and keyboard translation.
    SdlInput& input() { return input_; }
    /// The game controllers.
    SdlGamepad& gamepad() { return gamepad_; }
    /// Why launch, the window or the video subsystem failed ("" when nothing did).
    const std::string& lastError() const { return error_; }

private:
    GLView* openView(const std::string& name);
    /// Makes the window, its GL context and the renderer; failure is kept in error_.
    void openWindow();
    /// Gives the window the icon of options_.iconFile.
    void setIcon();
    /// Starts SDL's video; false with the reason in error_ (no display server answered).
    bool startVideo();
    /// Starts the game controller subsystem (after the first frame: it is not needed to show one).
    void startPads();
    /// Opens the sound device after the first frame, on a thread of its own where there are threads.
    void startSound();
    /// Hands the sound device to the audio facade once it is open (each pass of the event loop).
    void adoptSound();
    Size viewSize() const;
    void draw();
    void enterBackground();
    void enterForeground();
    /// Takes F11 and Alt+Enter (press and release) for the fullscreen toggle; true when taken.
    bool fullscreenKey(const SDL_Event& event);
    /// Shrinks the remembered sizes to the first display's usable area (Options::fitToDisplay).
    void fitToDisplay();
    void windowResized();
    double now() const;

    Options options_;
    Application* app_ = nullptr;
    std::unique_ptr<GlContext> context_;
    std::unique_ptr<GlRenderer> renderer_;
    std::unique_ptr<MessageBoxOverlay> overlay_;
    SdlInput input_;
    SdlGamepad gamepad_;
    WindowPlacement placement_;
    /// Fullscreen made by the game (a borderless window the display's size) where no window
    /// manager honours SDL's request; `windowed*_` is where the window was before either fullscreen.
    bool ownFullscreen_ = false;
    bool held_ = false;
    int windowedX_ = 0, windowedY_ = 0, windowedWidth_ = 0, windowedHeight_ = 0;
    /// Tells the director the window's client size for the next screen, when it follows the shape.
    void followWindowShape();
    int fullscreenKey_ = 0;  // the key whose press toggled fullscreen; its release is taken too
    std::string error_;
    bool videoReady_ = false;
    bool padsReady_ = false;
    bool windowFailed_ = false;
    bool launching_ = false;      // inside applicationDidFinishLaunching: a view asked for waits
    bool windowWanted_ = false;   // a view was asked for while launching
    GlDriverWarmup driverWarmup_;  // the GL driver loading while video starts and the game launches
    struct SoundOpening;
    std::unique_ptr<SoundOpening> sound_;  // the sound device being opened, until it is handed over
    bool closed_ = false;
    bool background_ = false;
    bool restarted_ = true;
    bool wasAnimating_ = false;
    double last_ = 0.0;
    unsigned framesDrawn_ = 0;
    std::uint64_t start_ = 0;
    double firstFrameSeconds_ = 0.0;
    /// CRITTERDRIVE_SOUND_LOG: each sound started is printed on standard error with the seconds since start.
    bool soundLog_ = false;
    void logSounds();
};

}  // namespace eng
