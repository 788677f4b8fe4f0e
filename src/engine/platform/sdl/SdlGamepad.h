#pragma once
// Turns SDL game controllers into the engine's pad buttons: the D-pad and the left stick are the
// four directions, the analogue triggers are trigger buttons, A, B and Back are themselves.
// Controllers come and go while the game runs; one that leaves lets go of everything it held.
// Several pads (and the stick with the D-pad) may hold the same button: it goes down with the
// first and up with the last.

#include <array>
#include <map>

#include "engine/input/Events.h"

union SDL_Event;
struct _SDL_GameController;

namespace eng {

class SdlGamepad {
public:
    /// A stick or trigger past this share of its travel presses; back under the release share lets go.
    static constexpr float kPressShare = 0.5f;
    static constexpr float kReleaseShare = 0.25f;

    SdlGamepad() = default;
    ~SdlGamepad();
    SdlGamepad(const SdlGamepad&) = delete;
    SdlGamepad& operator=(const SdlGamepad&) = delete;

    /// Handles a controller event (added, removed, button, axis); false for any other event.
    /// Needs SDL's game-controller subsystem for controllers to open.
    bool handle(const SDL_Event& event);
    /// Lets go of every held button (the window went away); controllers stay open.
    void releaseAll();
    /// Lets go of every held button and closes every controller.
    void closeAll();
    /// Controllers open now.
    int openCount() const;

private:
    // Where a press comes from on one controller: its buttons, or its stick and triggers.
    enum Source { kDpadUp, kDpadDown, kDpadLeft, kDpadRight, kButtonA, kButtonB, kButtonBack,
                  kStickUp, kStickDown, kStickLeft, kStickRight, kTriggerLeft, kTriggerRight, kSourceCount };
    struct Pad {
        _SDL_GameController* controller = nullptr;
        std::array<bool, kSourceCount> held{};
    };
    static PadButton buttonOf(int source);
    void set(int pad, int source, bool down);
    void axis(int pad, int axis, int value);
    void release(Pad& pad, int padId);

    std::map<int, Pad> pads_;  // by joystick instance id
    std::array<int, std::size_t(PadButton::RightTrigger) + 1> holders_{};  // sources holding each PadButton
};

}  // namespace eng
