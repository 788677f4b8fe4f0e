// The race's contact list: what Box2D's begin and end call-backs leave in it.

#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include "FakeContact.h"
#include "race/MyContactListener.h"

namespace {
// Makes a body with one box fixture of side 2 x half, centred on the body. The world owns both, so
// the pointer lives no longer than the world, and the body is reached through GetBody(). The local
// shape may go out of scope because Box2D clones it.
b2Fixture* boxAt(b2World& world, b2BodyType type, float x, float y, float half = 0.5f) {
    b2BodyDef def;
    def.type = type;
    def.position.Set(x, y);
    b2PolygonShape box;
    box.SetAsBox(half, half);
    return world.CreateBody(&def)->CreateFixture(&box, 1.0f);
}
}  // namespace

TEST(ContactList, EndRemovesOnlyTheFirstEqualPairAndOrderMatters) {
    // This world is never stepped. Its fixtures serve only as three distinct pointers, and the
    // test calls the listener itself.
    b2World world(b2Vec2(0, 0));
    b2Fixture* a = boxAt(world, b2_staticBody, 0, 0);
    b2Fixture* b = boxAt(world, b2_staticBody, 5, 0);
    b2Fixture* c = boxAt(world, b2_staticBody, 10, 0);
    FakeContact ab(a, b), ba(b, a), ca(c, a);
    MyContactListener listener;

    listener.BeginContact(&ab);
    listener.EndContact(&ab);
    EXPECT_TRUE(listener.contacts().empty()) << "a begin and an end in one step leave the list as it was";

    listener.BeginContact(&ab);
    listener.BeginContact(&ca);
    listener.BeginContact(&ab);
    listener.EndContact(&ba);  // reversed: not equal to (a, b)
    ASSERT_EQ(listener.contacts().size(), 3u);
    // The list is (a, b), (c, a), (a, b). Removing the first match leaves (c, a), (a, b): the
    // others keep their order and the duplicate survives.
    listener.EndContact(&ab);
    ASSERT_EQ(listener.contacts().size(), 2u);
    EXPECT_EQ(listener.contacts()[0], (MyContact{c, a}));
    EXPECT_EQ(listener.contacts()[1], (MyContact{a, b}));
    listener.EndContact(&ca);
    listener.EndContact(&ca);  // nothing left to remove
    ASSERT_EQ(listener.contacts().size(), 1u);
    EXPECT_EQ(listener.contacts()[0], (MyContact{a, b}));
}

TEST(ContactList, DestroyingAFixtureOrItsBodyEndsItsContacts) {
    // Each pass gets a fresh world, since the crate is destroyed at its end.
    for (const bool wholeBody : {false, true}) {
        b2World world(b2Vec2(0, -8));
        MyContactListener listener;
        world.SetContactListener(&listener);
        b2Fixture* ground = boxAt(world, b2_staticBody, 0, 0, 2.0f);
        // The ground's top is at y = 2 and the crate's bottom at 2.4 − 0.5 = 1.9, so the two
        // overlap from the start and the contact begins without a fall.
        b2Fixture* crate = boxAt(world, b2_dynamicBody, 0, 2.4f);
        for (int i = 0; i < 30; ++i) world.Step(1.0f / 60, 10, 10);
        ASSERT_EQ(listener.contacts().size(), 1u);
        const MyContact touching = listener.contacts()[0];
        // Box2D decides which fixture comes first in a contact, so both orders are accepted.
        EXPECT_TRUE((touching == MyContact{ground, crate}) || (touching == MyContact{crate, ground}));

        // Destroying either one makes Box2D call EndContact for touching pairs at once, with no
        // further step, so the list must already be empty on the next line.
        if (wholeBody)
            world.DestroyBody(crate->GetBody());
        else
            crate->GetBody()->DestroyFixture(crate);
        EXPECT_TRUE(listener.contacts().empty()) << (wholeBody ? "body" : "fixture");
    }
}

TEST(ContactList, GroundEdgesRebuiltEveryStepLeaveNoStalePairs) {
    // The course destroys and re-creates its ground edges every frame, so a wheel's contact
    // ends and begins again each step; the list must track it without growing.
    b2World world(b2Vec2(0, -8));
    MyContactListener listener;
    world.SetContactListener(&listener);
    b2BodyDef groundDef;
    b2Body* ground = world.CreateBody(&groundDef);
    b2BodyDef wheelDef;
    wheelDef.type = b2_dynamicBody;
    // The circle's lowest point starts 0.1 above the edge, so the first steps pass without contact
    // and the list is empty then too.
    wheelDef.position.Set(0, 0.6f);
    b2CircleShape circle;
    circle.m_radius = 0.5f;
    world.CreateBody(&wheelDef)->CreateFixture(&circle, 1.0f);

    b2EdgeShape edge;
    edge.SetTwoSided(b2Vec2(-10, 0), b2Vec2(10, 0));
    b2Fixture* live = ground->CreateFixture(&edge, 0.0f);
    for (int i = 0; i < 120; ++i) {
        world.Step(1.0f / 60, 10, 10);
        // After this call live points to a destroyed fixture until it is reassigned below. The
        // same edge shape can be used again because each fixture holds its own clone.
        ground->DestroyFixture(live);
        EXPECT_TRUE(listener.contacts().empty()) << "step " << i;
        live = ground->CreateFixture(&edge, 0.0f);
    }
    // This time the edge stays after the step, so the contact it made is still listed.
    world.Step(1.0f / 60, 10, 10);
    ASSERT_EQ(listener.contacts().size(), 1u);
    const MyContact& pair = listener.contacts()[0];
    // The single entry must name the current edge. A leftover pair would hold the pointer of one
    // already destroyed.
    EXPECT_TRUE(pair.fixtureA == live || pair.fixtureB == live);
}
