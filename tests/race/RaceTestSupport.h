#pragma once
// Small helpers for playing a race through the harness.

#include <box2d/box2d.h>

#include <string>
#include <vector>

#include "GameHarness.h"
#include "core/GameState.h"
#include "race/DrivingButtons.h"
#include "race/HelloWorld.h"
#include "vehicles/Car.h"

namespace racetest {

/// Design point of the forward pedal (bottom right) and the back pedal.
inline constexpr float kForwardX = 1024 - drivingbuttons::kForwardFromRight, kPedalY = drivingbuttons::kPedalY;
inline constexpr float kBackX = 1024 - drivingbuttons::kBackFromRight;

/// The race layer of the running scene, or null.
inline HelloWorld* runningRace() {
    auto* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    for (auto* child : scene->getChildren())
        if (auto* race = dynamic_cast<HelloWorld*>(child)) return race;
    return nullptr;
}

/// Lets a scene replacement start (at the next frame) and its slide-in finish.
inline void arrive(testsupport::GameHarness& game) {
    game.frames(1);
    game.settle();
}

/// A settled race of `theme`, `car`, `level` on screen.
inline HelloWorld* startRace(testsupport::GameHarness& game, int theme, int car, int level) {
    game.race(theme, car, level);
    arrive(game);
    return runningRace();
}

/// Shifts every body of the car by (dx, dy) metres, keeping their angles and velocities.
inline void shiftCar(HelloWorld* race, float dx, float dy) {
    Car* car = race->getCar();
    for (b2Body* body : {car->chassisBody, car->wheelPartBody, car->frontWheelBody, car->rearWheelBody,
                         car->frontAxleBody, car->rearAxleBody})
        body->SetTransform(body->GetPosition() + b2Vec2(dx, dy), body->GetAngle());
}

/// Puts `coin` where the car's sprite is, so the next frame picks it up.
inline void putOnCar(HelloWorld* race, eng::Node* node) { node->setPosition(race->getCar()->getSprite()->getPosition()); }

/// Holds a finger on a pedal for `frames` frames, moving it a little every frame.
inline void holdPedal(testsupport::GameHarness& game, float x, int frames, int id = 0) {
    for (int i = 0; i < frames; ++i) {
        game.move(id, x + float(i % 2), kPedalY);
        game.frames(1);
    }
}

/// Number of times `file` was started since the last clear.
inline int heard(const testsupport::GameHarness& game, const std::string& file) {
    int n = 0;
    for (const auto& f : game.effectsHeard()) n += f == file;
    return n;
}

}  // namespace racetest
