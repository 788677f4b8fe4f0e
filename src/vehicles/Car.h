#pragma once
// The player's car in a race: six Box2D bodies (chassis, wheel part, two wheels, two axle
// blocks) joined into one vehicle, four sprites on the course layer that follow their bodies,
// and the per-frame drive that turns the controls' requests into motor settings.
//
// Ownership: bodies and joints belong to the world, sprites to the layer they were added to;
// the race scene owns the Car. Car frees nothing. For a `selectedCar` outside 1 to 8 (or a
// zero-sized visible area) `init` builds nothing: every pointer stays null, the getters return
// nullptr and `update` does nothing. An update while `selectedCar` names no car only records
// the chassis position and stops its spin.

#include <box2d/box2d.h>

#include <vector>

#include "core/Layout.h"
#include "engine/Engine.h"

struct CarTuning;

/// The player's vehicle; built once by `init`, then driven by one `update` per frame.
class Car {
public:
    /// Reads the visible size; builds nothing yet.
    Car();

    /// Builds the car of `selectedCar` in `world`, its sprites in `layer`, around `startPoint` (layer points).
    void init(b2World* world, eng::Node* layer, eng::Vec2 startPoint);
    /// The frames named `format` filled with 1 .. `count` from the sprite-frame cache; exactly `count` entries (null for a missing one).
    std::vector<eng::SpriteFrame*> getAnimation(const char* format, int count);
    /// The chassis body (camera target, scenery), or nullptr when nothing was built.
    b2Body* getBody();
    /// The chassis' polygon fixture (recognised in contacts), or nullptr when nothing was built.
    b2Fixture* getFixtureCar();
    /// The animated chassis sprite (finish, coin and obstacle tests), or nullptr when nothing was built.
    eng::Sprite* getSprite();

    /// Requests forward drive for the next updates.
    void accelerate(bool on);
    /// Requests backward drive for the next updates.
    void reverse(bool on);
    /// Requests a jump; the next update serves (and clears) it.
    void jump(bool on);
    /// The driver's joy at the flag: the body sprite swaps its driving frames for the happy ones,
    /// repeated until the race ends. Nothing when nothing was built.
    void celebrate();
    /// One drive step; `dt` is not used (the drive changes by fixed steps per frame).
    void update(float dt);

    // State, read by the race and by tests; written only by Car.

    /// Forward drive requested.
    bool accelerating = false;
    /// Backward drive requested.
    bool reversing = false;
    /// Jump requested; cleared by the update that serves it.
    bool jumping = false;
    /// Chassis position at assembly and at the start of the latest update, metres ((0, 0) while
    /// nothing was built); what the race hands the course to drop obstacles ahead of.
    b2Vec2 lastPosition{0.0f, 0.0f};
    /// Chassis velocity given at the latest jump, m/s ((0, 0) before the first).
    b2Vec2 lastJumpVelocity{0.0f, 0.0f};
    /// Top speed of `selectedCar`, rad/s; refreshed by every update, 0 until the first.
    int topSpeed = 0;
    /// Chassis angle right after assembly, radians; what a flip recovery restores.
    float startAngle = 0.0f;
    /// Chassis polygon fixture.
    b2Fixture* chassisFixture = nullptr;
    /// Animated animal-and-car-body sprite; user data of the chassis body.
    eng::Sprite* chassisSprite = nullptr;
    /// Front wheel sprite; user data of the front wheel body.
    eng::Sprite* frontWheelSprite = nullptr;
    /// Wheel part sprite (hidden for car 2); user data of the wheel part body.
    eng::Sprite* wheelPartSprite = nullptr;
    /// Rear wheel sprite; user data of the rear wheel body.
    eng::Sprite* rearWheelSprite = nullptr;
    /// Front wheel body.
    b2Body* frontWheelBody = nullptr;
    /// Front axle block body (no user data, not drawn).
    b2Body* frontAxleBody = nullptr;
    /// Rear wheel body.
    b2Body* rearWheelBody = nullptr;
    /// Rear axle block body (no user data, not drawn).
    b2Body* rearAxleBody = nullptr;
    /// Chassis body.
    b2Body* chassisBody = nullptr;
    /// Wheel part body, welded under the chassis.
    b2Body* wheelPartBody = nullptr;
    /// Definition the rear wheel was made from; only meaningful during assembly.
    b2BodyDef rearWheelDef;
    /// Definition the front wheel was made from; only meaningful during assembly.
    b2BodyDef frontWheelDef;
    /// Rear wheel on the rear axle block, with the drive motor.
    b2RevoluteJoint* rearMotor = nullptr;
    /// Rear axle block locked to the chassis (prismatic, no travel).
    b2PrismaticJoint* rearSlider = nullptr;
    /// Front wheel on the front axle block, with the drive motor.
    b2RevoluteJoint* frontMotor = nullptr;
    /// Front axle block locked to the chassis (prismatic, no travel).
    b2PrismaticJoint* frontSlider = nullptr;
    /// Wheel part on the chassis (revolute, limits 0).
    b2RevoluteJoint* wheelPartJoint = nullptr;
    /// The engine's visible size when the car was constructed, points.
    eng::Size visibleSize;
    /// visibleSize width / 1024, set by `init`.
    float scaleX = 0.0f;
    /// visibleSize height / 768, set by `init`.
    float scaleY = 0.0f;
    /// Mean of scaleX and scaleY, set by `init`.
    float scaleMean = 0.0f;
    /// The smaller of scaleX and scaleY, set by `init`; the only factor that sizes the car.
    float scaleMin = 0.0f;
    /// How speeds and torques follow scaleMin, set by `init`.
    PhysicsFactors physics;

private:
    void driveForward(const CarTuning& tuning);
    void driveBackward();
    void serveJump(const CarTuning& tuning);
    void coast();
};
