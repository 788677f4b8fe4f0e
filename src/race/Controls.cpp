/*
 * Turns touches and gamepad presses into three requests that are read by polling: accelerate,
 * reverse and jump. Touch call-backs go through handleTouches, which decides both pedals afresh
 * from each event, while pad presses are counted per pedal; both routes share startEngineLoop and
 * pressJump. Along the way they write moveState, accStop and the jump lock _touchOnGrass. Named
 * timers end the jump window, reopen the lock, allow the engine loop to start again and watch
 * levelClear. init must have built the sprites and listeners before another method is called,
 * since the methods use them without a null check.
 */
#include "race/Controls.h"

#include "core/GameState.h"
#include "core/Layout.h"
#include "race/DrivingButtons.h"

namespace {

constexpr const char* kForwardPicture = "b_next.png";
constexpr const char* kForwardOnPicture = "b_next_on.png";
constexpr const char* kBackPicture = "b_back.png";
constexpr const char* kBackOnPicture = "b_back_on.png";
constexpr const char* kJumpPicture = "b_jump.png";
constexpr const char* kJumpOnPicture = "b_jump_on.png";
constexpr const char* kEngineLoopSound = "BG2.wav";  // "BG%d.wav" filled with 2
constexpr const char* kJumpSound = "jumping_teon.mp3";

constexpr float kEngineLoopBusySeconds = 2.0f;
constexpr float kJumpWindowSeconds = 0.1f;
// Counted from the end of the jump window, so by these timers a jump pressed at 0 s allows the
// next at about 0.1 + 2.0 = 2.1 s.
constexpr float kJumpLockSeconds = 2.0f;
constexpr float kUpdateInterval = 1.0f;
constexpr float kPedalVolume = 0.5f;
constexpr float kNormalVolume = 1.0f;

// The hints: the forward pedal's pulse, and the hand bouncing over the jump button.
constexpr float kPedalPulseScale = 1.18f;
constexpr float kPedalPulseSeconds = 0.35f;
constexpr float kHandAboveJump = 70.0f;
constexpr float kHandBounce = 28.0f;
constexpr float kHandBounceSeconds = 0.3f;
constexpr int kHandZOrder = 2;

/// Jump button tag: a jump press not yet followed by a touch end.
constexpr int kJumpPending = 1;
constexpr int kJumpSettled = 0;

// A null event counts as not ending, so its touches are read as fingers still down.
bool isEndEvent(const eng::Event* event) {
    if (!event) return false;
    const eng::Event::Kind kind = event->getKind();
    return kind == eng::Event::Kind::TouchesEnded || kind == eng::Event::Kind::TouchesCancelled;
}

}  // namespace

Controls::Controls() : visibleSize(eng::Director::getInstance()->getVisibleSize()) {}

Controls* Controls::create() { return eng::createAndInit<Controls>(); }

bool Controls::init() {
    if (!Layer::init()) return false;

    const LayoutFactors layout = layoutFactors(visibleSize);
    scaleX = layout.scaleX;
    scaleY = layout.scaleY;
    scaleMean = layout.scaleMean;
    scaleMin = layout.scaleMin;
    accelerating = false;
    reversing = false;
    jumping = false;

    backButton = eng::Sprite::create(kBackPicture);
    backButtonOn = eng::Sprite::create(kBackOnPicture);
    // Released and pressed pictures share one spot, so showing one and hiding the other looks like
    // a single button changing.
    for (eng::Sprite* pedal : {backButton, backButtonOn}) pedal->setPosition(drivingbuttons::backPedal(visibleSize));
    forwardButton = eng::Sprite::create(kForwardPicture);
    forwardButtonOn = eng::Sprite::create(kForwardOnPicture);
    for (eng::Sprite* pedal : {forwardButton, forwardButtonOn})
        pedal->setPosition(drivingbuttons::forwardPedal(visibleSize));
    jumpButton = eng::Sprite::create(kJumpPicture);
    jumpButton->setPosition(drivingbuttons::jumpButton(visibleSize));

    for (eng::Sprite* button : {backButton, backButtonOn, forwardButton, forwardButtonOn, jumpButton}) {
        addChild(button);
        button->setScale(scaleMin);
    }
    backButtonOn->setVisible(false);
    forwardButtonOn->setVisible(false);
    // Read after the sprites exist, because accelerate switches their visibility. The car then
    // starts as if the forward pedal were already held.
    littleDriver_ = stored::LittleDriver.get();
    if (littleDriver_) {
        backButton->setVisible(false);
        moveState = MoveState::Forward;
        accStop = PedalPhase::Pressed;
        accelerate(true);
        startEngineLoop();
    }

    touchListener = eng::EventListenerTouchAllAtOnce::create();
    touchListener->onTouchesBegan = [this](const std::vector<eng::Touch*>& t, eng::Event* e) { onTouchesBegan(t, e); };
    touchListener->onTouchesMoved = [this](const std::vector<eng::Touch*>& t, eng::Event* e) { onTouchesMoved(t, e); };
    touchListener->onTouchesEnded = [this](const std::vector<eng::Touch*>& t, eng::Event* e) { onTouchesEnded(t, e); };
    // A cancelled touch must not leave a pedal held down.
    touchListener->onTouchesCancelled = [this](const std::vector<eng::Touch*>& t, eng::Event* e) {
        onTouchesEnded(t, e);
    };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touchListener, this);

    padListener = eng::EventListenerPad::create();
    padListener->onPadPressed = [this](eng::PadButton b, eng::Event*) { return onPadPressed(b); };
    padListener->onPadReleased = [this](eng::PadButton b, eng::Event*) { onPadReleased(b); };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(padListener, this);

    // Opens a jump lock left closed by a previous race.
    scheduleOnce([this](float) { scheduleManageBool2(); }, kJumpLockSeconds, "scheduleManageBool2");
    schedule([this](float) { updateMethod(); }, kUpdateInterval, "updateMethod");
    return true;
}

void Controls::accelerate(bool on) {
    // The pulse runs on the released picture, which is hidden two lines below, so it ends here and
    // the pedal comes back at its normal size. Letting go leaves the hint alone.
    if (on) stopPedalHint();
    accelerating = on;
    forwardButtonOn->setVisible(on);
    forwardButton->setVisible(!on);
}

void Controls::reverse(bool on) {
    reversing = on;
    backButtonOn->setVisible(on);
    // Touch events call this with false again and again; without the second test the hidden back
    // pedal would appear at a little driver's first touch.
    backButton->setVisible(!on && !littleDriver_);
}

void Controls::jump(bool on) {
    jumping = on;
    jumpButton->setTexture(on ? kJumpOnPicture : kJumpPicture);
}

// Both pedals start as not held and must be found again in this event, so a finger sliding off a
// pedal releases it. With one touch on each pedal both requests are raised, and moveState follows
// the later touch in the list. Releasing leaves moveState at its last direction.
void Controls::handleTouches(const std::vector<eng::Touch*>& touches, eng::Event* event) {
    const bool ending = isEndEvent(event);
    bool back = false;
    bool forward = false;
    for (const eng::Touch* touch : touches) {
        if (!touch || ending) continue;
        const eng::Vec2 point = touch->getLocation();
        if (littleDriver_) {
            // Any touch of a child who drives on their own keeps the car going, the backdrop too.
            moveState = MoveState::Forward;
            continue;
        }
        if (backButton->getBoundingBox().containsPoint(point)) {
            back = true;
            moveState = MoveState::Backward;
            startEngineLoop();
        } else if (forwardButton->getBoundingBox().containsPoint(point)) {
            forward = true;
            moveState = MoveState::Forward;
            accStop = PedalPhase::Pressed;
            startEngineLoop();
        }
    }
    reverse(back);
    // The little driver's flag outweighs the touches, so even an end event leaves the car
    // accelerating.
    accelerate(forward || littleDriver_);
}

void Controls::startEngineLoop() {
    // Move events arrive in quick succession while a finger rests on a pedal; without this gate
    // each of them would start another loop.
    if (pedalSoundBusy) return;
    pedalSoundBusy = true;
    auto* audio = eng::AudioEngine::getInstance();
    // With sound switched off the effects volume is left as it is, here and where it goes back to
    // 1.0.
    if (stored::isSound.get()) audio->setEffectsVolume(kPedalVolume);
    audio->playEffect(kEngineLoopSound, true, 1.0f, 0.0f, 1.0f);
    scheduleOnce([this](float) { accSoundManage(); }, kEngineLoopBusySeconds, "accSoundManage");
}

void Controls::onTouchesBegan(const std::vector<eng::Touch*>& touches, eng::Event* event) {
    handleTouches(touches, event);
    // front() on an empty vector is undefined, so emptiness is tested first.
    if (touches.empty() || !touches.front()) return;
    const eng::Vec2 point = touches.front()->getLocation();
    if (pressesJump(point)) pressJump();
}

bool Controls::pressesJump(const eng::Vec2& point) const {
    // On a 1024-point screen x = 511 jumps and x = 512 does not; the height of the touch plays no
    // part.
    if (littleDriver_) return point.x < visibleSize.width / 2;
    return jumpButton->getBoundingBox().containsPoint(point);
}

// Shared by touch and pad. Any lock value but Open refuses the press. A second press inside the
// 0.1 s window raises the request again but restarts neither sound nor timer, so the window still
// ends 0.1 s after the first press.
void Controls::pressJump() {
    if (_touchOnGrass != JumpLock::Open) return;
    jump(true);
    if (jumpBusy) return;
    // Tells the next touch end that it belongs to a jump, so that it leaves the sounds running.
    jumpButton->setTag(kJumpPending);
    eng::AudioEngine::getInstance()->playEffect(kJumpSound, false, 1.0f, 0.0f, 1.0f);
    jumpBusy = true;
    scheduleOnce([this](float) { scheduleManageBool(); }, kJumpWindowSeconds, "scheduleManageBool");
}

void Controls::onTouchesMoved(const std::vector<eng::Touch*>& touches, eng::Event* event) {
    handleTouches(touches, event);
}

void Controls::onTouchesEnded(const std::vector<eng::Touch*>& touches, eng::Event* event) {
    handleTouches(touches, event);
    // stopAllEffects would cut the jump sound along with the engine loop, so the first end after a
    // jump press merely clears the tag. A later end then silences everything, except for a little
    // driver, whose engine keeps running.
    if (jumpButton->getTag() == kJumpPending) {
        jumpButton->setTag(kJumpSettled);
    } else if (!littleDriver_) {
        auto* audio = eng::AudioEngine::getInstance();
        audio->stopAllEffects();
        if (stored::isSound.get()) audio->setEffectsVolume(kNormalVolume);
    }
    // Only Pressed moves on to Released; any other phase is kept.
    if (accStop == PedalPhase::Pressed) accStop = PedalPhase::Released;
}

void Controls::TouchStatus(bool enabled) {
    touchListener->setEnabled(enabled);
    padListener->setEnabled(enabled);
}

bool Controls::onPadPressed(eng::PadButton button) {
    switch (button) {
        case eng::PadButton::Right:
        case eng::PadButton::RightTrigger:
            // Two buttons share a pedal, so presses are counted and just the first one acts. Right
            // and then the right trigger gives 2; letting one go leaves 1 and the pedal stays
            // down.
            if (padForward++ == 0) {
                moveState = MoveState::Forward;
                accStop = PedalPhase::Pressed;
                startEngineLoop();
                accelerate(true);
            }
            return true;
        case eng::PadButton::Left:
        case eng::PadButton::LeftTrigger:
            // The button is taken but not counted, so its release finds padBack at 0 and does
            // nothing.
            if (littleDriver_) return true;
            if (padBack++ == 0) {
                moveState = MoveState::Backward;
                startEngineLoop();
                reverse(true);
            }
            return true;
        case eng::PadButton::A:
        case eng::PadButton::Up:
            pressJump();
            return true;
        default: return false;
    }
}

void Controls::onPadReleased(eng::PadButton button) {
    switch (button) {
        case eng::PadButton::Right:
        case eng::PadButton::RightTrigger:
            // The test for more than 0 keeps a release without a counted press from taking the
            // count below zero, which would make the next press miss the 0 it looks for.
            if (padForward > 0 && --padForward == 0) {
                // False lets the pedal go; for a little driver it is true and the car drives on.
                accelerate(littleDriver_);
                if (accStop == PedalPhase::Pressed) accStop = PedalPhase::Released;
                pedalLifted();
            }
            return;
        case eng::PadButton::Left:
        case eng::PadButton::LeftTrigger:
            if (padBack > 0 && --padBack == 0) {
                reverse(false);
                pedalLifted();
            }
            return;
        case eng::PadButton::A:
        case eng::PadButton::Up:
            // Clears the mark as a touch end would, so that a later touch end is not mistaken for
            // the end of this jump.
            if (jumpButton->getTag() == kJumpPending) jumpButton->setTag(kJumpSettled);
            return;
        default: return;
    }
}

// Must run after the count has been lowered. If left is released while right is still held,
// padForward is 1 and the loop plays on.
void Controls::pedalLifted() {
    if (padForward > 0 || padBack > 0 || littleDriver_) return;
    auto* audio = eng::AudioEngine::getInstance();
    audio->stopAllEffects();
    if (stored::isSound.get()) audio->setEffectsVolume(kNormalVolume);
}

void Controls::startPedalHint() {
    // A second pulse would fight the first over the scale. A pedal already held needs no hint,
    // which also covers a little driver, whose set-up leaves accelerating true.
    if (pedalHint_ || accelerating) return;
    // One pulse grows for 0.35 s and shrinks for 0.35 s; both ends are multiples of scaleMin, so
    // it returns to the button's normal size.
    pedalHint_ = forwardButton->runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::ScaleTo::create(kPedalPulseSeconds, kPedalPulseScale * scaleMin),
                              eng::ScaleTo::create(kPedalPulseSeconds, scaleMin))));
}

void Controls::stopPedalHint() {
    if (!pedalHint_) return;
    forwardButton->stopAction(pedalHint_);
    // The action can stop at any point of a pulse, so the size is restored by hand. Clearing the
    // pointer afterwards lets isPedalHintShown report false and a new hint start.
    forwardButton->setScale(scaleMin);
    pedalHint_ = nullptr;
}

// The hand is created at the first showing and afterwards only hidden and reused; its visibility
// tells whether the hint is on, so repeated calls with the same value change nothing.
void Controls::showJumpHint(bool on) {
    if (!on) {
        if (jumpHand_ && jumpHand_->isVisible()) {
            jumpHand_->stopAllActions();
            jumpHand_->setVisible(false);
        }
        return;
    }
    if (jumpHand_ && jumpHand_->isVisible()) return;
    const eng::Vec2 rest = jumpButton->getPosition() + eng::Vec2(0.0f, kHandAboveJump * scaleMin);
    if (!jumpHand_) {
        jumpHand_ = eng::Sprite::create(kJumpHintPicture);
        jumpHand_->setScale(scaleMin);
        addChild(jumpHand_, kHandZOrder);
    }
    // Hiding can catch the hand in mid-bounce, and MoveBy works from wherever it stands, so each
    // showing starts from the rest point. At scaleMin 1 it swings between 70 and 42 points above
    // the button's position.
    jumpHand_->setPosition(rest);
    jumpHand_->setVisible(true);
    jumpHand_->runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::MoveBy::create(kHandBounceSeconds, eng::Vec2(0.0f, -kHandBounce * scaleMin)),
                              eng::MoveBy::create(kHandBounceSeconds, eng::Vec2(0.0f, kHandBounce * scaleMin)))));
}

void Controls::updateMethod() {
    // Looked at once a second, so input may go on for up to about a second after the level is
    // cleared.
    if (levelClear == 1) TouchStatus(false);
}

// Opens the gate in startEngineLoop without touching the loop that is playing.
void Controls::accSoundManage() { pedalSoundBusy = false; }

void Controls::scheduleManageBool() {
    jump(false);
    jumpBusy = false;
    _touchOnGrass = JumpLock::Locked;
    // Same key as the set-up call, so a set-up timer still pending is replaced and cannot cut this lock short.
    scheduleOnce([this](float) { scheduleManageBool2(); }, kJumpLockSeconds, "scheduleManageBool2");
}

void Controls::scheduleManageBool2() {
    // Only Locked is opened, so a different lock value set in the meantime survives this timer.
    if (_touchOnGrass == JumpLock::Locked) _touchOnGrass = JumpLock::Open;
}
