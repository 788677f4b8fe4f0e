#pragma once
// The helping hand: what keeps a small child's race going when the car is trapped in a way a
// child cannot get it out of. Once a frame it looks at the car and does one of three things:
// - a car on its roof, its nose or its tail (tipped past 100°, at rest past 70°, or at rest past
//   45° on its body with no wheel on the ground) for 1.5 s is rolled back onto its wheels: lifted
//   clear, turned upright in a short roll with a sparkle, and let down;
// - forward held and less than half a metre gained in 3 s, or 2 s leaning on an obstacle (touching
//   it, or crawling with it at the bumper after bouncing off it), with an obstacle at the car: the
//   obstacles at the car pop in a puff of stars and are gone, with the heap they belong to and the
//   rest of the fall they came down with that is still ahead (a freed car would be held up by
//   it a few seconds on); a car rolled back has the obstacles it tipped on popped as well,
//   up to a car's length ahead (a car on its tail is short, and would tip on them again);
// - forward held and stalled on an uphill slope for a second: a gentle push up the slope.
// It also decides when the jump hint shows: the car held up (as the pop counts it) for 1.5 s with
// the jump lock open, so the hand bounces on JUMP for a moment before a leaning car's pop.
//
// Lengths below are design metres (the car's own scale, scaleMin), speeds design m/s.
// Owned by the race; holds plain pointers to the race's world, car and course, which outlive it.

#include <box2d/box2d.h>

#include <array>
#include <vector>

#include "engine/Engine.h"

class Car;

class HelpingHand {
public:
    /// Seconds a car must lie on its roof or nose before it is rolled back.
    static constexpr float kTrappedSeconds = 1.5f;
    /// Tilt past which the car counts as on its roof, degrees either way from upright.
    static constexpr float kTippedDegrees = 100.0f;
    /// Length of the roll, seconds.
    static constexpr float kRollSeconds = 0.8f;
    /// Seconds with forward held and less than `kPopProgress` gained before obstacles pop.
    static constexpr float kHeldUpSeconds = 3.0f;
    static constexpr float kPopProgress = 0.5f;
    /// How far past the car's front an obstacle holds it up, design metres.
    static constexpr float kZoneAhead = 1.5f;
    /// Seconds leaning on an obstacle (touching it, or crawling with it at the bumper) before it pops.
    static constexpr float kLeaningSeconds = 2.0f;
    /// Seconds stalled on a slope with forward held before the push, and the push's length.
    static constexpr float kStallSeconds = 1.0f;
    static constexpr float kPushSeconds = 1.2f;
    /// Seconds held up with the jump lock open before the jump hint shows.
    static constexpr float kJumpHintSeconds = 1.5f;

    /// Sound and pictures of the roll and the pop.
    static constexpr const char* kRollSound = "helping_roll.mp3";
    static constexpr const char* kPopSound = "helping_pop.mp3";
    static constexpr const char* kSparklePicture = "helping_sparkle.png";
    static constexpr const char* kPuffPicture = "helping_puff.png";

    /// How often each action fired in this race.
    struct Counts {
        int rolls = 0;
        int pops = 0;
        int pushes = 0;
        int jumpHints = 0;
    };

    /// `course` is the node the car's sprites are on (sparkles and puffs go there too);
    /// `obstacles` the race's obstacle sprites (a popped one is hidden, its body switched off).
    HelpingHand(b2World* world, Car* car, eng::Node* course, const std::vector<eng::Sprite*>& obstacles);

    /// One frame, before the car's sprites follow its bodies and before the world step:
    /// `forwardHeld` whether the forward pedal is held, `jumpOpen` whether a jump may start.
    void update(float dt, bool forwardHeld, bool jumpOpen);

    /// True while the jump hint should show.
    bool wantsJumpHint() const { return jumpHint_; }
    /// True during a roll (the car's bodies are placed by the hand).
    bool isRolling() const { return rolling_; }
    const Counts& counts() const { return counts_; }

private:
    struct BodyPose {
        b2Body* body;
        b2Transform local;  ///< the body's pose in the chassis' frame at the roll's start
    };

    void watchForRoll(float dt);
    void startRoll();
    void stepRoll(float dt);
    void watchForPop(float dt, bool forwardHeld);
    /// Pops the obstacles in the stretch at the car (reaching `ahead` design metres past its front)
    /// and the heaps and falls they belong to; true if any popped.
    bool popObstaclesAtCar(float ahead = kZoneAhead);
    /// The stretch around the car where an obstacle holds it up, metres.
    b2AABB zoneAtCar(float ahead = kZoneAhead) const;
    /// Some obstacle still in play lies in that stretch.
    bool obstacleAtCar(float ahead = kZoneAhead) const;
    void popObstacle(eng::Sprite* obstacle, b2Body* body);
    /// Some car body touches an obstacle still in play.
    bool touchesObstacle() const;
    void watchForPush(float dt, bool forwardHeld);
    void stepPush(float dt);
    void watchJumpHint(float dt, bool forwardHeld, bool jumpOpen);

    /// The car's six bodies (null where the car has none).
    std::array<b2Body*, 6> carBodies() const;
    bool isCarBody(const b2Body* body) const;
    bool isGround(const b2Fixture* fixture) const;
    /// Some non-car fixture touches `body`; `groundOnly` counts the road's edges alone.
    bool touchesOutside(const b2Body* body, bool groundOnly) const;
    /// Height of the road under `x`, metres (or `fallback` where no edge is found).
    float groundHeight(float x, float fallback) const;
    /// The car's bounding box over all its bodies, metres.
    b2AABB carBox() const;
    b2Body* bodyOf(const eng::Sprite* obstacle) const;

    b2World* world_;
    Car* car_;
    eng::Node* course_;
    const std::vector<eng::Sprite*>& obstacles_;
    /// Design metres to world metres (scaleMin), and design speeds and accelerations to the world's.
    float size_ = 1.0f;
    float speed_ = 1.0f;

    Counts counts_;
    float trappedFor_ = 0;
    bool rolling_ = false;
    float rollTime_ = 0;
    b2Vec2 rollFrom_{0, 0};
    b2Vec2 rollTo_{0, 0};
    float angleFrom_ = 0;
    float angleTo_ = 0;
    std::vector<BodyPose> poses_;
    /// The boxes a pop has reached so far (kept to spare the frame an allocation).
    std::vector<b2AABB> reached_;
    eng::Sprite* sparkle_ = nullptr;
    /// Where in the obstacle list each fall of obstacles starts, and how much of the list was seen.
    std::vector<std::size_t> dropStarts_;
    std::size_t seenObstacles_ = 0;
    /// The obstacles a pop has reached so far, by their place in the list.
    std::vector<std::size_t> poppedAt_;

    float heldUpFor_ = 0;
    float leaningFor_ = 0;
    float liftedFor_ = 0;
    float progressMark_ = 0;

    float stalledFor_ = 0;
    float pushLeft_ = 0;
    b2Vec2 pushDirection_{1, 0};
    float pushSlope_ = 0;

    float waitingFor_ = 0;
    bool jumpHint_ = false;
};
