#include "race/MyContactListener.h"

#include <algorithm>

namespace {
// Wheel contacts end and restart every step while the ground edges are rebuilt; room for a
// handful of pairs keeps that from reallocating.
constexpr std::size_t kExpectedPairs = 16;
}  // namespace

MyContactListener::MyContactListener() { _contacts.reserve(kExpectedPairs); }

MyContactListener::~MyContactListener() = default;

void MyContactListener::BeginContact(b2Contact* contact) {
    _contacts.push_back({contact->GetFixtureA(), contact->GetFixtureB()});
}

void MyContactListener::EndContact(b2Contact* contact) {
    const MyContact ended{contact->GetFixtureA(), contact->GetFixtureB()};
    auto found = std::find(_contacts.begin(), _contacts.end(), ended);
    if (found != _contacts.end()) _contacts.erase(found);
}

void MyContactListener::PreSolve(b2Contact*, const b2Manifold*) {}

void MyContactListener::PostSolve(b2Contact*, const b2ContactImpulse*) {}
