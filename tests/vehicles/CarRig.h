#pragma once
// A car in a real Box2D world on a headless engine, driven frame by frame in the race's order:
// sprites follow their bodies, Car::update, one world step, then the frame's requests.

#include <box2d/box2d.h>

#include <cstdint>

#include "EngineScope.h"
#include "core/GameState.h"
#include "engine/Engine.h"
#include "vehicles/Car.h"

namespace vehtest {

inline constexpr float kFrame = 1.0f / 60.0f;

/// Moves every user-data sprite to its body, as the race does before the car's update.
inline void copyBodiesToSprites(b2World& world) {
    for (b2Body* body = world.GetBodyList(); body; body = body->GetNext()) {
        auto* sprite = reinterpret_cast<eng::Sprite*>(body->GetUserData().pointer);
        if (!sprite) continue;
        sprite->setPosition(eng::toPoints(body->GetPosition().x), eng::toPoints(body->GetPosition().y));
        sprite->setRotation(eng::rotationForBodyAngle(body->GetAngle()));
    }
}

struct Requests {
    bool forward = false;
    bool backward = false;
    bool jump = false;
};

/// One car of `carNumber` built at `start` on a screen of `size`, in a world with gravity (0, −8).
struct CarRig {
    testsupport::EngineScope engine;
    b2World world{b2Vec2(0.0f, -8.0f)};
    eng::RefPtr<eng::Node> layer{eng::Node::create()};
    Car car;

    explicit CarRig(int carNumber, eng::Size size = eng::Size(1024.0f, 768.0f), eng::Vec2 start = eng::Vec2(400.0f, 500.0f))
        : engine(size) {
        selectedCar = carNumber;
        car.init(&world, layer.get(), start);
    }

    /// A long static ground edge at height `y` metres (default filter, like the course's).
    b2Fixture* addGround(float y) {
        b2BodyDef def;
        b2Body* ground = world.CreateBody(&def);
        b2EdgeShape edge;
        edge.SetTwoSided(b2Vec2(-1000.0f, y), b2Vec2(1000.0f, y));
        return ground->CreateFixture(&edge, 0.0f);
    }

    /// One race frame: sprites, update, step, then hand over `next` for the following frame.
    void frame(const Requests& next) {
        copyBodiesToSprites(world);
        car.update(kFrame);
        world.Step(kFrame, 10, 10);
        car.accelerate(next.forward);
        car.reverse(next.backward);
        car.jump(next.jump);
    }
};

}  // namespace vehtest
