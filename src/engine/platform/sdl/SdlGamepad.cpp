/*
 * Keeps a table of held sources per controller, fed by handle(), and turns changes in it into
 * press and release calls on the director's event dispatcher. Button events go straight to set(),
 * while axis motion passes through axis(), which decides when a stick or trigger counts as
 * pressed. Since set() alone changes holders_, the count for a PadButton matches the held sources
 * mapped to it. A pad's sources must be released before its entry goes, or that count would stay
 * above zero and the button would stay down.
 */
#include "engine/platform/sdl/SdlGamepad.h"

#include <SDL.h>

#include "engine/base/Log.h"
#include "engine/director/Director.h"

namespace eng {

namespace {

// SDL axis values run from -32768 to 32767, so dividing by this gives about -1 to 1.
constexpr float kAxisRange = 32767.0f;

EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }

}  // namespace

SdlGamepad::~SdlGamepad() { closeAll(); }

// The default covers kTriggerRight; a new source without a case of its own would also come out as
// the right trigger.
PadButton SdlGamepad::buttonOf(int source) {
    switch (source) {
        case kDpadUp: case kStickUp: return PadButton::Up;
        case kDpadDown: case kStickDown: return PadButton::Down;
        case kDpadLeft: case kStickLeft: return PadButton::Left;
        case kDpadRight: case kStickRight: return PadButton::Right;
        case kButtonA: return PadButton::A;
        case kButtonB: return PadButton::B;
        case kButtonBack: return PadButton::Back;
        case kTriggerLeft: return PadButton::LeftTrigger;
        default: return PadButton::RightTrigger;
    }
}

void SdlGamepad::set(int padId, int source, bool down) {
    Pad& pad = pads_[padId];
    // A repeat of the present state must stop here: counted twice, one source would need two
    // releases.
    if (pad.held[std::size_t(source)] == down) return;
    pad.held[std::size_t(source)] = down;
    const PadButton button = buttonOf(source);
    int& holders = holders_[std::size_t(button)];
    // With D-pad up and stick up both held the count goes 0, 1, 2 and the press goes out at the
    // first step; letting go counts 2, 1, 0 and the release goes out at the last.
    if (down && holders++ == 0) dispatcher()->handlePadPressed(button);
    if (!down && --holders == 0) dispatcher()->handlePadReleased(button);
}

void SdlGamepad::axis(int padId, int which, int value) {
    const float share = float(value) / kAxisRange;
    // Between the two shares a source keeps its state, so a stick trembling around half travel
    // does not press over and over: 20000 (0.61) presses, 12000 (0.37) changes nothing, 8000
    // (0.24) lets go.
    auto hysteresis = [&](int source, float amount) {
        const bool held = pads_[padId].held[std::size_t(source)];
        if (!held && amount > kPressShare) set(padId, source, true);
        else if (held && amount < kReleaseShare) set(padId, source, false);
    };
    switch (which) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            // Both directions see the value with opposite signs, so one event that jumps from full
            // right to full left releases the first and presses the second.
            hysteresis(kStickRight, share);
            hysteresis(kStickLeft, -share);
            break;
        case SDL_CONTROLLER_AXIS_LEFTY:  // down is positive
            hysteresis(kStickDown, share);
            hysteresis(kStickUp, -share);
            break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: hysteresis(kTriggerLeft, share); break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: hysteresis(kTriggerRight, share); break;
        default: break;
    }
}

void SdlGamepad::release(Pad& pad, int padId) {
    for (int source = 0; source < kSourceCount; ++source)
        if (pad.held[std::size_t(source)]) set(padId, source, false);
}

bool SdlGamepad::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            SDL_GameController* controller = SDL_GameControllerOpen(e.cdevice.which);
            if (!controller) {
                warn("sdl", "a game controller could not be opened: %s", SDL_GetError());
                return true;
            }
            // The added event carries a device index, but later events name the controller by
            // instance id, so the table is keyed by that.
            const int id = int(SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller)));
            Pad& pad = pads_[id];
            // Opening an open controller again returns the same pointer with its reference count
            // raised; this close takes the extra reference back.
            if (pad.controller) SDL_GameControllerClose(controller);  // already open (start-up repeats)
            else pad.controller = controller;
            log("sdl", "game controller \"%s\" connected", SDL_GameControllerName(controller));
            return true;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            const int id = int(e.cdevice.which);
            auto it = pads_.find(id);
            if (it == pads_.end()) return true;
            // Must come before the erase: set() looks the pad up by id and would otherwise make a
            // new entry.
            release(it->second, id);
            if (it->second.controller) SDL_GameControllerClose(it->second.controller);
            pads_.erase(id);
            log("sdl", "game controller disconnected");
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            int source = -1;
            switch (e.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_DPAD_UP: source = kDpadUp; break;
                case SDL_CONTROLLER_BUTTON_DPAD_DOWN: source = kDpadDown; break;
                case SDL_CONTROLLER_BUTTON_DPAD_LEFT: source = kDpadLeft; break;
                case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: source = kDpadRight; break;
                case SDL_CONTROLLER_BUTTON_A: source = kButtonA; break;
                case SDL_CONTROLLER_BUTTON_B: source = kButtonB; break;
                case SDL_CONTROLLER_BUTTON_BACK: source = kButtonBack; break;
                default: break;
            }
            if (source >= 0) set(int(e.cbutton.which), source, down);
            return true;
        }
        case SDL_CONTROLLERAXISMOTION:
            axis(int(e.caxis.which), e.caxis.axis, e.caxis.value);
            return true;
        default: return false;
    }
}

void SdlGamepad::releaseAll() {
    for (auto& [id, pad] : pads_) release(pad, id);
}

void SdlGamepad::closeAll() {
    releaseAll();
    for (auto& [id, pad] : pads_)
        if (pad.controller) SDL_GameControllerClose(pad.controller);
    pads_.clear();
}

int SdlGamepad::openCount() const {
    int n = 0;
    for (const auto& [id, pad] : pads_) n += pad.controller != nullptr;
    return n;
}

}  // namespace eng
