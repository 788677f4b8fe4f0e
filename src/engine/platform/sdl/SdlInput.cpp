/*
 * Turns SDL pointer, touch and key events into touch and key calls on the director's dispatcher.
 * handle() deals with an event as it arrives; beforeFrame() then sends moves for fingers that are
 * down and ends a jump tap. A new press is offered to the overlay first, and one it takes is
 * remembered so that its release stays away from the game too. Pedal and jump keys become fingers
 * at the points the fingers_ callback gives. cancelAll() forgets the held fingers, so a release
 * that arrives afterwards finds nothing to end.
 */
#include "engine/platform/sdl/SdlInput.h"

#include <SDL.h>

#include <vector>

#include "engine/director/Director.h"
#include "engine/platform/sdl/Letterbox.h"
#include "engine/platform/sdl/MessageBoxOverlay.h"

namespace eng {

namespace {

// kForward and kBack have the same values as Forward and Back in SdlInput::Pedal, so the result of
// pedalOf() also indexes pedals_.
enum Which { kForward, kBack, kJump };

KeyCode keyCodeOf(SDL_Keycode sym) {
    switch (sym) {
        case SDLK_ESCAPE:
        case SDLK_BACKSPACE:
        case SDLK_AC_BACK: return KeyCode::Back;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return KeyCode::Enter;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_LEFT: return KeyCode::Left;
        case SDLK_RIGHT: return KeyCode::Right;
        case SDLK_UP: return KeyCode::Up;
        case SDLK_DOWN: return KeyCode::Down;
        default: return KeyCode::Other;
    }
}

int pedalOf(SDL_Keycode sym) {
    if (sym == SDLK_RIGHT || sym == SDLK_d) return kForward;
    if (sym == SDLK_LEFT || sym == SDLK_a) return kBack;
    return -1;
}

bool isJumpKey(SDL_Keycode sym) { return sym == SDLK_SPACE || sym == SDLK_UP; }

Vec2 toView(float x, float y, const Size& window, const Size& view) {
    return windowToView(Vec2(x, y), window, view);
}

}  // namespace

EventDispatcher* SdlInput::dispatcher() { return Director::getInstance()->getEventDispatcher(); }

// The callback's points have y up and touches have y down, hence the flip: in a view 640 high, a
// button at y 100 is touched at y 540.
Vec2 SdlInput::fingerPoint(int which, const Size& view) const {
    const VirtualFingers f = fingers_(view);
    const Vec2 p = which == kForward ? f.forward : which == kBack ? f.back : f.jump;
    return Vec2(p.x, view.height - p.y);
}

void SdlInput::handle(const SDL_Event& e, const Size& window, const Size& view) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN: {
            // SDL also reports a touchscreen's first finger as the mouse; it is already a finger.
            if (e.button.which == SDL_TOUCH_MOUSEID) return;
            if (e.button.button != SDL_BUTTON_LEFT || mouseDown_ || pressEaten_) return;
            const Vec2 p = toView(e.button.x, e.button.y, window, view);
            if (overlay_ && overlay_->press(p, view)) {
                pressEaten_ = true;
                return;
            }
            mouseDown_ = true;
            mousePoint_ = p;
            dispatcher()->handleTouchesBegin({0}, {p});
            return;
        }
        case SDL_MOUSEMOTION:
            if (!mouseDown_ || e.motion.which == SDL_TOUCH_MOUSEID) return;
            mousePoint_ = toView(e.motion.x, e.motion.y, window, view);
            dispatcher()->handleTouchesMove({0}, {mousePoint_});
            return;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) return;
            // Cleared before the mouseDown_ test, so the release of a press the overlay took ends
            // here and the next click counts again.
            pressEaten_ = false;
            if (!mouseDown_) return;
            mouseDown_ = false;
            mousePoint_ = toView(e.button.x, e.button.y, window, view);
            dispatcher()->handleTouchesEnd({0}, {mousePoint_});
            return;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: fingerEvent(e, window, view); return;
        case SDL_KEYDOWN: keyDown(e.key.keysym.sym, e.key.repeat != 0, view); return;
        case SDL_KEYUP: keyUp(e.key.keysym.sym, view); return;
        default: return;
    }
}

void SdlInput::fingerEvent(const SDL_Event& e, const Size& window, const Size& view) {
    // Fingers that SDL makes up from the mouse would repeat finger 0.
    if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
    // Finger ids are told apart per touch device, so the device is part of the key.
    const auto key = std::make_pair(std::int64_t(e.tfinger.touchId), std::int64_t(e.tfinger.fingerId));
    const Vec2 p = toView(e.tfinger.x * window.width, e.tfinger.y * window.height, window, view);
    auto found = touches_.find(key);
    if (e.type == SDL_FINGERDOWN) {
        if (found != touches_.end()) return;
        if (overlay_ && overlay_->press(p, view)) {
            // Kept in the table with id -1, so the later motion and lift of this finger are
            // recognised and not passed to the game.
            touches_[key] = TouchFinger{-1, p};
            return;
        }
        int id = kFirstTouchFinger;
        // Tries ids upwards until no finger in the table has one: with 1 and 3 down, the new
        // finger gets 2. Fingers owned by a box have id -1 and use up none.
        for (bool taken = true; taken && id <= kLastTouchFinger;) {
            taken = false;
            for (const auto& [k, f] : touches_) taken = taken || f.id == id;
            if (taken) ++id;
        }
        // With all ids taken the finger is not recorded, so its later events are dropped as
        // unknown.
        if (id > kLastTouchFinger) return;
        touches_[key] = TouchFinger{id, p};
        dispatcher()->handleTouchesBegin({id}, {p});
        return;
    }
    if (found == touches_.end()) return;
    const int id = found->second.id;
    found->second.point = p;
    if (e.type == SDL_FINGERMOTION) return;  // every finger's move goes out once a frame, together
    // The entry goes before the dispatch, so the id is free again and the finger gets no further
    // move.
    touches_.erase(found);
    if (id >= 0) dispatcher()->handleTouchesEnd({id}, {p});
}

void SdlInput::moveTouchFingers() {
    std::vector<int> ids;
    std::vector<Vec2> points;
    for (const auto& [key, f] : touches_) {
        if (f.id < 0) continue;
        ids.push_back(f.id);
        points.push_back(f.point);
    }
    if (!ids.empty()) dispatcher()->handleTouchesMove(ids, points);
}

void SdlInput::keyDown(int sym, bool repeat, const Size& view) {
    if (repeat) return;
    if (fingers_) {
        const int pedal = pedalOf(sym);
        if (pedal >= 0) {
            // A press outside driving is not recorded. As repeats are dropped too, a key held
            // since before the race starts to count only when it is pressed anew.
            if (!driving()) return;
            HeldFinger& f = pedals_[pedal];
            // Two keys can hold one pedal: with Right and D both down, the finger lifts when the
            // second of them is released.
            f.keys.insert(sym);
            if (!f.down) {
                f.down = true;
                f.fresh = true;
                dispatcher()->handleTouchesBegin({pedal == kForward ? kForwardFinger : kBackFinger},
                                                 {fingerPoint(pedal, view)});
            }
            return;
        }
        if (isJumpKey(sym)) {
            if (driving() && !jumpDown_) {
                jumpDown_ = true;
                // The tap's length is counted in frames by beforeFrame(), so holding the key makes
                // one tap and not a long press.
                jumpAge_ = 0;
                dispatcher()->handleTouchesBegin({kJumpFinger}, {fingerPoint(kJump, view)});
            }
            return;
        }
    }
    // As a phone's dialog does, a box on screen answers Enter and the back key itself.
    const KeyCode code = keyCodeOf(sym);
    if (overlay_ && overlay_->isShown() && (code == KeyCode::Enter || code == KeyCode::Back)) {
        // The box goes on release, not here; dismissed now, the release of this key would reach
        // the game as a back key of its own.
        boxKey_ = sym;
        return;
    }
    // The game's key listeners answer any key as the back key (a phone has no other); on a
    // computer every other key (a letter, Shift, the Alt of Alt+Enter) must not go back.
    if (code == KeyCode::Back) dispatcher()->handleKeyPressed(code);
}

// Does not ask driving(): a pedal pressed during the race must still lift when its key is released
// after the race has ended.
void SdlInput::keyUp(int sym, const Size& view) {
    if (fingers_) {
        const int pedal = pedalOf(sym);
        if (pedal >= 0) {
            HeldFinger& f = pedals_[pedal];
            if (f.keys.erase(sym) && f.keys.empty() && f.down) {
                f.down = false;
                dispatcher()->handleTouchesEnd({pedal == kForward ? kForwardFinger : kBackFinger},
                                               {fingerPoint(pedal, view)});
            }
            return;
        }
        if (isJumpKey(sym)) return;
    }
    if (boxKey_ != 0 && sym == boxKey_) {
        boxKey_ = 0;
        if (overlay_) overlay_->dismiss();
        return;
    }
    if (keyCodeOf(sym) == KeyCode::Back) dispatcher()->handleKeyReleased(KeyCode::Back);
}

bool SdlInput::driving() { return dispatcher()->hasPadListeners(); }

void SdlInput::beforeFrame(const Size& view) {
    moveTouchFingers();
    if (!fingers_) return;
    for (int pedal = 0; pedal < PedalCount; ++pedal) {
        HeldFinger& f = pedals_[pedal];
        if (!f.down) continue;
        // A real finger reports moves every frame it stays down.
        if (!f.fresh)
            dispatcher()->handleTouchesMove({pedal == kForward ? kForwardFinger : kBackFinger},
                                            {fingerPoint(pedal, view)});
        // In the frame after the press the begin already gave the position, so moves start one
        // frame later.
        f.fresh = false;
    }
    // The first frame after the press finds age 0 and leaves the finger down for that tick; the
    // second finds 1 and lifts it. Ended sooner, the tap would begin and end before the game had a
    // tick to see it.
    if (jumpDown_ && jumpAge_++ >= 1) {
        jumpDown_ = false;
        dispatcher()->handleTouchesEnd({kJumpFinger}, {fingerPoint(kJump, view)});
    }
}

// Touches are cancelled at their last known points. Fingers a box owns are dropped silently, since
// the game never heard them begin.
void SdlInput::cancelAll(const Size& view) {
    for (const auto& [key, f] : touches_)
        if (f.id >= 0) dispatcher()->handleTouchesCancel({f.id}, {f.point});
    touches_.clear();
    if (mouseDown_) dispatcher()->handleTouchesCancel({0}, {mousePoint_});
    mouseDown_ = false;
    pressEaten_ = false;
    for (int pedal = 0; pedal < PedalCount; ++pedal) {
        HeldFinger& f = pedals_[pedal];
        if (f.down && fingers_)
            dispatcher()->handleTouchesCancel({pedal == kForward ? kForwardFinger : kBackFinger},
                                              {fingerPoint(pedal, view)});
        // Also forgets the held keys, so their later releases end nothing and a new press starts a
        // new finger.
        f = HeldFinger{};
    }
    if (jumpDown_ && fingers_) dispatcher()->handleTouchesCancel({kJumpFinger}, {fingerPoint(kJump, view)});
    jumpDown_ = false;
}

}  // namespace eng
