#pragma once
// The window's keys as fingers: where the race's driving buttons sit on screen, so the keyboard
// and a controller press them as a finger would (the desktop window and the browser page share it).

#include "engine/platform/sdl/SdlInput.h"

/// The forward, back and jump buttons' centres in screen points (y up) for the visible size.
eng::VirtualFingers keyFingers(const eng::Size& visible);
