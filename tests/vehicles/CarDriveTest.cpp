// The drive: motor ramps and torque limits, reverse, jump with flip recovery and the jump lock,
// coasting, and the globals the update writes. The car stands on a flat ground edge.

#include <gtest/gtest.h>

#include <vector>

#include "CarRig.h"
#include "vehicles/CarCatalogue.h"

namespace {

using vehtest::CarRig;
using vehtest::Requests;

/// A car standing on flat ground (its wheels touch the ground at y = 0 after settling).
struct GroundedRig : CarRig {
    // Starts 120 points up, 3.75 metres, instead of the usual 500, so that the drop is short.
    explicit GroundedRig(int number) : CarRig(number, eng::Size(1024.0f, 768.0f), eng::Vec2(400.0f, 120.0f)) {
        addGround(0.0f);
        // Frames without requests let the car land and come to rest. They also leave both motor
        // targets at 0, the value from which the expected ramps start.
        for (int i = 0; i < 90; ++i) frame({});
    }
};

// Motor speeds set by one update, front before rear.
struct Targets {
    float front;
    float rear;
};

// Plays one frame per entry and returns the motor targets each update chose. The sprites are
// copied before the update because flip recovery reads the sprite's rotation, not the body's. The
// physics step comes last, so the torque it produces is what the next update finds.
std::vector<Targets> drive(CarRig& rig, const std::vector<Requests>& frames) {
    std::vector<Targets> seen;
    for (const Requests& r : frames) {
        rig.car.accelerate(r.forward);
        rig.car.reverse(r.backward);
        rig.car.jump(r.jump);
        vehtest::copyBodiesToSprites(rig.world);
        rig.car.update(vehtest::kFrame);
        seen.push_back({rig.car.frontMotor->GetMotorSpeed(), rig.car.rearMotor->GetMotorSpeed()});
        rig.world.Step(vehtest::kFrame, 10, 10);
    }
    return seen;
}

std::vector<Requests> repeat(Requests r, int n) { return std::vector<Requests>(static_cast<std::size_t>(n), r); }

// A ramp adds the car's step while the front motor is short of the top speed, and overshoots on
// the last one. Car 1 has top speed 35 and front step 13: 13, 26, 39, then it holds. The front
// motor decides for both: car 2's rear stops at 42, below its top speed of 45, because the front
// has reached 49.
TEST(CarDrive, TargetSpeedRampsByCar) {
    const Requests fwd{true, false, false};
    // Backward uses a step of 6 on both motors for the cars tested here. Car 1 still ramps at -30
    // and stops at -36, past -35; car 7, with top speed 20, stops at -24.
    const Requests back{false, true, false};
    struct Case {
        const char* name;
        int car;
        std::vector<Requests> frames;
        std::vector<float> front;
        std::vector<float> rear;
    };
    // With both pedals the two steps add up in one update: the front gets 13 - 6 = 7, then 14, and
    // the rear 14 - 6 = 8, then 16.
    const Case cases[] = {
        {"car 1 forward", 1, repeat(fwd, 4), {13, 26, 39, 39}, {14, 28, 42, 42}},
        {"car 2 forward", 2, repeat(fwd, 8), {7, 14, 21, 28, 35, 42, 49, 49}, {6, 12, 18, 24, 30, 36, 42, 42}},
        {"car 3 forward", 3, repeat(fwd, 4), {8, 16, 24, 24}, {9, 18, 27, 27}},
        {"car 5 forward", 5, repeat(fwd, 5), {8, 16, 24, 32, 32}, {12, 24, 36, 48, 48}},
        {"car 1 backward", 1, repeat(back, 7), {-6, -12, -18, -24, -30, -36, -36}, {-6, -12, -18, -24, -30, -36, -36}},
        {"car 7 backward", 7, repeat(back, 5), {-6, -12, -18, -24, -24}, {-6, -12, -18, -24, -24}},
        {"car 1 backward then forward",
         1,
         [&] {
             // Six updates bring both motors to -36. The first forward one then gives 13, not -36
             // + 13 = -23: changing direction starts again from 0.
             auto f = repeat(back, 6);
             for (int i = 0; i < 7; ++i) f.push_back(fwd);
             return f;
         }(),
         {-6, -12, -18, -24, -30, -36, 13, 26, 39, 39, 39, 39, 39},
         {-6, -12, -18, -24, -30, -36, 14, 28, 42, 42, 42, 42, 42}},
        // The rear motor climbs by the smaller step: starting forward from the backward targets
        // would leave it at -6 with the front one at top speed, driving against it.
        {"car 2 backward then forward",
         2,
         [&] {
             // From -48 the front needs seven forward updates to reach 49, with the rear at 42;
             // the eighth shows both holding.
             auto f = repeat(back, 8);
             for (int i = 0; i < 8; ++i) f.push_back(fwd);
             return f;
         }(),
         {-6, -12, -18, -24, -30, -36, -42, -48, 7, 14, 21, 28, 35, 42, 49, 49},
         {-6, -12, -18, -24, -30, -36, -42, -48, 6, 12, 18, 24, 30, 36, 42, 42}},
        {"car 1 both pedals: forward first, then backward", 1, repeat({true, true, false}, 2), {7, 14}, {8, 16}},
        {"car 1 released", 1, {fwd, fwd, Requests{}}, {13, 26, 0}, {14, 28, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new rig for each case, so no motor target carries over from the one before.
        GroundedRig rig(c.car);
        const auto seen = drive(rig, c.frames);
        ASSERT_EQ(seen.size(), c.front.size());
        for (std::size_t i = 0; i < seen.size(); ++i) {
            EXPECT_EQ(seen[i].front, c.front[i]) << "update " << i + 1;
            EXPECT_EQ(seen[i].rear, c.rear[i]) << "update " << i + 1;
        }
    }
}

// While a ramp runs: forward limit = last torque + margin (the 0.8 added in double), backward
// limit = 1.5 − last torque. Pedal cycles with a release keep the ramps running.
TEST(CarDrive, TorqueLimitsFollowTheLastTorque) {
    struct Case { int car; double margin; };
    for (const Case& c : {Case{1, 2.5}, Case{2, 0.8}, Case{3, 1.0}}) {
        SCOPED_TRACE(c.car);
        GroundedRig rig(c.car);
        Car& car = rig.car;
        int checked = 0;
        int floatSumWouldDiffer = 0;
        for (int i = 0; i < 240; ++i) {
            // Seven frames of pedal, then one released, which puts the targets back to 0 so the
            // ramp starts anew. Car 1 ramps in three updates of each cycle, giving 90 checks in
            // 240 frames, well over the 60 asked for below.
            const bool forward = i % 8 != 7;
            // Judged by the front motor's speed before the update, the same condition that ends
            // the ramps.
            const bool ramps = forward && car.frontMotor->GetMotorSpeed() < static_cast<float>(carTuning(c.car)->topSpeed);
            // Must be read before drive, whose physics step replaces it. The argument is the
            // inverse time step; 1 returns the joint's raw impulse, and the exact comparisons
            // below depend on using that same factor.
            const float lastRear = car.rearMotor->GetReactionTorque(1.0f);
            const float lastFront = car.frontMotor->GetReactionTorque(1.0f);
            drive(rig, {Requests{forward, false, false}});
            // At top speed no new limit is calculated, so the formula holds for ramping updates
            // alone.
            if (!ramps) continue;
            ++checked;
            EXPECT_EQ(car.rearMotor->GetMaxMotorTorque(), static_cast<float>(static_cast<double>(lastRear) + c.margin));
            EXPECT_EQ(car.frontMotor->GetMaxMotorTorque(), static_cast<float>(static_cast<double>(lastFront) + c.margin));
            // Counts the samples for which adding the margin in float would give another result;
            // without such a sample the exact checks could not show which sum is used.
            for (float last : {lastRear, lastFront})
                if (last + static_cast<float>(c.margin) != static_cast<float>(static_cast<double>(last) + c.margin))
                    ++floatSumWouldDiffer;
        }
        EXPECT_GT(checked, 60);
        // The 0.8 case must be able to tell a double sum from a float one.
        if (c.margin == 0.8) {
            EXPECT_GT(floatSumWouldDiffer, 0);
        }
        EXPECT_GT(car.chassisBody->GetPosition().x, 400.0f / 32 + 1.0f) << "the car drove forward";
    }
    GroundedRig rig(1);
    Car& car = rig.car;
    int checked = 0;
    for (int i = 0; i < 140; ++i) {
        // Six pedal frames and one release: car 1 ramps through all six, from 0 to -36, so 140
        // frames give 120 checks.
        const bool backward = i % 7 != 6;
        const bool ramps = backward && car.frontMotor->GetMotorSpeed() > -35.0f;
        const float lastRear = car.rearMotor->GetReactionTorque(1.0f);
        const float lastFront = car.frontMotor->GetReactionTorque(1.0f);
        drive(rig, {Requests{false, backward, false}});
        if (!ramps) continue;
        ++checked;
        // The last torque is subtracted here. Motor torque turns negative when driving backward,
        // so a last value of -0.5 gives a limit of 2.
        EXPECT_EQ(car.rearMotor->GetMaxMotorTorque(), 1.5f - lastRear);
        EXPECT_EQ(car.frontMotor->GetMaxMotorTorque(), 1.5f - lastFront);
    }
    EXPECT_GT(checked, 100);
    EXPECT_LT(car.chassisBody->GetPosition().x, 400.0f / 32 - 0.2f) << "the car drove backward";
}

TEST(CarDrive, CoastingFreesTheWheels) {
    GroundedRig rig(2);
    Car& car = rig.car;
    drive(rig, repeat({true, false, false}, 10));
    // Makes sure there is a speed to clear; otherwise the zeros below would prove nothing.
    ASSERT_GT(car.frontMotor->GetMotorSpeed(), 0.0f);
    drive(rig, {Requests{}});
    for (b2RevoluteJoint* motor : {car.rearMotor, car.frontMotor}) {
        EXPECT_EQ(motor->GetMotorSpeed(), 0.0f);
        // Target speed 0 with torque to spare would brake the wheels. A limit of 0 takes the
        // motor's force away, so they roll freely.
        EXPECT_EQ(motor->GetMaxMotorTorque(), 0.0f);
    }
}

TEST(CarDrive, AccStopReturnsToZeroOnceTheCarStopsGoingForward) {
    using P = PedalPhase;
    using M = MoveState;
    struct Case { PedalPhase accStop; MoveState moveState; float vx; PedalPhase expected; };
    // Released turns to Idle when the chassis's x velocity is 0 or less, whether the state is
    // Forward or Backward. Blocked keeps it Released, and a Pressed pedal is left alone.
    const Case cases[] = {{P::Released, M::Forward, -1.0f, P::Idle}, {P::Released, M::Forward, 0.0f, P::Idle}, {P::Released, M::Forward, 1.0f, P::Released}, {P::Released, M::Blocked, -1.0f, P::Released}, {P::Pressed, M::Forward, -1.0f, P::Pressed}, {P::Released, M::Backward, 0.0f, P::Idle}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "accStop " << int(c.accStop) << " moveState " << int(c.moveState) << " vx " << c.vx);
        CarRig rig(1);
        accStop = c.accStop;
        moveState = c.moveState;
        // Set directly, with no physics step before the update, so the update sees exactly this
        // velocity.
        rig.car.chassisBody->SetLinearVelocity(b2Vec2(c.vx, 0.0f));
        rig.car.update(vehtest::kFrame);
        EXPECT_EQ(accStop, c.expected);
    }
    CarRig rig(1);  // a pedal held: the coasting step does not run
    accStop = PedalPhase::Released;
    moveState = MoveState::Forward;
    // The chassis is at rest, which in the second case above led to Idle; holding the pedal is the
    // difference.
    rig.car.accelerate(true);
    rig.car.update(vehtest::kFrame);
    EXPECT_EQ(accStop, PedalPhase::Released);
}

TEST(CarDrive, JumpKicksTheChassisByTheCarsLift) {
    struct Case { int car; float lift; };
    for (const Case& c : {Case{1, 35.0f}, Case{4, 60.0f}}) {
        SCOPED_TRACE(c.car);
        GroundedRig rig(c.car);
        Car& car = rig.car;
        // A starting velocity shows that the kick is added, not set: x goes from 2 to 12 and y,
        // for car 1, from -1 to 34.
        car.chassisBody->SetLinearVelocity(b2Vec2(2.0f, -1.0f));
        car.jump(true);
        car.update(vehtest::kFrame);
        // The update uses up the request, so a held jump has to be asked for again before the next
        // update.
        EXPECT_FALSE(car.jumping);
        EXPECT_EQ(car.lastJumpVelocity, b2Vec2(12.0f, -1.0f + c.lift));
        EXPECT_EQ(car.chassisBody->GetLinearVelocity(), car.lastJumpVelocity);
        // Each frame of a held request kicks again, from the velocity of that moment.
        rig.world.Step(vehtest::kFrame, 10, 10);
        const b2Vec2 before = car.chassisBody->GetLinearVelocity();
        car.jump(true);
        car.update(vehtest::kFrame);
        EXPECT_EQ(car.chassisBody->GetLinearVelocity(), b2Vec2(before.x + 10.0f, before.y + c.lift));
    }
}

TEST(CarDrive, JumpWhileLockedIsConsumedWithoutEffect) {
    GroundedRig rig(1);
    Car& car = rig.car;
    // 3 radians is well past a quarter turn, so an unlocked jump would also set the car upright.
    // The lock has to stop both the kick and the recovery.
    car.chassisBody->SetTransform(car.chassisBody->GetPosition(), 3.0f);
    car.chassisBody->SetLinearVelocity(b2Vec2(1.0f, 2.0f));
    // Without this copy the sprite would still be upright and recovery would not be put to the
    // test.
    vehtest::copyBodiesToSprites(rig.world);
    _touchOnGrass = JumpLock::Locked;
    car.jump(true);
    car.update(vehtest::kFrame);
    EXPECT_FALSE(car.jumping);
    EXPECT_EQ(car.chassisBody->GetLinearVelocity(), b2Vec2(1.0f, 2.0f));
    EXPECT_EQ(car.chassisBody->GetAngle(), 3.0f);
    EXPECT_EQ(car.lastJumpVelocity, b2Vec2(0.0f, 0.0f));
}

// The sprite's rotation (unwrapped, as the race copied it) decides; recovery needs a jump.
TEST(CarDrive, FlipRecoveryPastAQuarterTurnOnly) {
    struct Case { float angle; bool jump; bool recovered; };
    // A quarter turn is about 1.571, so 1.60 recovers and 1.55 does not, in either direction. The
    // angle is not wrapped: 7.0 is a full turn plus about 0.72, nearly upright, yet it recovers
    // because the raw value is compared.
    const Case cases[] = {{1.60f, true, true},  {-1.60f, true, true}, {3.14f, true, true},  {7.0f, true, true},
                          {1.55f, true, false}, {-1.55f, true, false}, {0.3f, true, false}, {3.14f, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "angle " << c.angle << " jump " << c.jump);
        CarRig rig(3);
        Car& car = rig.car;
        const b2Vec2 position = car.chassisBody->GetPosition();
        car.chassisBody->SetTransform(position, c.angle);
        vehtest::copyBodiesToSprites(rig.world);
        car.jump(c.jump);
        car.update(vehtest::kFrame);
        EXPECT_EQ(car.chassisBody->GetAngle(), c.recovered ? car.startAngle : c.angle);
        // Recovery changes the angle alone; the car is set upright where it is.
        EXPECT_EQ(car.chassisBody->GetPosition(), position);
    }
}

TEST(CarDrive, EveryUpdatePublishesTheChassisAndStopsItsSpin) {
    CarRig rig(8);
    Car& car = rig.car;
    for (int i = 0; i < 30; ++i) {
        // Spin is given again before each frame, since the update clears it.
        car.chassisBody->SetAngularVelocity(4.0f);
        rig.frame({});
        EXPECT_EQ(car.topSpeed, 28);
    }
    // Taken just before an update with no physics step after it, so the published position must
    // match it exactly.
    const b2Vec2 before = car.chassisBody->GetPosition();
    car.chassisBody->SetAngularVelocity(4.0f);
    car.update(vehtest::kFrame);
    EXPECT_EQ(car.lastPosition, before);
    EXPECT_EQ(car.chassisBody->GetAngularVelocity(), 0.0f);
    EXPECT_LT(car.lastPosition.y, 500.0f / 32) << "the car fell, so its last position moved with it";
}

}  // namespace
