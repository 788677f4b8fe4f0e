#pragma once
// The race's on-screen driving buttons: a backward and a forward pedal at the bottom right, a jump
// button on the left. Turns touches (and a gamepad's pedals and jump) into the forward, backward and jump requests the race hands
// to the car every frame; plays the engine loop and the jump sound; runs the jump lock
// (`_touchOnGrass`); writes `moveState` and `accStop`; switches itself off once `levelClear` is 1.
//
// The layer sits at (0, 0) above the course, so its node space is screen space.

#include <vector>

#include "engine/Engine.h"

/// The driving-buttons layer; owned by the race's scene graph.
class Controls : public eng::Layer {
public:
    /// Reads the visible size; all flags false. Use `create`.
    Controls();
    /// A set-up layer handed to the release pool, or nullptr when the base layer fails.
    static Controls* create();
    /// Builds the buttons, the touch listener and the schedules; false when the base layer fails.
    bool init() override;

    /// Forward pedal held.
    bool isAccelerating() const { return accelerating; }
    /// Backward pedal held.
    bool isReversing() const { return reversing; }
    /// Jump request raised (for the 0.1 s window after a press).
    bool isJump() const { return jumping; }

    /// Stores the forward request and shows the pressed or released forward pedal.
    void accelerate(bool on);
    /// Stores the backward request and shows the pressed or released back pedal.
    void reverse(bool on);
    /// Stores the jump request and shows "b_jump_on.png" while raised, "b_jump.png" otherwise.
    void jump(bool on);
    /// Decides both pedals from this event's touches alone (back before forward; an end or cancel releases both).
    void handleTouches(const std::vector<eng::Touch*>& touches, eng::Event* event);
    /// A gamepad press: right or the right trigger hold the forward pedal, left or the left trigger
    /// the back pedal, A or up press jump (the touch rules apply). True when the race takes the button.
    bool onPadPressed(eng::PadButton button);
    /// A gamepad release: a pedal lets go once neither of its buttons is held.
    void onPadReleased(eng::PadButton button);
    /// Enables or disables the touch and pad listeners.
    void TouchStatus(bool enabled);
    /// Pulses the forward pedal until it is first pressed (a player's first few races).
    void startPedalHint();
    /// True while the forward pedal pulses.
    bool isPedalHintShown() const { return pedalHint_ != nullptr; }
    /// Shows or hides the hand bouncing on the jump button.
    void showJumpHint(bool on);
    /// The hand over the jump button, null until first shown.
    eng::Sprite* jumpHintHand() const { return jumpHand_; }
    /// Little driver: the car drives forward by itself, the left half of the screen jumps and the
    /// back pedal is hidden. Read from the store at set-up.
    bool isLittleDriver() const { return littleDriver_; }

    /// Every 1 s: once `levelClear` is 1, switches the touch listener off.
    void updateMethod();
    /// 2 s after the engine loop started: another pedal press may start it again.
    void accSoundManage();
    /// 0.1 s after a jump press: ends the jump window and locks jumping for 2 s.
    void scheduleManageBool();
    /// 2 s after set-up and after each jump window: opens the jump lock if it is still closed.
    void scheduleManageBool2();

    /// Touches-began call-back: pedals, then a jump press on the first touch.
    void onTouchesBegan(const std::vector<eng::Touch*>& touches, eng::Event* event);
    /// Touches-moved call-back: pedals only.
    void onTouchesMoved(const std::vector<eng::Touch*>& touches, eng::Event* event);
    /// Touches-ended (and cancelled) call-back: releases both pedals, stops the engine loop unless a jump press is pending.
    void onTouchesEnded(const std::vector<eng::Touch*>& touches, eng::Event* event);

    // State, read by tests; written only by Controls.

    /// Backward pedal held.
    bool reversing = false;
    /// Forward pedal held.
    bool accelerating = false;
    /// Jump request.
    bool jumping = false;
    /// A jump started and its 0.1 s window has not ended.
    bool jumpBusy = false;
    /// "b_next.png", hidden while the forward pedal is held.
    eng::Sprite* forwardButton = nullptr;
    /// "b_next_on.png", shown while the forward pedal is held.
    eng::Sprite* forwardButtonOn = nullptr;
    /// "b_back.png", hidden while the back pedal is held.
    eng::Sprite* backButton = nullptr;
    /// "b_back_on.png", shown while the back pedal is held.
    eng::Sprite* backButtonOn = nullptr;
    /// The engine's visible size when the layer was constructed, points.
    eng::Size visibleSize;
    /// visibleSize width / 1024.
    float scaleX = 0.0f;
    /// visibleSize height / 768.
    float scaleY = 0.0f;
    /// Mean of scaleX and scaleY.
    float scaleMean = 0.0f;
    /// The smaller of scaleX and scaleY; scales the buttons.
    float scaleMin = 0.0f;
    /// Jump button; tag 1 while the last jump press has not been followed by a touch end.
    eng::Sprite* jumpButton = nullptr;
    /// Receives every touch event of the layer, all touches at once.
    eng::EventListenerTouchAllAtOnce* touchListener = nullptr;
    /// Receives the gamepad's buttons while the race drives with them.
    eng::EventListenerPad* padListener = nullptr;
    /// Pad buttons holding the forward and the back pedal.
    int padForward = 0;
    int padBack = 0;
    /// The engine loop was started less than 2 s ago.
    bool pedalSoundBusy = false;

    /// Picture of the hand of the jump hint.
    static constexpr const char* kJumpHintPicture = "hint_hand.png";

private:
    void startEngineLoop();
    void stopPedalHint();
    /// The point `point` (layer space) presses jump: the jump button, or in little driver's mode
    /// anywhere on the left half of the screen.
    bool pressesJump(const eng::Vec2& point) const;
    /// A jump press (from the jump button or the pad), honouring the jump lock and window.
    void pressJump();
    /// Stops the engine loop once no pad pedal is held any more.
    void pedalLifted();

    bool littleDriver_ = false;
    eng::Action* pedalHint_ = nullptr;
    eng::Sprite* jumpHand_ = nullptr;
};
