#pragma once
// The desktop window and offscreen rendering, where this build has them.

#include "main/Runner.h"

/// Plays the game in a window until it is closed; returns the exit code. Without a display it
/// says so in one line and points at the headless runner. Unless `sizeGiven`, the window comes
/// back at the size and fullscreen state it was left in (kept in the store).
int runWindow(const runner::Options& options, bool sizeGiven);
/// Gives `run` offscreen rendering and its screenshot command. False (with a message) when unavailable.
bool attachOffscreenRenderer(runner::Runner& run, const runner::Options& options);
