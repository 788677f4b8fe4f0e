// The car on the real course: held forward from rest, frames in the race's order (course update,
// sprites follow bodies, Car::update, world step, the pedal handed over, the camera moves the course).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "CarRig.h"
#include "course/TerrainLayer.h"

namespace {

struct DriveFigures {
    float startX = 0.0f;
    float x5 = 0.0f, x10 = 0.0f, x20 = 0.0f;  ///< chassis x after 5, 10 and 20 s, metres
    float topSpeed = 0.0f;                     ///< m/s
    float worstTilt = 0.0f;                    ///< largest |angle| seen, radians
    float finalAngle = 0.0f;
};

DriveFigures driveOnCourse(int carNumber, eng::Size size) {
    testsupport::EngineScope engine(size);
    selectedTheme = 1;
    selectedCar = carNumber;
    LevelNumber = 1;
    b2World world(b2Vec2(0.0f, -8.0f));
    world.SetAllowSleeping(true);
    eng::RefPtr<TerrainLayer> course(TerrainLayer::create());
    course->initWorld(&world);
    course->generateXYPoints();
    course->generateMeshes();
    const float sx = size.width / 1024.0f;
    const float sy = size.height / 768.0f;
    course->updatePhysics(0, static_cast<int>(1024.0f * sx));
    Car car;
    car.init(&world, course.get(), eng::Vec2(400.0f * sx, 500.0f * sy));
    course->putColliders(&world);

    DriveFigures figures;
    b2Body* chassis = car.getBody();
    figures.startX = chassis->GetPosition().x;
    for (int frame = 1; frame <= 20 * 60; ++frame) {
        course->update(vehtest::kFrame);
        vehtest::copyBodiesToSprites(world);
        car.update(vehtest::kFrame);
        world.Step(vehtest::kFrame, 10, 10);
        car.accelerate(true);
        car.reverse(false);
        car.jump(false);
        const b2Vec2 p = chassis->GetPosition();
        course->setPosition(size.width / 2 - eng::toPoints(p.x), std::min(0.0f, size.height / 2 - eng::toPoints(p.y)));
        figures.topSpeed = std::max(figures.topSpeed, chassis->GetLinearVelocity().Length());
        figures.worstTilt = std::max(figures.worstTilt, std::fabs(chassis->GetAngle()));
        if (frame == 5 * 60) figures.x5 = p.x;
        if (frame == 10 * 60) figures.x10 = p.x;
    }
    figures.x20 = chassis->GetPosition().x;
    figures.finalAngle = chassis->GetAngle();
    std::printf("car %d on %gx%g: x +%.1f m after 5 s, +%.1f after 10 s, +%.1f after 20 s; top %.1f m/s; "
                "worst tilt %.2f rad, final %.2f rad\n",
                carNumber, size.width, size.height, figures.x5 - figures.startX, figures.x10 - figures.startX,
                figures.x20 - figures.startX, figures.topSpeed, figures.worstTilt, figures.finalAngle);
    return figures;
}

// Every car, held forward from rest on a 1024 x 768 course, covers tens of metres in 20 s of game
// time and never tips past a quarter turn.
TEST(CarOnCourse, HeldForwardDrivesTensOfMetresAndStaysUpright) {
    for (int number = 1; number <= 8; ++number) {
        SCOPED_TRACE(number);
        const DriveFigures f = driveOnCourse(number, eng::Size(1024.0f, 768.0f));
        EXPECT_GT(f.x5 - f.startX, 10.0f);
        EXPECT_GT(f.x20 - f.startX, 100.0f);
        EXPECT_GT(f.x20, f.x10);
        EXPECT_GT(std::cos(f.finalAngle), 0.0f) << "upside down";
        EXPECT_LT(f.worstTilt, 1.5707964f) << "tipped past a quarter turn";
    }
}

}  // namespace
