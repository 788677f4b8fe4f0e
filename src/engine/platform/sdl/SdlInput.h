#pragma once
// Turns SDL's mouse, touch and keyboard events into the game's fingers and keys. The left mouse
// button is finger 0; every finger on a touchscreen (or a browser's touch point) is a finger of
// its own, so one thumb can hold a pedal while the other taps jump. As a phone does, the fingers
// that are down report one move together every frame, still or not, since the race reads the
// pedals from the fingers of each touch event. Esc, Backspace and AC Back are the device's back
// key and the only keys the game's key listeners hear; while a screen drives with pedals (it
// listens to the pad: the race), the driving keys press virtual fingers on the game's own
// buttons (Right/D forward, Left/A back, Space/Up a jump tap), and elsewhere they do nothing.
// While a message box is up it takes the presses, and Enter or the back key dismiss it.

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <utility>

#include "engine/base/Types.h"
#include "engine/input/Events.h"

union SDL_Event;

namespace eng {

class MessageBoxOverlay;

/// Where the game's driving buttons are, in screen points (y up).
struct VirtualFingers {
    Vec2 forward;
    Vec2 back;
    Vec2 jump;
};

/// Gives the button positions for the current visible size.
using VirtualFingersFn = std::function<VirtualFingers(const Size& visibleSize)>;

class SdlInput {
public:
    /// Finger ids of the keyboard's virtual fingers.
    static constexpr int kForwardFinger = 100;
    static constexpr int kBackFinger = 101;
    static constexpr int kJumpFinger = 102;
    /// Touchscreen fingers get the lowest free id from this one up, below the keyboard's.
    static constexpr int kFirstTouchFinger = 1;
    static constexpr int kLastTouchFinger = 99;

    /// Without positions the driving keys do nothing; with them they are fingers while a screen drives.
    void setVirtualFingers(VirtualFingersFn fn) { fingers_ = std::move(fn); }
    /// While the overlay shows a box it takes every click (null: none).
    void setOverlay(MessageBoxOverlay* overlay) { overlay_ = overlay; }

    /// Handles one event; `windowSize` is the window in points, `viewSize` the engine view's size.
    void handle(const SDL_Event& event, const Size& windowSize, const Size& viewSize);
    /// Once a frame before the director's tick: touchscreen fingers report one move together,
    /// held keys move their fingers, a jump tap lifts.
    void beforeFrame(const Size& viewSize);
    /// Cancels every finger that is down (the window went away).
    void cancelAll(const Size& viewSize);
    /// True while the left button holds finger 0 down.
    bool isMouseFingerDown() const { return mouseDown_; }
    /// Touchscreen fingers down now.
    std::size_t touchFingersDown() const { return touches_.size(); }

private:
    enum Pedal { Forward, Back, PedalCount };
    struct HeldFinger {
        std::set<int> keys;
        bool down = false;
        bool fresh = false;
    };
    Vec2 fingerPoint(int which, const Size& viewSize) const;
    void keyDown(int sym, bool repeat, const Size& viewSize);
    void keyUp(int sym, const Size& viewSize);
    void fingerEvent(const SDL_Event& event, const Size& windowSize, const Size& viewSize);
    void moveTouchFingers();
    /// True while the running screen drives with pedals (a pad listener hears: the race's controls).
    static bool driving();
    static EventDispatcher* dispatcher();

    VirtualFingersFn fingers_;
    MessageBoxOverlay* overlay_ = nullptr;
    bool mouseDown_ = false;
    bool pressEaten_ = false;
    Vec2 mousePoint_;
    HeldFinger pedals_[PedalCount];
    bool jumpDown_ = false;
    int jumpAge_ = 0;
    int boxKey_ = 0;  // the key pressed while a message box was up; its release dismisses the box
    struct TouchFinger {
        int id = 0;     // the game's finger id; -1 while a message box owns the press
        Vec2 point;     // last place, view coordinates
    };
    std::map<std::pair<std::int64_t, std::int64_t>, TouchFinger> touches_;  // by (device, finger)
};

}  // namespace eng
