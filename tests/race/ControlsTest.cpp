// The driving buttons played with fingers on a headless screen: pedals, the jump window and lock,
// the engine-loop and jump sounds, and switching off at the level's end.

#include <gtest/gtest.h>

#include <string>

#include "EngineScope.h"
#include "core/GameState.h"
#include "engine/Engine.h"
#include "race/Controls.h"

namespace {

/// A Controls layer on screen, with the sound switch on unless asked otherwise.
struct ControlsRig {
    // Declared first, so the engine exists at the requested size before the constructor's body
    // creates the layer.
    testsupport::EngineScope engine;
    Controls* controls = nullptr;

    // The sound switch is set before the layer exists, and the call log is cleared last, so the
    // counts in the tests cover only what the fingers cause.
    explicit ControlsRig(eng::Size size = eng::Size(1024.0f, 768.0f), bool sound = true) : engine(size) {
        stored::isSound.set(sound);
        controls = Controls::create();
        engine.runNode(controls);
        eng::AudioEngine::getInstance()->clearCalls();
    }
    eng::HeadlessPlatform& fingers() { return engine.platform(); }
    // These read the button's present position, so a touch still hits a button that a test has
    // moved.
    eng::Vec2 back() const { return controls->backButton->getPosition(); }
    eng::Vec2 forward() const { return controls->forwardButton->getPosition(); }
    eng::Vec2 jumpButton() const { return controls->jumpButton->getPosition(); }
    // On the 1024-wide screen this is far above the pedals at (659, 110) and (914, 110) and the
    // jump button at (110, 250).
    eng::Vec2 elsewhere() const { return eng::Vec2(512.0f, 700.0f); }

    // Counts logged calls of one kind. Leaving out the file counts them for whatever file they
    // name.
    int count(const std::string& op, const std::string& file = "") const {
        int n = 0;
        for (const auto& call : eng::AudioEngine::getInstance()->calls())
            if (call.op == op && (file.empty() || call.file == file)) ++n;
        return n;
    }
    std::string jumpPicture() const {
        auto* texture = controls->jumpButton->getTexture();
        return texture ? texture->getName() : std::string();
    }
};

TEST(Controls, ButtonsArePlacedFromTheirScreenEdges) {
    // sx and sy scale the offsets from the edges, while k, the smaller of the two, scales the
    // pictures, so a button is never distorted.
    struct Case { eng::Size size; float sx, sy, k; };
    for (const Case& c : {Case{{1024, 768}, 1, 1, 1}, Case{{2048, 768}, 2, 1, 1}, Case{{512, 768}, 0.5f, 1, 0.5f}}) {
        SCOPED_TRACE(c.size.width);
        ControlsRig rig(c.size);
        Controls& ctl = *rig.controls;
        const float w = c.size.width;
        // The pedals are measured from the right edge and the jump button from the left. At 2048
        // wide the back pedal stands at 2048 − 730 = 1318.
        EXPECT_EQ(ctl.backButton->getPosition(), eng::Vec2(w - 365 * c.sx, 110 * c.sy));
        EXPECT_EQ(ctl.backButtonOn->getPosition(), ctl.backButton->getPosition());
        EXPECT_EQ(ctl.forwardButton->getPosition(), eng::Vec2(w - 110 * c.sx, 110 * c.sy));
        EXPECT_EQ(ctl.forwardButtonOn->getPosition(), ctl.forwardButton->getPosition());
        EXPECT_EQ(ctl.jumpButton->getPosition(), eng::Vec2(110 * c.sx, 250 * c.sy));
        // Child order is drawing order, and each lit picture comes right after its unlit one at
        // the same place. A press swaps which of the two is visible.
        const eng::Node* order[] = {ctl.backButton, ctl.backButtonOn, ctl.forwardButton, ctl.forwardButtonOn,
                                    ctl.jumpButton};
        ASSERT_EQ(ctl.getChildrenCount(), 5u);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(ctl.getChildren()[i], order[i]);
            EXPECT_EQ(order[i]->getScale(), c.k);
        }
        EXPECT_FALSE(ctl.backButtonOn->isVisible());
        EXPECT_FALSE(ctl.forwardButtonOn->isVisible());
        EXPECT_EQ(rig.jumpPicture(), "b_jump.png");
        EXPECT_GT(ctl.forwardButton->getBoundingBox().size.width, 0.0f) << "pedal pictures are in the asset pack";
    }
}

TEST(Controls, ForwardPedalRequestsDriveAndStartsTheEngineLoop) {
    ControlsRig rig;
    rig.fingers().touchDown(1, rig.forward());
    Controls& ctl = *rig.controls;
    EXPECT_TRUE(ctl.isAccelerating());
    EXPECT_FALSE(ctl.isReversing());
    EXPECT_EQ(moveState, MoveState::Forward);
    EXPECT_EQ(accStop, PedalPhase::Pressed);
    EXPECT_TRUE(ctl.forwardButtonOn->isVisible());
    EXPECT_FALSE(ctl.forwardButton->isVisible());
    ASSERT_EQ(rig.count("playEffect", "BG2.wav"), 1);
    const auto& calls = eng::AudioEngine::getInstance()->calls();
    // The volume is halved before the loop starts, so the first logged call is the volume and the
    // last is the looping play.
    EXPECT_EQ(calls.front().op, "effectsVolume");
    EXPECT_EQ(calls.front().value, 0.5f);
    EXPECT_TRUE(calls.back().loop);

    rig.fingers().touchUp(1);
    EXPECT_FALSE(ctl.isAccelerating());
    EXPECT_TRUE(ctl.forwardButton->isVisible());
    EXPECT_EQ(accStop, PedalPhase::Released);
    // Lifting the finger stops the effects, and the last logged call carries the full volume of 1.
    EXPECT_EQ(rig.count("stopAllEffects"), 1);
    EXPECT_EQ(eng::AudioEngine::getInstance()->calls().back().value, 1.0f);
}

// Each event decides the pedals from its own touches.
TEST(Controls, PedalCases) {
    using M = MoveState;
    struct Step { enum Kind { Down, Move, Up } kind; int finger; enum Where { Back, Forward, Jump, Elsewhere } where; };
    // moveState is the last direction asked for, not whether a pedal is held, so rows that end
    // with no pedal pressed can still expect Backward.
    struct Case { const char* name; std::vector<Step> steps; bool reversing, accelerating; MoveState moveState; };
    // An event looks only at its own touches. When finger 2 lands on back, finger 1 is still on
    // forward but is not part of that event, so forward is released.
    const Case cases[] = {
        {"back pedal", {{Step::Down, 1, Step::Back}}, true, false, M::Backward},
        {"second finger on back releases forward", {{Step::Down, 1, Step::Forward}, {Step::Down, 2, Step::Back}}, true, false, M::Backward},
        {"lifting any finger releases both",
         {{Step::Down, 1, Step::Forward}, {Step::Down, 2, Step::Back}, {Step::Up, 2, Step::Back}}, false, false, M::Backward},
        {"a touch elsewhere releases the held pedal", {{Step::Down, 1, Step::Back}, {Step::Down, 2, Step::Elsewhere}}, false, false, M::Backward},
        {"moving back onto the pedal holds it again",
         {{Step::Down, 1, Step::Back}, {Step::Down, 2, Step::Jump}, {Step::Move, 1, Step::Back}}, true, false, M::Backward},
        {"sliding from back to forward", {{Step::Down, 1, Step::Back}, {Step::Move, 1, Step::Forward}}, false, true, M::Forward},
        {"a touch on the jump button holds no pedal", {{Step::Down, 1, Step::Jump}}, false, false, M::NotDriven},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new rig for each row, because moveState is global and the last row expects it to be
        // NotDriven still.
        ControlsRig rig;
        for (const Step& s : c.steps) {
            // The place is looked up from the rig's buttons at each step. For an Up step it is
            // ignored, since the platform needs only the finger.
            const eng::Vec2 at = s.where == Step::Back      ? rig.back()
                                 : s.where == Step::Forward ? rig.forward()
                                 : s.where == Step::Jump    ? rig.jumpButton()
                                                            : rig.elsewhere();
            if (s.kind == Step::Down) rig.fingers().touchDown(s.finger, at);
            if (s.kind == Step::Move) rig.fingers().touchMove(s.finger, at);
            if (s.kind == Step::Up) rig.fingers().touchUp(s.finger);
        }
        EXPECT_EQ(rig.controls->isReversing(), c.reversing);
        EXPECT_EQ(rig.controls->isAccelerating(), c.accelerating);
        EXPECT_EQ(rig.controls->backButtonOn->isVisible(), c.reversing);
        EXPECT_EQ(moveState, c.moveState);
    }
}

// Moves the forward pedal to 20 points from the back pedal so that one touch lies in both.
// Backward wins, and accStop stays Idle because the forward pedal is never taken as pressed.
TEST(Controls, ATouchInsideBothPedalsCountsAsBackwardOnly) {
    ControlsRig rig;
    Controls& ctl = *rig.controls;
    ctl.forwardButton->setPosition(rig.back() + eng::Vec2(20.0f, 0.0f));
    ASSERT_TRUE(ctl.forwardButton->getBoundingBox().containsPoint(rig.back()));
    rig.fingers().touchDown(1, rig.back());
    EXPECT_TRUE(ctl.isReversing());
    EXPECT_FALSE(ctl.isAccelerating());
    EXPECT_EQ(moveState, MoveState::Backward);
    EXPECT_EQ(accStop, PedalPhase::Idle);
}

// The first press at 0 s starts the loop. Returning to the pedal at 1.9 s must not start a second
// one, while an event at 2.1 s may.
TEST(Controls, EngineLoopRestartsOnlyAfterItsBusyWindow) {
    ControlsRig rig;
    rig.fingers().touchDown(1, rig.forward());
    rig.fingers().touchMove(1, rig.back());
    rig.fingers().advance(1.9);
    rig.fingers().touchMove(1, rig.forward());
    EXPECT_EQ(rig.count("playEffect", "BG2.wav"), 1);
    rig.fingers().advance(0.2);
    // The finger has not left the pedal, but the loop is started from touch events and not by the
    // passing of time, so another move is needed.
    rig.fingers().touchMove(1, rig.forward());
    EXPECT_EQ(rig.count("playEffect", "BG2.wav"), 2);
}

// Follows one jump through its phases: a press raises the flag for 0.1 s, closing that window
// locks the button, and the lock opens two seconds later.
TEST(Controls, JumpWindowThenLockThenOpen) {
    ControlsRig rig;
    Controls& ctl = *rig.controls;
    rig.fingers().touchDown(1, rig.jumpButton());
    EXPECT_TRUE(ctl.isJump());
    EXPECT_EQ(rig.jumpPicture(), "b_jump_on.png");
    // The tag stays 1 from the jump press until a touch ends.
    EXPECT_EQ(ctl.jumpButton->getTag(), 1);
    rig.fingers().touchUp(1);
    rig.fingers().touchDown(2, rig.jumpButton());  // a second press inside the window
    EXPECT_EQ(rig.count("playEffect", "jumping_teon.mp3"), 1);
    // The window is six frames long: after five the jump is still raised and the lock still open,
    // and the sixth changes both together.
    rig.fingers().frames(5);
    EXPECT_TRUE(ctl.isJump()) << "raised for the whole 0.1 s";
    EXPECT_EQ(_touchOnGrass, JumpLock::Open);
    rig.fingers().frames(1);
    EXPECT_FALSE(ctl.isJump());
    EXPECT_FALSE(ctl.jumpBusy);
    EXPECT_EQ(rig.jumpPicture(), "b_jump.png");
    EXPECT_EQ(_touchOnGrass, JumpLock::Locked);
    rig.fingers().touchUp(2);

    rig.fingers().touchDown(3, rig.jumpButton());  // locked: nothing at all
    EXPECT_FALSE(ctl.isJump());
    EXPECT_EQ(rig.jumpPicture(), "b_jump.png");
    EXPECT_EQ(rig.count("playEffect", "jumping_teon.mp3"), 1);
    rig.fingers().touchUp(3);

    // The lock is timed from the end of the window, not from the press, and finger 3's refused
    // press does not extend it.
    rig.fingers().advance(1.9);
    EXPECT_EQ(_touchOnGrass, JumpLock::Locked);
    rig.fingers().advance(0.1);
    EXPECT_EQ(_touchOnGrass, JumpLock::Open);
    rig.fingers().touchDown(4, rig.jumpButton());
    EXPECT_TRUE(ctl.isJump());
    EXPECT_EQ(rig.count("playEffect", "jumping_teon.mp3"), 2);
}

// The locked button ignores the press, but the event still holds no touch on a pedal, so the
// forward pedal is let go all the same.
TEST(Controls, LockedJumpPressStillReleasesHeldPedal) {
    ControlsRig rig;
    // Set after the rig is built, and no time passes afterwards, so the lock is surely still
    // closed at the press.
    _touchOnGrass = JumpLock::Locked;
    rig.fingers().touchDown(1, rig.forward());
    rig.fingers().touchDown(2, rig.jumpButton());
    EXPECT_FALSE(rig.controls->isAccelerating());
    EXPECT_FALSE(rig.controls->isJump());
    EXPECT_EQ(rig.count("playEffect", "jumping_teon.mp3"), 0);
}

TEST(Controls, EndingTheJumpPressKeepsTheEngineLoopTheNextEndStopsIt) {
    ControlsRig rig;
    rig.fingers().touchDown(1, rig.forward());
    rig.fingers().touchDown(2, rig.jumpButton());
    // The jump press left the tag at 1. The first touch end after it only clears the tag and
    // leaves the effects playing, so the jump sound is not cut off; the next end finds 0 and stops
    // them.
    rig.fingers().touchUp(2);
    EXPECT_EQ(rig.count("stopAllEffects"), 0);
    EXPECT_EQ(rig.controls->jumpButton->getTag(), 0);
    rig.fingers().touchUp(1);
    EXPECT_EQ(rig.count("stopAllEffects"), 1);
}

// The switch governs only the volume changes. The effects are still played and stopped as usual.
TEST(Controls, SoundSwitchOffChangesNoVolume) {
    ControlsRig rig(eng::Size(1024.0f, 768.0f), false);
    rig.fingers().touchDown(1, rig.back());
    rig.fingers().touchUp(1);
    rig.fingers().touchDown(2, rig.jumpButton());
    EXPECT_EQ(rig.count("effectsVolume"), 0);
    EXPECT_EQ(rig.count("playEffect", "BG2.wav"), 1);
    EXPECT_EQ(rig.count("playEffect", "jumping_teon.mp3"), 1);
    EXPECT_EQ(rig.count("stopAllEffects"), 1);
}

TEST(Controls, LockLeftFromAnEarlierRaceOpensTwoSecondsAfterSetUp) {
    testsupport::EngineScope engine;
    // Done by hand and not through the rig, because the lock has to be closed before Controls is
    // created.
    _touchOnGrass = JumpLock::Locked;
    engine.runNode(Controls::create());
    engine.platform().advance(1.9);
    EXPECT_EQ(_touchOnGrass, JumpLock::Locked);
    engine.platform().advance(0.1);
    EXPECT_EQ(_touchOnGrass, JumpLock::Open);
}

TEST(Controls, SwitchesOffWithinASecondOfTheLevelsEnd) {
    ControlsRig rig;
    rig.fingers().touchDown(1, rig.forward());
    // The layer notices the level's end by itself as time passes, so the clock has to run before
    // the listener is off.
    levelClear = 1;
    rig.fingers().advance(1.0);
    EXPECT_FALSE(rig.controls->touchListener->isEnabled());
    // With the listener off, neither the lift nor the new touch arrives, so the forward pedal
    // still counts as held and back is never pressed.
    rig.fingers().touchUp(1);
    rig.fingers().touchDown(2, rig.back());
    EXPECT_TRUE(rig.controls->isAccelerating()) << "flags keep their values";
    EXPECT_FALSE(rig.controls->isReversing());
}

}  // namespace
