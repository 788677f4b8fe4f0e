#pragma once
// The application object: launch, background and foreground.

#include "engine/director/Application.h"

class AppDelegate : public eng::Application {
public:
    /// Requests 8-bit RGBA, 24-bit depth and 8-bit stencil before the surface exists.
    void initGLContextAttrs() override;
    /// Starts the kit, the view and the frame rate, seeds first-run defaults and shows the main menu.
    bool applicationDidFinishLaunching() override;
    /// Stops the frame loop and pauses the music.
    void applicationDidEnterBackground() override;
    /// Restarts the frame loop and the music as the stored sound switch says.
    void applicationWillEnterForeground() override;
};

/// The library's entry as the host loads it: logs its own name under "main" and makes the one
/// application object. `env` and `activity` are the host's handles, unused. Returns the object.
AppDelegate* critterdrive_app_init(void* env, void* activity);

/// Name of the view made when the engine has none.
inline constexpr const char* kViewName = "Car Game";
