// Assembly: bodies, shapes, fixtures, joints and sprites of the car, on screens of several sizes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "CarRig.h"
#include "vehicles/CarCatalogue.h"

namespace {

using vehtest::CarRig;

// Looks at the first fixture alone, so the body must have one. On a circle m_radius is the real
// radius; on a polygon the same field holds Box2D's thin collision skin, so the result means
// nothing for the chassis or the axle blocks.
float circleRadius(const b2Body* body) { return body->GetFixtureList()->GetShape()->m_radius; }

/// The turn of an axle block's box: the direction of its first edge.
float boxAngle(const b2Body* body) {
    // The cast is unchecked: the body's first fixture must be a polygon.
    const auto* box = static_cast<const b2PolygonShape*>(body->GetFixtureList()->GetShape());
    // SetAsBox lists the lower left corner first and the lower right one second, so this edge
    // points along +x on an unturned box and atan2 gives 0. Vertices are in the body's own frame,
    // so the body's angle does not enter.
    const b2Vec2 edge = box->m_vertices[1] - box->m_vertices[0];
    return std::atan2(edge.y, edge.x);
}

/// Box2D never lets bodies joined by a joint (without collideConnected) touch.
bool joined(const b2Body* a, const b2Body* b) {
    // Box2D enters a joint in the lists of both its bodies, so walking the list of a alone is
    // enough to find a joint with b.
    for (const b2JointEdge* edge = a->GetJointList(); edge; edge = edge->next)
        if (edge->other == b && !edge->joint->GetCollideConnected()) return true;
    return false;
}

// The tolerance absorbs the rounding of the division by 32 and of the sums on world positions;
// near 15.625 neighbouring floats are about 1e-6 apart.
void expectNear(b2Vec2 actual, b2Vec2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
}

// With scaleMin 1, design lengths become metres by dividing by 32 alone, so the expected offsets
// read back as points: -1.21875 is -39/32 and -1.28125 is -41/32.
TEST(CarAssembly, CarOneAtScaleOne) {
    CarRig rig(1);
    Car& car = rig.car;
    EXPECT_EQ(car.scaleMin, 1.0f);
    // The rig's start point (400, 500) divided by 32.
    const b2Vec2 start(12.5f, 15.625f);
    expectNear(car.chassisBody->GetPosition(), start, "chassis");
    expectNear(car.lastPosition, start, "lastPosition");
    EXPECT_EQ(car.startAngle, 0.0f);
    EXPECT_EQ(car.topSpeed, 0);

    EXPECT_FLOAT_EQ(circleRadius(car.rearWheelBody), 0.5f);
    expectNear(car.rearWheelBody->GetPosition() - start, b2Vec2(-1.21875f, -1.28125f), "rear wheel");
    EXPECT_FLOAT_EQ(circleRadius(car.frontWheelBody), 0.5f);
    expectNear(car.frontWheelBody->GetPosition() - start, b2Vec2(17.0f / 32, -41.0f / 32), "front wheel");
    EXPECT_FLOAT_EQ(circleRadius(car.wheelPartBody), 0.5f);
    expectNear(car.wheelPartBody->GetPosition() - start, b2Vec2(-7.5f / 32, -33.0f / 32), "wheel part");
    expectNear(car.rearAxleBody->GetPosition(), car.rearWheelBody->GetPosition(), "rear axle on its wheel");
    expectNear(car.frontAxleBody->GetPosition(), car.frontWheelBody->GetPosition(), "front axle on its wheel");

    // The chassis outline is the convex hull of car 1's eight points: the dent at (-23.4, 1.7) drops out.
    const auto* hull = static_cast<const b2PolygonShape*>(car.chassisFixture->GetShape());
    // Hull corners in design points relative to the chassis centre, divided by 32 at the
    // comparison.
    const b2Vec2 table[] = {{-50.5f, -32.8f}, {33.7f, -38.4f}, {79.3f, -25.6f}, {77.6f, 9.9f},
                            {40.3f, 30.7f},   {-50.4f, 15.9f}, {-71.1f, -3.6f}};
    ASSERT_EQ(hull->m_count, 7);
    // Box2D chooses which corner a hull starts from, so each vertex is searched for in the whole
    // table instead of being compared by index. Together with the count of 7 this shows that no
    // corner is missing.
    for (int i = 0; i < hull->m_count; ++i) {
        bool found = false;
        for (b2Vec2 p : table) found = found || (hull->m_vertices[i] - b2Vec2(p.x / 32, p.y / 32)).Length() < 1e-5f;
        EXPECT_TRUE(found) << "hull vertex " << i;
    }

    // Six bodies are the chassis, the wheel part, two wheels and two axle blocks. Five joints are
    // two motors, two sliders and the joint that holds the wheel part.
    EXPECT_EQ(rig.world.GetBodyCount(), 6);
    EXPECT_EQ(rig.world.GetJointCount(), 5);
    EXPECT_EQ(car.getBody(), car.chassisBody);
    EXPECT_EQ(car.getFixtureCar(), car.chassisBody->GetFixtureList());
    EXPECT_EQ(car.getSprite(), car.chassisSprite);
}

TEST(CarAssembly, MotorsSlidersAndWheelPartJoint) {
    CarRig rig(4);
    Car& car = rig.car;
    for (b2RevoluteJoint* motor : {car.rearMotor, car.frontMotor}) {
        EXPECT_TRUE(motor->IsMotorEnabled());
        EXPECT_FALSE(motor->IsLimitEnabled());
        EXPECT_EQ(motor->GetMotorSpeed(), 0.0f);
        EXPECT_EQ(motor->GetMaxMotorTorque(), 10.0f);
    }
    // The wheel is body A and the axle block body B, and Box2D measures joint speed as B's spin
    // minus A's. A positive motor speed therefore turns the wheel clockwise and rolls the car
    // towards +x. Swapping the bodies would reverse the drive.
    EXPECT_EQ(car.rearMotor->GetBodyA(), car.rearWheelBody);
    EXPECT_EQ(car.rearMotor->GetBodyB(), car.rearAxleBody);
    EXPECT_EQ(car.frontMotor->GetBodyA(), car.frontWheelBody);
    EXPECT_EQ(car.frontMotor->GetBodyB(), car.frontAxleBody);

    for (auto [slider, axle] : {std::pair{car.rearSlider, car.rearAxleBody}, std::pair{car.frontSlider, car.frontAxleBody}}) {
        EXPECT_EQ(slider->GetBodyA(), car.chassisBody);
        EXPECT_EQ(slider->GetBodyB(), axle);
        // Equal limits of 0 leave the slider no travel, so the axle block keeps its place on the
        // chassis; a prismatic joint also fixes the angle between its bodies.
        EXPECT_TRUE(slider->IsLimitEnabled());
        EXPECT_EQ(slider->GetLowerLimit(), 0.0f);
        EXPECT_EQ(slider->GetUpperLimit(), 0.0f);
        // The motor is switched on, but with a maximum force of 0 it cannot push; the limits do
        // the holding.
        EXPECT_TRUE(slider->IsMotorEnabled());
        EXPECT_EQ(slider->GetMaxMotorForce(), 0.0f);
        expectNear(slider->GetLocalAxisA(), b2Vec2(0.0f, 1.0f), "slider axis");
    }

    EXPECT_EQ(car.wheelPartJoint->GetBodyA(), car.chassisBody);
    EXPECT_EQ(car.wheelPartJoint->GetBodyB(), car.wheelPartBody);
    // A revolute joint limited to 0 on both sides cannot turn, so the wheel part keeps the
    // chassis's angle.
    EXPECT_TRUE(car.wheelPartJoint->IsLimitEnabled());
    EXPECT_FALSE(car.wheelPartJoint->IsMotorEnabled());
    EXPECT_EQ(car.wheelPartJoint->GetLowerLimit(), 0.0f);
    EXPECT_EQ(car.wheelPartJoint->GetUpperLimit(), 0.0f);
}

TEST(CarAssembly, FixtureMaterialsOfEveryPart) {
    CarRig rig(6);
    Car& car = rig.car;
    // Two fixtures may touch when the category of one is in the mask of the other, both ways
    // round. Mask 0x0001 on the chassis therefore shuts out the wheels, whose category is 0x0002.
    struct Expect { b2Body* body; float density, friction, restitution; uint16_t category, mask; };
    const Expect parts[] = {
        {car.chassisBody, 0.001f, 1.0f, 0.0f, 0x0002, 0x0001},
        {car.wheelPartBody, 0.1f, 1.0f, 0.0f, 0x0002, 0x0001},
        {car.rearWheelBody, 0.15f, 1.0f, 0.2f, 0x0002, 0xFFFF},
        {car.frontWheelBody, 0.15f, 1.0f, 0.2f, 0x0002, 0xFFFF},
        {car.rearAxleBody, 0.01f, 0.2f, 0.0f, 0x0002, 0x0002},
        {car.frontAxleBody, 0.01f, 0.2f, 0.0f, 0x0001, 0x0002},
    };
    for (const Expect& e : parts) {
        const b2Fixture* f = e.body->GetFixtureList();
        ASSERT_NE(f, nullptr);
        // One fixture per body is what lets the helpers above and the pair test below read just
        // the head of the fixture list.
        EXPECT_EQ(f->GetNext(), nullptr);
        EXPECT_EQ(e.body->GetType(), b2_dynamicBody);
        EXPECT_FLOAT_EQ(f->GetDensity(), e.density);
        EXPECT_FLOAT_EQ(f->GetFriction(), e.friction);
        EXPECT_FLOAT_EQ(f->GetRestitution(), e.restitution);
        EXPECT_EQ(f->GetFilterData().categoryBits, e.category);
        EXPECT_EQ(f->GetFilterData().maskBits, e.mask);
        // A shared group index other than 0 would override the category and mask bits, so 0 is
        // needed for those bits to decide.
        EXPECT_EQ(f->GetFilterData().groupIndex, 0);
        EXPECT_FALSE(f->IsSensor());
    }
}

// Which pairs can touch: filters (each category in the other's mask) and no joint between the bodies.
TEST(CarAssembly, OnlyTheIntendedPairsCollide) {
    CarRig rig(1);
    Car& car = rig.car;
    b2Fixture* ground = rig.addGround(0.0f);
    enum Part { Chassis, WheelPart, RearWheel, FrontWheel, RearAxle, FrontAxle, Ground, Count };
    b2Fixture* fixtures[Count] = {car.chassisFixture, car.wheelPartBody->GetFixtureList(),
                                  car.rearWheelBody->GetFixtureList(), car.frontWheelBody->GetFixtureList(),
                                  car.rearAxleBody->GetFixtureList(), car.frontAxleBody->GetFixtureList(), ground};
    // Pairs are written with the lower enum value first, because the loops below form them with a
    // < b; a reversed pair would not be found. The chassis and the front axle pass the filter, yet
    // are left out since the slider joins them. The wheel part passes the same filter and has no
    // joint to the front axle, so that pair is listed.
    const std::set<std::pair<int, int>> touching = {
        {RearWheel, FrontWheel}, {RearWheel, FrontAxle}, {FrontWheel, RearAxle}, {WheelPart, FrontAxle},
        {Chassis, Ground},       {WheelPart, Ground},    {RearWheel, Ground},   {FrontWheel, Ground}};
    b2ContactFilter filter;
    // Goes through the 21 pairs of seven parts, so an unwanted contact fails the test just as a
    // lost one does.
    for (int a = 0; a < Count; ++a)
        for (int b = a + 1; b < Count; ++b) {
            const bool collide = filter.ShouldCollide(fixtures[a], fixtures[b]) &&
                                 !joined(fixtures[a]->GetBody(), fixtures[b]->GetBody());
            EXPECT_EQ(collide, touching.count({a, b}) == 1) << "parts " << a << " and " << b;
        }
}

TEST(CarAssembly, AxleBlocksTurnedExceptCarThreesRear) {
    for (int number = 1; number <= kCarCount; ++number) {
        SCOPED_TRACE(number);
        CarRig rig(number);
        // Angles are in radians, about 29 degrees each way. The turn is built into the box's
        // vertices, which is why it shows without reading the body's angle.
        EXPECT_NEAR(boxAngle(rig.car.rearAxleBody), number == 3 ? 0.0f : -0.5f, 1e-5f);
        EXPECT_NEAR(boxAngle(rig.car.frontAxleBody), 0.5f, 1e-5f);
        // The axle blocks have no sprite, so their user data stays 0, while the other four bodies
        // keep a sprite pointer there. Code that walks the bodies must test for 0 before using it
        // as a sprite.
        EXPECT_EQ(rig.car.rearAxleBody->GetUserData().pointer, 0u);
        EXPECT_EQ(rig.car.frontAxleBody->GetUserData().pointer, 0u);
    }
}

TEST(CarAssembly, SpritesOnTheLayerFollowTheirBodies) {
    // Car 2 has its wheel part hidden and car 5 has two different wheel pictures; car 1 is the
    // plain case.
    for (int number : {1, 2, 5}) {
        SCOPED_TRACE(number);
        CarRig rig(number);
        Car& car = rig.car;
        const auto& children = rig.layer->getChildren();
        ASSERT_EQ(children.size(), 4u);
        // The z orders are equal, so the order in the child list is what tells the four sprites
        // apart.
        const eng::Node* order[] = {car.chassisSprite, car.frontWheelSprite, car.rearWheelSprite, car.wheelPartSprite};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(children[i], order[i]) << i;
            EXPECT_EQ(children[i]->getLocalZOrder(), 1);
            EXPECT_EQ(children[i]->getScale(), 1.0f);
        }
        const std::pair<b2Body*, eng::Sprite*> owners[] = {{car.chassisBody, car.chassisSprite},
                                                           {car.wheelPartBody, car.wheelPartSprite},
                                                           {car.rearWheelBody, car.rearWheelSprite},
                                                           {car.frontWheelBody, car.frontWheelSprite}};
        for (auto [body, sprite] : owners)
            EXPECT_EQ(body->GetUserData().pointer, reinterpret_cast<uintptr_t>(sprite));
        // Hiding car 2's wheel part changes the picture alone: its body, joint and sprite still
        // exist.
        EXPECT_EQ(car.wheelPartSprite->isVisible(), number != 2);
        EXPECT_EQ(car.chassisSprite->getNumberOfRunningActions(), 1u);
        const CarPictures& pictures = *carPictures(number);
        // Asking for one frame gives a list with one entry, so front() is valid even when the
        // frame is not found; that entry is then null, which the next check catches.
        const eng::SpriteFrame* first = car.getAnimation(pictures.frameFormat, 1).front();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(car.chassisSprite->getContentSize(), first->getOriginalSize());
        ASSERT_NE(car.frontWheelSprite->getTexture(), nullptr);
        EXPECT_EQ(car.frontWheelSprite->getTexture()->getName(), pictures.frontWheel);
        ASSERT_NE(car.rearWheelSprite->getTexture(), nullptr);
        EXPECT_EQ(car.rearWheelSprite->getTexture()->getName(), pictures.rearWheel);
    }
}

// Only scaleMin sizes the car; car 1's wheel part radius and car 2's wheel part offset keep their
// design length at and above the design size and shrink with the rest below it.
TEST(CarAssembly, ScreenSizeScalesTheCarBySmallerFactor) {
    struct Case { eng::Size size; float k; };
    // The factor is the smaller of width / 1024 and height / 768. For 2048 x 768 the ratios are 2
    // and 1, so k is 1; for 1024 x 1536 they are 1 and 2, and k is 1 again.
    for (const Case& c : {Case{{2048, 768}, 1.0f}, Case{{512, 384}, 0.5f}, Case{{2048, 1536}, 2.0f}, Case{{1024, 1536}, 1.0f}}) {
        SCOPED_TRACE(c.size.width);
        SCOPED_TRACE(c.size.height);
        const float k = c.k;
        // Factor for the two lengths that do not grow: 0.5 at k = 0.5, but 1 at both k = 1 and k =
        // 2.
        const float shrink = std::min(k, 1.0f);
        {
            CarRig rig(1, c.size);
            Car& car = rig.car;
            EXPECT_EQ(car.scaleMin, k);
            // At k = 2 this radius stays 16/32 = 0.5 while the rear wheel's, also 16 points by
            // design, becomes 1.
            EXPECT_FLOAT_EQ(circleRadius(car.wheelPartBody), 16.0f * shrink / 32);
            EXPECT_FLOAT_EQ(circleRadius(car.rearWheelBody), 16.0f * k / 32);
            // The start point (400, 500) is not scaled, just the offset from it: at k = 2 the
            // wheel sits at x = (400 - 78) / 32 = 10.0625.
            expectNear(car.rearWheelBody->GetPosition(), b2Vec2((400 - 39 * k) / 32, (500 - 41 * k) / 32), "rear wheel");
            expectNear(car.wheelPartBody->GetPosition() - car.chassisBody->GetPosition(),
                       b2Vec2(-7.5f * k / 32, -33.0f * k / 32), "wheel part");
            EXPECT_EQ(car.chassisSprite->getScale(), k);
            EXPECT_EQ(car.wheelPartSprite->getScale(), k);
        }
        {
            CarRig rig(2, c.size);
            Car& car = rig.car;
            // The reverse of car 1: here the offset is held at its design length and the radius
            // below follows k. At k = 2 the offset stays -19/32, at k = 0.5 it is -9.5/32.
            expectNear(car.wheelPartBody->GetPosition() - car.chassisBody->GetPosition(), b2Vec2(-19.0f * shrink / 32, -46.0f * shrink / 32),
                       "car 2 wheel part");
            EXPECT_FLOAT_EQ(circleRadius(car.wheelPartBody), 16.0f * k / 32);
            EXPECT_FLOAT_EQ(circleRadius(car.frontWheelBody), 27.0f * k / 32);
            EXPECT_NE(car.wheelPartJoint, nullptr);
        }
        {
            CarRig rig(3, c.size);
            // Car 3 is the ordinary case, whose offset follows k in both directions.
            expectNear(rig.car.wheelPartBody->GetPosition() - rig.car.chassisBody->GetPosition(),
                       b2Vec2(-23.0f * k / 32, -55.0f * k / 32), "car 3 wheel part");
        }
    }
}

TEST(CarAssembly, UnknownCarOrNoScreenBuildsNothingAndDrivesSafely) {
    struct Case { int number; eng::Size size; };
    // Two numbers just outside the catalogue, then a known car on a screen without size.
    for (const Case& c : {Case{0, {1024, 768}}, Case{9, {1024, 768}}, Case{1, {0, 0}}}) {
        SCOPED_TRACE(c.number);
        CarRig rig(c.number, c.size);
        Car& car = rig.car;
        EXPECT_EQ(rig.world.GetBodyCount(), 0);
        EXPECT_EQ(rig.world.GetJointCount(), 0);
        EXPECT_EQ(rig.layer->getChildrenCount(), 0u);
        EXPECT_EQ(car.getBody(), nullptr);
        EXPECT_EQ(car.getSprite(), nullptr);
        EXPECT_EQ(car.getFixtureCar(), nullptr);
        // Pedals and jump held together, then a frame with nothing held, take the update through
        // its driving and coasting sides while the car has no bodies, motors or sprites.
        for (int i = 0; i < 3; ++i) rig.frame({true, true, true});
        rig.frame({});
        // With no chassis to read, the updates leave the published position and top speed at their
        // starting zeros.
        EXPECT_EQ(car.lastPosition, b2Vec2(0.0f, 0.0f));
        EXPECT_EQ(car.topSpeed, 0);
    }
}

}  // namespace
