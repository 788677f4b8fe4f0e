#pragma once
// The race's Box2D contact listener: the list of fixture pairs touching right now.

#include <box2d/box2d.h>

#include <vector>

/// One touching pair, in the order Box2D reported it; equal when both fixtures match in order.
struct MyContact {
    b2Fixture* fixtureA = nullptr;
    b2Fixture* fixtureB = nullptr;
    bool operator==(const MyContact& other) const = default;
};

/// Appends a pair when Box2D says it begins to touch and removes the first equal pair when it
/// says it stops (also when a fixture or body is destroyed). Owned by the race, one per world;
/// the list is changed only inside Box2D's call-backs.
class MyContactListener : public b2ContactListener {
public:
    MyContactListener();
    ~MyContactListener() override;
    /// Appends (fixture A, fixture B); a pair that begins twice without ending is listed twice.
    void BeginContact(b2Contact* contact) override;
    /// Removes the first entry equal to (fixture A, fixture B); nothing when none is listed.
    void EndContact(b2Contact* contact) override;
    /// Does nothing.
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
    /// Does nothing.
    void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;

    /// The touching pairs, oldest first; read between world steps.
    const std::vector<MyContact>& contacts() const { return _contacts; }

private:
    std::vector<MyContact> _contacts;
};
