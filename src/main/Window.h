#pragma once
// The desktop window and offscreen rendering, where this build has them.

#include "main/Runner.h"

/// How the window's run begins and ends, beyond the shared options.
struct WindowStart {
    /// Theme, car and level of a race the window opens straight into (all 0: the main menu).
    int theme = 0, car = 0, level = 0;
    /// Frame-time probe: print frame-time percentiles, fps and draw calls after this many frames
    /// drawn without a frame cap, then leave (0: play normally).
    unsigned probeFrames = 0;
};

/// Plays the game in a window until it is closed; returns the exit code. Without a display it
/// says so in one line and points at the headless runner. Unless `sizeGiven`, the window comes
/// back at the size and fullscreen state it was left in (kept in the store).
int runWindow(const runner::Options& options, bool sizeGiven, const WindowStart& start = {});
/// Gives `run` offscreen rendering and its screenshot command. False (with a message) when unavailable.
bool attachOffscreenRenderer(runner::Runner& run, const runner::Options& options);
