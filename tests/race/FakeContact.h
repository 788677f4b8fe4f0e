#pragma once
// A Box2D contact between two chosen fixtures in a chosen order, for handing straight to a
// contact listener (Box2D itself decides the order of the contacts it makes).

#include <box2d/box2d.h>

class FakeContact : public b2Contact {
public:
    FakeContact(b2Fixture* a, b2Fixture* b) : b2Contact(a, 0, b, 0) {}
    void Evaluate(b2Manifold*, const b2Transform&, const b2Transform&) override {}
};
