// The chase camera: scroll offset, zoom drift and clamp, and no target.

#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include "EngineScope.h"
#include "race/CarCamera.h"

namespace {
// A game layer holding a course node, and a chassis body whose velocity the camera reads
// (the world is never stepped, so the body stays where it is put).
struct CameraRig {
    testsupport::EngineScope engine;
    b2World world{b2Vec2(0, -8)};
    eng::RefPtr<eng::Layer> layer{eng::Layer::create()};
    eng::RefPtr<eng::Node> course{eng::Node::create()};
    b2Body* chassis = nullptr;
    CarCamera camera{layer.get(), course.get()};

    CameraRig() {
        layer->addChild(course.get());
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(12.5f, 10.0f);
        chassis = world.CreateBody(&def);
        camera.setTarget(chassis);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) camera.update(1.0f / 60);
    }
};
}  // namespace

TEST(CarCamera, ZoomDriftsOneThousandthAFrameTowardTheSpeedsZoom) {
    struct Case {
        b2Vec2 velocity;  // m/s
        float startScale;
        int frames;
        float expected;
        float tolerance;
    };
    constexpr float kExact = 2e-4f;        // float sums of 0.001 steps
    constexpr float kOneStep = 1.05e-3f;   // settled: within one step of the wanted zoom
    const Case cases[] = {
        {b2Vec2(0, 0), 1.0f, 1, 1.001f, kExact},
        {b2Vec2(0, 0), 1.0f, 250, 1.25f, kExact},
        {b2Vec2(0, 0), 1.0f, 500, 1.5f, kExact},      // wanted 1.5: reached after 500 frames
        {b2Vec2(0, 0), 1.0f, 800, 1.5f, kExact},      // and held at the upper clamp
        {b2Vec2(30, 0), 1.0f, 300, 1.0f, kExact},     // wanted 1.0: settles there
        {b2Vec2(30, 0), 1.2f, 100, 1.1f, kExact},     // drifts down toward it
        {b2Vec2(3, -4), 1.0f, 600, 1.5f - 5.0f / 60, kOneStep},  // the speed is the velocity's length
        {b2Vec2(54, 0), 1.0f, 400, 0.6f, kExact},     // wanted 0.6: the floor
        {b2Vec2(-100, 0), 0.7f, 300, 0.6f, kExact},   // wanted below the floor: clamped
        {b2Vec2(0, 0), 2.0f, 1, 1.5f, kExact},        // above the range: the step lands outside and is clamped
        {b2Vec2(100, 0), 0.3f, 1, 0.6f, kExact},
    };
    for (const Case& c : cases) {
        CameraRig rig;
        rig.chassis->SetLinearVelocity(c.velocity);
        rig.layer->setScale(c.startScale);
        rig.frames(c.frames);
        EXPECT_NEAR(rig.layer->getScale(), c.expected, c.tolerance)
            << "v " << c.velocity.x << "," << c.velocity.y << " from " << c.startScale << ", " << c.frames << " frames";
        EXPECT_GE(rig.layer->getScale(), CarCamera::kMinZoom);
        EXPECT_LE(rig.layer->getScale(), CarCamera::kMaxZoom);
        EXPECT_FLOAT_EQ(rig.camera.getZoom(), rig.layer->getScale());
    }
}

TEST(CarCamera, CentresTheChassisButNeverMovesTheCourseUp) {
    struct Case {
        b2Vec2 body;   // metres
        eng::Vec2 course;
    };
    const Case cases[] = {
        {b2Vec2(12.5f, 10.0f), eng::Vec2(512 - 400, 0)},       // below mid-screen: resting height
        {b2Vec2(12.5f, 12.0f), eng::Vec2(512 - 400, 0)},       // exactly mid-screen
        {b2Vec2(100.0f, 20.0f), eng::Vec2(512 - 3200, -256)},  // above: the course moves down
        {b2Vec2(-3.0f, 0.0f), eng::Vec2(512 + 96, 0)},
    };
    for (const Case& c : cases) {
        CameraRig rig;
        rig.chassis->SetTransform(c.body, 0.0f);
        rig.frames(1);
        EXPECT_FLOAT_EQ(rig.course->getPositionX(), c.course.x) << c.body.x << ", " << c.body.y;
        EXPECT_FLOAT_EQ(rig.course->getPositionY(), c.course.y) << c.body.x << ", " << c.body.y;
        EXPECT_EQ(rig.camera.getOffset(), rig.course->getPosition());
    }
}

TEST(CarCamera, FollowsTheVisibleSizeOfAWideScreen) {
    testsupport::EngineScope engine(eng::Size(1136, 640));
    b2World world(b2Vec2(0, -8));
    b2BodyDef def;
    def.position.Set(20.0f, 15.0f);
    b2Body* body = world.CreateBody(&def);
    auto* layer = eng::Layer::create();
    auto* course = eng::Node::create();
    layer->addChild(course);
    CarCamera camera(layer, course);
    camera.setTarget(body);
    EXPECT_EQ(camera.getOffset(), eng::Vec2(568 - 640, 320 - 480));
    eng::ReleasePool::drain();
}

TEST(CarCamera, WithoutATargetPinsTheCourseAndLeavesTheZoom) {
    CameraRig rig;
    rig.camera.setTarget(nullptr);
    rig.course->setPosition(-700, -40);
    rig.layer->setScale(1.2f);
    rig.frames(10);
    EXPECT_EQ(rig.course->getPosition(), eng::Vec2(0, 0));
    EXPECT_FLOAT_EQ(rig.layer->getScale(), 1.2f);
    EXPECT_EQ(rig.camera.getOffset(), eng::Vec2(0, 0));
}
