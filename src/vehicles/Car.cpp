/*
 * Assembles the player's car from Box2D bodies, joints and sprites, then turns the pedal and jump
 * flags into motor and velocity changes. Assembly runs from the chassis outwards, because each
 * later joint is anchored to a body that must already exist and stand in its place. The control
 * setters only record a request; the next update acts on it, so several calls between two updates
 * count as the last one. The catalogue row is looked up again through `selectedCar` on every
 * update, while the bodies keep the shape they were built with. Jump lock, pedal phase and move
 * state are shared with code outside the class.
 */
#include "vehicles/Car.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "core/GameState.h"
#include "core/Layout.h"
#include "vehicles/CarCatalogue.h"

namespace {
/// Seconds a frame of the driver's joy.
constexpr float kHappyFrameSeconds = 0.18f;

/// A design length in metres under the car's layout factor `k`.
float metres(float designLength, Scaling scaling, float k) {
    // With 16 design points, k = 0.5 gives 8 points under either rule, while k = 2 gives 32 when
    // scaling with the screen and stays at 16 under ShrinkOnly.
    const float factor = scaling == Scaling::ShrinkOnly ? std::min(k, 1.0f) : k;
    return eng::toMetres(factor * designLength);
}

// The definition holds only the address of `shape`, so the caller's shape must stay alive until
// CreateFixture, which clones it.
b2FixtureDef fixtureFor(const b2Shape& shape, const CarFixtureMaterial& material) {
    b2FixtureDef def;
    def.shape = &shape;
    def.density = material.density;
    def.friction = material.friction;
    def.restitution = material.restitution;
    def.filter.categoryBits = material.categoryBits;
    def.filter.maskBits = material.maskBits;
    return def;
}

uintptr_t userDataFor(eng::Sprite* sprite) { return reinterpret_cast<uintptr_t>(sprite); }

/// The last torque plus a margin, widened to double for the sum: 0.8 is not a float.
float withMargin(float lastTorque, double margin) {
    return static_cast<float>(static_cast<double>(lastTorque) + margin);
}

}  // namespace

// The size is sampled once here; a later change of the visible area does not reach `init`.
Car::Car() : visibleSize(eng::Director::getInstance()->getVisibleSize()) {}

// Numbering starts at 1: "duck_%d.png" with a count of 6 asks for duck_1.png to duck_6.png.
// Missing frames keep their slot as null, so callers filter before building an animation.
std::vector<eng::SpriteFrame*> Car::getAnimation(const char* format, int count) {
    std::vector<eng::SpriteFrame*> frames;
    if (count <= 0) return frames;
    frames.reserve(static_cast<std::size_t>(count));
    auto* cache = eng::SpriteFrameCache::getInstance();
    for (int i = 1; i <= count; ++i) {
        char name[100] = {};
        if (format) std::snprintf(name, sizeof name, format, i);
        frames.push_back(format ? cache->getSpriteFrameByName(name) : nullptr);
    }
    return frames;
}

// Must run outside a world step, since Box2D refuses to create bodies while the world is locked. A
// second call would overwrite the pointers and leave the first set of bodies in the world.
void Car::init(b2World* world, eng::Node* layer, eng::Vec2 startPoint) {
    // Stored ahead of the guard below, so the factors are set even when nothing gets built.
    const LayoutFactors layout = layoutFactors(visibleSize);
    scaleX = layout.scaleX;
    scaleY = layout.scaleY;
    scaleMean = layout.scaleMean;
    scaleMin = layout.scaleMin;
    physics = physicsFactors(scaleMin);

    const CarPictures* pictures = carPictures(selectedCar);
    const CarGeometry* geometry = carGeometry(selectedCar);
    const float k = scaleMin;
    // With no visible area every outline collapses to a point, which Box2D's polygon asserts on.
    if (!pictures || !geometry || !world || !layer || !(k > 0.0f)) return;

    // The sheet has to be in the cache before getAnimation looks its frames up by name.
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(pictures->sheet);
    const std::vector<eng::SpriteFrame*> frames = getAnimation(pictures->frameFormat, pictures->frameCount);

    frontWheelSprite = eng::Sprite::create(pictures->frontWheel);
    rearWheelSprite = eng::Sprite::create(pictures->rearWheel);
    // If the first frame is missing the chassis still gets an empty sprite, because the body's
    // user data and the calls below need one.
    eng::SpriteFrame* firstFrame = frames.empty() ? nullptr : frames.front();
    chassisSprite = firstFrame ? eng::Sprite::createWithSpriteFrame(firstFrame) : eng::Sprite::create();
    wheelPartSprite = eng::Sprite::create(pictures->wheelPart);
    if (!pictures->wheelPartShown) wheelPartSprite->setVisible(false);

    for (eng::Sprite* sprite : {frontWheelSprite, rearWheelSprite, chassisSprite, wheelPartSprite}) sprite->setScale(k);
    for (eng::Sprite* sprite : {chassisSprite, frontWheelSprite, rearWheelSprite, wheelPartSprite})
        layer->addChild(sprite, carconst::kSpriteZOrder);

    std::vector<eng::SpriteFrame*> present;
    for (eng::SpriteFrame* frame : frames)
        if (frame) present.push_back(frame);
    if (!present.empty()) {
        eng::Animation* animation = eng::Animation::createWithSpriteFrames(present, carconst::kBodyFrameDelay);
        chassisSprite->runAction(eng::RepeatForever::create(eng::Animate::create(animation)));
    }

    b2BodyDef chassisDef;
    chassisDef.type = b2_dynamicBody;
    chassisDef.position.Set(eng::toMetres(startPoint.x), eng::toMetres(startPoint.y));
    chassisDef.userData.pointer = userDataFor(chassisSprite);
    chassisBody = world->CreateBody(&chassisDef);
    // Eight is also Box2D's default vertex limit for a polygon. Set keeps the convex hull only:
    // car 1's point (-23.4, 1.7) lies inside the line between its neighbours and drops out of the
    // collision shape.
    b2Vec2 outline[8];
    for (std::size_t i = 0; i < geometry->chassis.size(); ++i)
        outline[i].Set(eng::toMetres(k * geometry->chassis[i].x), eng::toMetres(k * geometry->chassis[i].y));
    b2PolygonShape chassisShape;
    chassisShape.Set(outline, 8);
    const b2FixtureDef chassisFixtureDef = fixtureFor(chassisShape, carconst::kChassisFixture);
    chassisFixture = chassisBody->CreateFixture(&chassisFixtureDef);
    startAngle = chassisBody->GetAngle();
    lastPosition = chassisBody->GetPosition();

    // Wheel part, welded to the chassis by a revolute joint whose limits are both 0.
    b2BodyDef partDef;
    partDef.type = b2_dynamicBody;
    partDef.position = chassisBody->GetPosition() +
                       b2Vec2(metres(geometry->wheelPartOffset.x, geometry->wheelPartOffsetScaling, k),
                              metres(geometry->wheelPartOffset.y, geometry->wheelPartOffsetScaling, k));
    partDef.userData.pointer = userDataFor(wheelPartSprite);
    wheelPartBody = world->CreateBody(&partDef);
    b2CircleShape partShape;
    partShape.m_radius = metres(geometry->wheelPartRadius, geometry->wheelPartRadiusScaling, k);
    const b2FixtureDef partFixtureDef = fixtureFor(partShape, carconst::kWheelPartFixture);
    wheelPartBody->CreateFixture(&partFixtureDef);
    b2RevoluteJointDef partJointDef;
    // Initialize takes the bodies' present angles as the reference, so limits of 0 mean "as
    // assembled". Both bodies must be in position before this call.
    partJointDef.Initialize(chassisBody, wheelPartBody, wheelPartBody->GetWorldCenter());
    partJointDef.enableLimit = true;
    partJointDef.lowerAngle = 0.0f;
    partJointDef.upperAngle = 0.0f;
    wheelPartJoint = static_cast<b2RevoluteJoint*>(world->CreateJoint(&partJointDef));

    // A wheel on its axle block (motor), the block locked to the chassis (prismatic, no travel).
    auto buildWheel = [&](b2BodyDef& wheelDef, DesignPoint offset, float radius, eng::Sprite* sprite, float axleAngle,
                          const CarFixtureMaterial& axleMaterial, b2Body*& wheelBody, b2Body*& axleBody,
                          b2RevoluteJoint*& motor, b2PrismaticJoint*& slider) {
        wheelDef.type = b2_dynamicBody;
        wheelDef.position.Set(eng::toMetres(startPoint.x + k * offset.x), eng::toMetres(startPoint.y + k * offset.y));
        wheelDef.userData.pointer = userDataFor(sprite);
        wheelBody = world->CreateBody(&wheelDef);
        b2CircleShape wheelShape;
        wheelShape.m_radius = eng::toMetres(k * radius);
        const b2FixtureDef wheelFixtureDef = fixtureFor(wheelShape, carconst::kWheelFixture);
        wheelBody->CreateFixture(&wheelFixtureDef);

        b2BodyDef axleDef;
        axleDef.type = b2_dynamicBody;
        axleDef.position = wheelBody->GetWorldCenter();
        axleBody = world->CreateBody(&axleDef);
        b2PolygonShape axleShape;
        axleShape.SetAsBox(eng::toMetres(k * geometry->axleHalfWidth), eng::toMetres(k * geometry->axleHalfHeight),
                           b2Vec2(0.0f, 0.0f), axleAngle);
        const b2FixtureDef axleFixtureDef = fixtureFor(axleShape, axleMaterial);
        axleBody->CreateFixture(&axleFixtureDef);

        b2RevoluteJointDef motorDef;
        // The wheel is body A and the axle body B, and Box2D measures joint speed as B relative to
        // A. A positive motor speed therefore spins the wheel clockwise, which rolls the car
        // towards +x; swapping the two would reverse the drive.
        motorDef.Initialize(wheelBody, axleBody, wheelBody->GetWorldCenter());
        motorDef.enableMotor = true;
        motorDef.motorSpeed = 0.0f;
        motorDef.maxMotorTorque = 0.0f;
        motor = static_cast<b2RevoluteJoint*>(world->CreateJoint(&motorDef));

        b2PrismaticJointDef sliderDef;
        sliderDef.Initialize(chassisBody, axleBody, axleBody->GetWorldCenter(),
                             b2Vec2(carconst::kSliderAxisX, carconst::kSliderAxisY));
        // Equal limits stop the sliding and a prismatic joint also blocks relative rotation, so
        // the axle gives the motor something fixed to push against. The slider's own motor has no
        // force and adds nothing.
        sliderDef.enableLimit = true;
        sliderDef.lowerTranslation = 0.0f;
        sliderDef.upperTranslation = 0.0f;
        sliderDef.enableMotor = true;
        sliderDef.motorSpeed = 0.0f;
        sliderDef.maxMotorForce = 0.0f;
        slider = static_cast<b2PrismaticJoint*>(world->CreateJoint(&sliderDef));
    };
    buildWheel(rearWheelDef, geometry->rearWheelOffset, geometry->rearWheelRadius, rearWheelSprite,
               geometry->rearAxleAngle, carconst::kRearAxleFixture, rearWheelBody, rearAxleBody, rearMotor, rearSlider);
    buildWheel(frontWheelDef, geometry->frontWheelOffset, geometry->frontWheelRadius, frontWheelSprite,
               geometry->frontAxleAngle, carconst::kFrontAxleFixture, frontWheelBody, frontAxleBody, frontMotor,
               frontSlider);

    // With a target speed of 0, this torque holds the wheels still until the first update replaces
    // it.
    frontMotor->SetMaxMotorTorque(carconst::kInitialMotorTorque * physics.torque);
    rearMotor->SetMaxMotorTorque(carconst::kInitialMotorTorque * physics.torque);
}

b2Body* Car::getBody() { return chassisBody; }
b2Fixture* Car::getFixtureCar() { return chassisFixture; }
eng::Sprite* Car::getSprite() { return chassisSprite; }

void Car::accelerate(bool on) { accelerating = on; }
void Car::reverse(bool on) { reversing = on; }
void Car::jump(bool on) { jumping = on; }

void Car::update(float /*dt*/) {
    if (!chassisBody) return;
    lastPosition = chassisBody->GetPosition();
    // Clearing the spin each frame keeps rotation from building up; contacts and joints can still
    // tilt the chassis during a step.
    chassisBody->SetAngularVelocity(0.0f);
    const CarTuning* tuning = carTuning(selectedCar);
    if (!tuning) return;
    topSpeed = tuning->topSpeed;
    const float top = static_cast<float>(topSpeed);
    // The forward pedal taken straight after the back pedal starts the motors from rest, as it
    // does after a release: the forward drive stops once the front motor reaches top speed, and on
    // the cars whose rear motor climbs by the smaller step the rear one would keep part of the
    // backward target and, after a few back-ups, drive the car backwards with forward held.
    if (accelerating && !reversing)
        for (b2RevoluteJoint* motor : {rearMotor, frontMotor})
            if (motor->GetMotorSpeed() < 0.0f) motor->SetMotorSpeed(0.0f);
    // Only the front motor is tested, and before the step is added, so the target can pass the
    // top: with a top of 20 and a front step of 7 it goes 7, 14, 21 and then stops. After that
    // both motors keep their last speed and torque.
    if (accelerating && frontMotor->GetMotorSpeed() < top) driveForward(*tuning);
    // There is no reset to rest here: backing up straight from forward drive lowers the forward
    // target step by step. With both pedals held, both drives may act in one update.
    if (reversing && frontMotor->GetMotorSpeed() > -top) driveBackward();
    if (jumping) serveJump(*tuning);
    if (!accelerating && !reversing) coast();
}

// The torque limit follows the load: a last reading of 1.5 and a scaled margin of 2.5 allow 4.0.
// Passing 1 as the inverse time step makes Box2D return the last step's impulse, so the margins
// are tuned against that figure.
void Car::driveForward(const CarTuning& tuning) {
    rearMotor->SetMotorSpeed(rearMotor->GetMotorSpeed() + tuning.rearStep);
    rearMotor->SetMaxMotorTorque(withMargin(rearMotor->GetReactionTorque(1.0f), tuning.torqueMargin * physics.torque));
    frontMotor->SetMotorSpeed(frontMotor->GetMotorSpeed() + tuning.frontStep);
    frontMotor->SetMaxMotorTorque(withMargin(frontMotor->GetReactionTorque(1.0f), tuning.torqueMargin * physics.torque));
}

void Car::driveBackward() {
    for (b2RevoluteJoint* motor : {rearMotor, frontMotor}) {
        motor->SetMotorSpeed(motor->GetMotorSpeed() - carconst::kReverseStep);
        // The reaction normally turns negative in reverse, so the sign is flipped to get a
        // positive limit: a reading of -1.5 with a margin of 2 gives 3.5.
        motor->SetMaxMotorTorque(-(motor->GetReactionTorque(1.0f) - carconst::kReverseTorqueMargin * physics.torque));
    }
}

void Car::serveJump(const CarTuning& tuning) {
    // Cleared before the lock is looked at, so a jump asked for while locked is dropped and not
    // saved for later.
    jumping = false;
    if (_touchOnGrass != JumpLock::Open) return;
    const float rotation = chassisSprite->getRotation();
    // Past 90 degrees either way the car counts as overturned; exactly 90 does not. Only the
    // chassis is turned back, in place, and the joints have to pull the other bodies after it.
    if (rotation > 90.0f || rotation < -90.0f) chassisBody->SetTransform(chassisBody->GetPosition(), startAngle);
    const b2Vec2 velocity = chassisBody->GetLinearVelocity();
    // The push is added to the current velocity, so a falling car rises less: at -5 m/s, a lift of
    // 35 and a speed factor of 1 leave 30.
    lastJumpVelocity = b2Vec2(velocity.x + carconst::kJumpPushForward * physics.speed, velocity.y + tuning.jumpLift * physics.speed);
    chassisBody->SetLinearVelocity(lastJumpVelocity);
}

void Car::coast() {
    // A released pedal becomes idle only once the car no longer moves towards +x; a velocity of
    // exactly 0 is enough.
    if (accStop == PedalPhase::Released && moveState != MoveState::Blocked && !(chassisBody->GetLinearVelocity().x > 0.0f))
        accStop = PedalPhase::Idle;
    for (b2RevoluteJoint* motor : {rearMotor, frontMotor}) {
        motor->SetMotorSpeed(0.0f);
        // Zero torque lets the wheels roll freely; a zero speed with torque left would act as a
        // brake.
        motor->SetMaxMotorTorque(0.0f);
    }
}

void Car::celebrate() {
    const CarPictures* pictures = carPictures(selectedCar);
    if (!chassisSprite || !pictures) return;
    std::vector<eng::SpriteFrame*> happy;
    for (eng::SpriteFrame* frame : getAnimation(pictures->happyFormat, kHappyFrameCount))
        if (frame) happy.push_back(frame);
    // Checked before the running action is stopped, so a car without happy frames keeps its
    // driving animation.
    if (happy.empty()) return;
    chassisSprite->stopAllActions();
    chassisSprite->runAction(eng::RepeatForever::create(
        eng::Animate::create(eng::Animation::createWithSpriteFrames(happy, kHappyFrameSeconds))));
}
