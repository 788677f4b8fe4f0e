#pragma once
// The deterministic backend: no window, no sound device, a fixed frame time. It drives an
// Application the way a device would (launch, frames, fingers, keys, background, foreground)
// and is what tests, the headless runner and benchmarks build on.

#include <cstdint>
#include <string>

#include "engine/base/Types.h"
#include "engine/director/Application.h"
#include "engine/director/Director.h"
#include "engine/input/Events.h"

namespace eng {

class HeadlessPlatform {
public:
    struct Options {
        Size size{1024.0f, 768.0f};
        double fps = 60.0;
        /// Folder of the asset pack (the build tree's assets/ by default).
        std::string assetRoot;
        /// Random seed for the run.
        std::uint64_t seed = 1;
    };
    /// Resets the director, caches, audio and records, installs the headless view factory and a
    /// silent recording audio backend, and sets the asset root.
    explicit HeadlessPlatform(const Options& options);
    ~HeadlessPlatform();
    HeadlessPlatform(const HeadlessPlatform&) = delete;
    HeadlessPlatform& operator=(const HeadlessPlatform&) = delete;

    /// Runs the application's launch call-backs (context attributes, then did-finish-launching).
    bool launch(Application& app);
    /// Advances one frame of 1/fps seconds (nothing happens while the frame loop is stopped).
    void frame();
    void frames(int count);
    /// Advances whole frames until `seconds` of game time have passed: seconds × fps rounded to
    /// the nearest whole frame (so float noise never adds a frame; 0 or less does nothing).
    void advance(double seconds);
    double frameTime() const { return dt_; }

    /// Fingers at screen points (y up); converted to view coordinates for the dispatcher.
    void touchDown(int id, const Vec2& screenPoint);
    void touchMove(int id, const Vec2& screenPoint);
    void touchUp(int id);
    /// A finger down at `screenPoint`, one frame, then up (the up comes after that frame; no frame follows it).
    void tap(const Vec2& screenPoint);
    void keyRelease(KeyCode key);
    /// The application leaves and comes back.
    void enterBackground();
    void enterForeground();

private:
    Options options_;
    double dt_;
    Application* app_ = nullptr;
    struct Fingers;
    Fingers* fingers_;
};

/// The build tree's asset folder, as configured at build time.
std::string defaultAssetRoot();

}  // namespace eng
