// The helping hand on a car in a real world: the roll back onto the wheels, the pop of the
// obstacles that hold the car up, and the push up a slope. The race's frame order: sprites follow
// their bodies, the hand, the car's update, one world step.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "CarRig.h"
#include "race/HelpingHand.h"

namespace {

using vehtest::CarRig;
using vehtest::kFrame;

// Runs a simulated car with the helping hand watching it and checks when the hand rolls, pops or
// pushes, and that it otherwise stays out of the way. Each test lays ground, usually lets the car
// settle, brings about one kind of trouble and then steps frames while reading the hand's
// counters. The rig's frame loop passes the same pedal flag to the hand and to the car. Obstacles
// are static boxes whose sprites are listed in a vector given to the hand. Boxes added before the
// same frame act as one fall, and a box added a frame later belongs to another.
int effectsPlayed(const char* file) {
    int n = 0;
    for (const auto& call : eng::AudioEngine::getInstance()->calls())
        if (call.op == "playEffect" && call.file == file) ++n;
    return n;
}

// Box2D angles keep growing over full turns, so the angle is first folded into -180 to 180 degrees
// and the sign is then dropped. A body at 370 degrees gives 10, and one at -120 gives 120.
float tiltDegrees(const b2Body* body) { return std::fabs(std::remainder(body->GetAngle(), 2.0f * b2_pi)) * 180.0f / b2_pi; }

// A contact edge can exist while the shapes are merely close, so IsTouching() is needed as well.
// Any static body counts as ground here, the boxes from addBox() included.
bool wheelOnGround(const Car& car) {
    for (const b2Body* wheel : {car.frontWheelBody, car.rearWheelBody})
        for (const b2ContactEdge* e = wheel->GetContactList(); e; e = e->next)
            if (e->contact->IsTouching() && e->other->GetType() == b2_staticBody) return true;
    return false;
}

/// Car 1 on a ground edge with the hand watching it.
struct HandRig : CarRig {
    std::vector<eng::Sprite*> obstacles;
    // Has to stay below obstacles, because members are built in order of declaration and the hand
    // is given that vector. The world, car and layer come from the base class and exist before
    // both.
    HelpingHand hand;
    bool forward = false;

    explicit HandRig(eng::Vec2 start = eng::Vec2(400.0f, 120.0f))
        : CarRig(1, eng::Size(1024.0f, 768.0f), start), hand(&world, &car, layer.get(), obstacles) {}

    // The hand sees the pedal before the world step, while the car gets it after the step. A
    // change of forward therefore acts on the car's motion one step later.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            vehtest::copyBodiesToSprites(world);
            hand.update(kFrame, forward, true);
            car.update(kFrame);
            world.Step(kFrame, 10, 10);
            car.accelerate(forward);
        }
    }
    // Rounds to the nearest whole frame, since a plain cast would lose a frame when the division
    // comes out just below a whole number.
    void seconds(float s) { frames(int(std::lround(s / kFrame))); }

    /// Turns the whole car by `degrees` about its chassis and lifts it by `lift` metres.
    void turnCar(float degrees, float lift) {
        // The chassis ends at exactly the given angle, whatever its tilt was before. For each
        // body, b2MulT gives its place relative to the old chassis pose and b2Mul puts it back
        // relative to the new one. The parts keep their spacing, so the joints are not pulled
        // apart.
        const b2Transform from = car.chassisBody->GetTransform();
        const b2Transform to(from.p + b2Vec2(0.0f, lift), b2Rot(degrees * b2_pi / 180.0f));
        for (b2Body* body : {car.chassisBody, car.wheelPartBody, car.frontWheelBody, car.frontAxleBody, car.rearWheelBody,
                             car.rearAxleBody}) {
            const b2Transform placed = b2Mul(to, b2MulT(from, body->GetTransform()));
            body->SetTransform(placed.p, placed.q.GetAngle());
        }
    }

    /// A static box obstacle with its sprite, `halfWidth` x `halfHeight` metres, standing on y = 0.
    b2Body* addBox(float x, float halfWidth, float halfHeight) {
        eng::Sprite* sprite = eng::Sprite::create("rock1.png");
        layer->addChild(sprite);
        obstacles.push_back(sprite);
        b2BodyDef def;
        // The centre sits at half the height, so the bottom edge lies on y = 0. A halfHeight of 3
        // gives a box from 0 to 6 metres.
        def.position.Set(x, halfHeight);
        // Ties the body to its sprite, the same pointer that was just added to obstacles.
        def.userData.pointer = reinterpret_cast<uintptr_t>(sprite);
        b2Body* body = world.CreateBody(&def);
        b2PolygonShape box;
        box.SetAsBox(halfWidth, halfHeight);
        body->CreateFixture(&box, 0.0f);
        return body;
    }
};

TEST(HelpingHand, ACarOnItsRoofOrItsTailIsRolledBackOntoItsWheelsAfterASecondAndAHalf) {
    struct Case {
        const char* name;
        float degrees;
        bool rolled;
    };
    // The negative angle shows that the direction of the tilt does not matter, and the 30 degree
    // case shows that a mere lean is left alone.
    const Case cases[] = {
        {"on its roof", 180.0f, true},
        {"tipped past 100 degrees", -120.0f, true},
        {"leaning 30 degrees", 30.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HandRig rig;
        rig.addGround(0.0f);
        rig.frames(60);
        // The lift gives the turned car room above the ground, so it falls and lands instead of
        // starting inside the edge.
        rig.turnCar(c.degrees, 2.0f);
        eng::AudioEngine::getInstance()->clearCalls();
        rig.seconds(1.0f);  // falls and comes to rest
        EXPECT_EQ(rig.hand.counts().rolls, 0) << "rolled before lying there for 1.5 s";
        rig.seconds(2.0f);
        EXPECT_EQ(rig.hand.counts().rolls, c.rolled ? 1 : 0);
        EXPECT_EQ(effectsPlayed(HelpingHand::kRollSound), c.rolled ? 1 : 0);
        rig.seconds(2.0f);
        if (!c.rolled) continue;
        EXPECT_FALSE(rig.hand.isRolling());
        EXPECT_LT(tiltDegrees(rig.car.chassisBody), 20.0f) << "upright again";
        EXPECT_TRUE(wheelOnGround(rig.car)) << "back on its wheels";
        EXPECT_EQ(rig.hand.counts().rolls, 1) << "and it stays there";
    }
}

TEST(HelpingHand, ACarRolledBackHasWhatItTippedOnPoppedUpToACarsLengthAhead) {
    // The same fall onto the roof twice: once to see where the car's front is when the roll
    // starts, once with rocks placed from there (they touch nothing before the roll).
    const auto tipOver = [](HandRig& rig) {
        rig.addGround(0.0f);
        rig.frames(60);
        rig.turnCar(180.0f, 2.0f);
        rig.seconds(1.0f);
    };
    const auto rollStarts = [](HandRig& rig) {
        // The frame limit ends the loop if no roll comes, and the returned flag then fails the
        // caller's assertion.
        for (int frames = 0; !rig.hand.isRolling() && frames < 300; ++frames) rig.frames(1);
        return rig.hand.isRolling();
    };
    float front = -1e9f;
    {
        HandRig rig;
        tipOver(rig);
        // Matches the single frame that the second run spends between placing its two boxes, so
        // both runs reach the roll after the same number of steps.
        rig.frames(1);
        ASSERT_TRUE(rollStarts(rig));
        for (const b2Body* body : {rig.car.chassisBody, rig.car.wheelPartBody, rig.car.frontWheelBody,
                                   rig.car.frontAxleBody, rig.car.rearWheelBody, rig.car.rearAxleBody})
            for (const b2Fixture* f = body ? body->GetFixtureList() : nullptr; f; f = f->GetNext())
                for (int child = 0; child < f->GetShape()->GetChildCount(); ++child) {
                    b2AABB box;
                    f->GetShape()->ComputeAABB(&box, body->GetTransform(), child);
                    // Takes the rightmost edge over all the car's shapes, as an upside-down car
                    // does not have its front where the bumper normally is.
                    front = std::max(front, box.upperBound.x);
                }
    }
    HandRig rig;
    tipOver(rig);
    // Past the stretch where an obstacle holds a car up, within a car's length; a later fall further on.
    const float scale = rig.car.scaleMin;
    // With a half width of 0.5, the added 0.5 puts the near face exactly 2.25 car scales ahead of
    // the front.
    b2Body* tippedOn = rig.addBox(front + 2.25f * scale + 0.5f, 0.5f, 1.0f);
    // This frame separates the two boxes into different falls. Without it the further one would
    // count as part of the first box's fall.
    rig.frames(1);
    b2Body* further = rig.addBox(front + 10.0f * scale, 0.5f, 1.0f);
    ASSERT_TRUE(rollStarts(rig));
    EXPECT_FALSE(tippedOn->IsEnabled());
    EXPECT_TRUE(further->IsEnabled());
    EXPECT_EQ(rig.hand.counts().pops, 1);
}

TEST(HelpingHand, TheRollIsAnAnimationWithASparkleNotAJumpCut) {
    HandRig rig;
    rig.addGround(0.0f);
    rig.frames(60);
    rig.turnCar(180.0f, 2.0f);
    int frames = 0;
    while (!rig.hand.isRolling() && frames++ < 600) rig.frames(1);
    ASSERT_TRUE(rig.hand.isRolling());
    const std::size_t sprites = rig.layer->getChildren().size();
    std::vector<float> tilts;
    while (rig.hand.isRolling()) {
        // The tilt is read before the frame is run, so the first entry is the pose in which the
        // roll was first seen.
        tilts.push_back(tiltDegrees(rig.car.chassisBody));
        rig.frames(1);
    }
    // One frame of slack covers the frame in which the roll began, which had already run before
    // the first reading.
    EXPECT_GE(tilts.size(), std::size_t(HelpingHand::kRollSeconds / kFrame) - 1);
    float largestStep = 0;
    for (std::size_t i = 1; i < tilts.size(); ++i) largestStep = std::max(largestStep, std::fabs(tilts[i] - tilts[i - 1]));
    // A jump from roof to wheels would show up as a single step of nearly 180 degrees.
    EXPECT_LT(largestStep, 15.0f) << "the car turns a little each frame";
    EXPECT_GT(tilts.front(), 150.0f);
    EXPECT_LT(tilts.back(), 20.0f);
    bool sparkle = false;
    for (const eng::Node* child : rig.layer->getChildren())
        if (auto* s = dynamic_cast<const eng::Sprite*>(child); s && s->getTexture() &&
                                                                s->getTexture()->getName() == HelpingHand::kSparklePicture)
            sparkle = true;
    EXPECT_TRUE(sparkle);
    EXPECT_GE(rig.layer->getChildren().size(), sprites);
}

TEST(HelpingHand, ObstaclesHoldingTheCarUpPopAfterTwoSecondsWithTheirHeapAndTheRestOfTheirFall) {
    struct Case {
        const char* name;
        bool forward;
        bool keptOff;  ///< a kerb between the bumper and the obstacle: the car crawls with it at the bumper
    };
    for (const Case& c : {Case{"leaning on it", true, false}, Case{"kept off it by a kerb", true, true},
                          Case{"no pedal", false, false}}) {
        SCOPED_TRACE(c.name);
        HandRig rig;
        rig.addGround(0.0f);
        rig.frames(60);
        const float front = rig.car.chassisBody->GetPosition().x + 1.6f;  // just ahead of the bumper
        // The kerb fills the stretch from front to front + 0.5 and is not listed in obstacles. The
        // wall's near face then lies at front + 0.7, so the car is stopped without touching it.
        // Without a kerb the near face is right at front.
        if (c.keptOff) {
            b2BodyDef def;
            def.position.Set(front + 0.25f, 1.0f);
            b2PolygonShape kerb;
            kerb.SetAsBox(0.25f, 1.0f);
            rig.world.CreateBody(&def)->CreateFixture(&kerb, 0.0f);
        }
        // Taller than any car climbs; the next a car's length on is of the same heap, the last of the same fall.
        b2Body* wall = rig.addBox(front + (c.keptOff ? 1.2f : 0.5f), 0.5f, 3.0f);
        b2Body* behind = rig.addBox(front + 3.0f, 0.5f, 3.0f);
        b2Body* further = rig.addBox(front + 20.0f, 0.5f, 3.0f);
        rig.forward = c.forward;
        // Lets the hand see the first three boxes together before the later one is added.
        rig.frames(1);
        b2Body* later = rig.addBox(front + 30.0f, 0.5f, 3.0f);  // a later fall
        eng::AudioEngine::getInstance()->clearCalls();
        rig.seconds(1.7f);
        EXPECT_EQ(rig.hand.counts().pops, 0);
        EXPECT_TRUE(wall->IsEnabled());
        EXPECT_EQ(rig.hand.wantsJumpHint(), c.forward) << "the hand shows JUMP before the pop";
        // Brings the total to about 2.2 s, just past the two-second limit, after the check at 1.7
        // s found no pop.
        rig.seconds(0.5f);
        // The counter goes up once for the whole event, although three bodies are switched off.
        EXPECT_EQ(rig.hand.counts().pops, c.forward ? 1 : 0);
        for (const b2Body* popped : {wall, behind, further}) EXPECT_EQ(popped->IsEnabled(), !c.forward);
        EXPECT_EQ(rig.obstacles[0]->isVisible(), !c.forward);
        EXPECT_TRUE(later->IsEnabled()) << "a later fall stays";
        EXPECT_FALSE(rig.hand.wantsJumpHint());
        EXPECT_EQ(effectsPlayed(HelpingHand::kPopSound), c.forward ? 1 : 0);
        // The kerb is no obstacle of the hand's and still blocks the road, so the drive onwards is
        // checked only without it.
        if (!c.forward || c.keptOff) continue;
        const float before = rig.car.chassisBody->GetPosition().x;
        rig.seconds(2.0f);
        EXPECT_GT(rig.car.chassisBody->GetPosition().x, before + 2.0f) << "the way is free";
        // The course's delayed freeze may still reach a popped body.
        behind->SetType(b2_staticBody);
        rig.seconds(0.5f);
    }
}

TEST(HelpingHand, AFingerOffThePedalForAMomentDoesNotStartTheHeldUpCountAgain) {
    // The pedal is held for 1.2 s and then 1.0 s. After the short lift the two add up to 2.2 s and
    // the wall pops. After the long one only the last 1.0 s counts, so the wall stays.
    for (const float lifted : {0.5f, 2.0f}) {
        SCOPED_TRACE(lifted);
        HandRig rig;
        rig.addGround(0.0f);
        rig.frames(60);
        b2Body* wall = rig.addBox(rig.car.chassisBody->GetPosition().x + 2.1f, 0.5f, 3.0f);
        rig.forward = true;
        rig.seconds(1.2f);
        rig.forward = false;
        rig.seconds(lifted);
        rig.forward = true;
        rig.seconds(1.0f);
        EXPECT_EQ(wall->IsEnabled(), lifted > 1.0f) << "a moment's lift waits, a longer one starts again";
    }
}

TEST(HelpingHand, ACarStalledUphillWithForwardHeldGetsAGentlePushUpTheSlope) {
    struct Case {
        const char* name;
        float slopeDegrees;
        bool forward;
        bool pushed;
    };
    const Case cases[] = {
        {"uphill, forward held", 14.0f, true, true},
        {"uphill, no pedal", 14.0f, false, false},
        {"flat, forward held", 0.0f, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HandRig rig;
        const float rise = std::tan(c.slopeDegrees * b2_pi / 180.0f);
        b2BodyDef def;
        b2Body* ground = rig.world.CreateBody(&def);
        b2EdgeShape edge;
        const float x0 = eng::toMetres(400.0f);
        // The edge passes through height 0 at the car's start x and runs 200 metres to each side.
        // At 14 degrees the rise is about 0.249, so the ends lie near -49.9 and 49.9 metres.
        edge.SetTwoSided(b2Vec2(x0 - 200.0f, -200.0f * rise), b2Vec2(x0 + 200.0f, 200.0f * rise));
        ground->CreateFixture(&edge, 0.0f);
        // A car whose motors give nothing: it cannot climb on its own.
        rig.car.frontMotor->EnableMotor(false);
        rig.car.rearMotor->EnableMotor(false);
        rig.forward = c.forward;
        rig.seconds(0.5f);
        EXPECT_EQ(rig.hand.counts().pushes, 0);
        // Stops at the first push, so the next check sees the car as the push begins. Cases
        // without a push use up the 180 frames and must still count 0.
        int frames = 0;
        while (rig.hand.counts().pushes == 0 && frames++ < 180) rig.frames(1);
        EXPECT_EQ(rig.hand.counts().pushes, c.pushed ? 1 : 0);
        if (!c.pushed) continue;
        EXPECT_LT(rig.car.chassisBody->GetLinearVelocity().x, 0.0f) << "rolling back down when the push starts";
        rig.seconds(HelpingHand::kPushSeconds);
        // The speed was negative when the push began, so a value between 1 and 4 shows that the
        // push turned the car round without flinging it.
        const float up = rig.car.chassisBody->GetLinearVelocity().x;
        EXPECT_GT(up, 1.0f) << "on its way up the slope";
        EXPECT_LT(up, 4.0f) << "gently";
    }
}

}  // namespace
