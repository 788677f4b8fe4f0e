#pragma once
// Where the race's driving buttons sit on screen, so keys can press them as a finger would
// (the desktop window and the browser page share it).

#include "engine/platform/sdl/SdlInput.h"

/// The forward, back and jump buttons' centres in screen points (y up) for the visible size.
eng::VirtualFingers drivingButtons(const eng::Size& visible);
