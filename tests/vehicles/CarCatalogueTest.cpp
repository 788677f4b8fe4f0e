// The catalogue's rows against the game's stored keys and file names, and lookups outside 1 to 8.

#include <gtest/gtest.h>

#include <string>

#include "EngineScope.h"
#include "core/GameState.h"
#include "vehicles/Car.h"
#include "vehicles/CarCatalogue.h"

namespace {

// The second half matters as much as the first: every number from 1 to kCarCount must find a row,
// and that row must carry the same number, which catches rows stored in the wrong order.
TEST(CarCatalogue, NumbersOutsideOneToEightFindNoRow) {
    // 0 and 9 sit just outside the range on either side; -1 and 100 lie further out.
    for (int number : {-1, 0, 9, 100}) {
        SCOPED_TRACE(number);
        EXPECT_EQ(carPictures(number), nullptr);
        EXPECT_EQ(carShop(number), nullptr);
        EXPECT_EQ(carTuning(number), nullptr);
        EXPECT_EQ(carGeometry(number), nullptr);
    }
    for (int number = 1; number <= kCarCount; ++number) {
        // ASSERT rather than EXPECT, because the next line dereferences the pointer and a null has
        // to end the test here.
        ASSERT_NE(carPictures(number), nullptr);
        EXPECT_EQ(carPictures(number)->number, number);
    }
}

TEST(CarCatalogue, PurchaseKeysAreTheStoredKeysCountedFromZero) {
    // Keys count from 0 while cars count from 1, so car 1 pairs with Car0Purchase and the loop
    // below asks carPurchase for 1 to 7.
    EXPECT_STREQ(carShop(1)->purchaseKey, stored::Car0Purchase.key.c_str());
    for (int number = 2; number <= kCarCount; ++number)
        EXPECT_EQ(carShop(number)->purchaseKey, stored::carPurchase(number - 1).key) << "car " << number;
    // Spelled out as a literal, so a change made to the catalogue and the stored keys together
    // still fails here.
    EXPECT_STREQ(carShop(8)->purchaseKey, "Car7Purchase");
}

TEST(CarCatalogue, ShopAndSoundFollowTheCarNumber) {
    // Indexed by car number - 1: car 1 costs nothing and car 8 costs 3000.
    const int prices[kCarCount] = {0, 500, 800, 1000, 1200, 1500, 1800, 3000};
    for (int number = 1; number <= kCarCount; ++number) {
        SCOPED_TRACE(number);
        const CarShop& shop = *carShop(number);
        // The std::string on the right makes this compare text; two char pointers would be
        // compared by address.
        EXPECT_EQ(shop.preview, "car_" + std::to_string(number) + ".png");
        EXPECT_EQ(shop.animalSound, "sound_vehicle" + std::to_string(number) + ".mp3");
        EXPECT_EQ(shop.price, prices[number - 1]);
        // Car 7 alone has the longer interval.
        EXPECT_FLOAT_EQ(shop.animalSoundInterval, number == 7 ? 7.5f : 4.0f);
    }
}

TEST(CarCatalogue, PicturesNameTheSheetFramesAndWheels) {
    EXPECT_STREQ(carPictures(1)->sheet, "monkey.plist");
    EXPECT_EQ(carPictures(1)->frameCount, 4);
    for (int number = 2; number <= kCarCount; ++number) EXPECT_EQ(carPictures(number)->frameCount, 6) << number;
    EXPECT_STREQ(carPictures(2)->sheet, "tortois car.plist");
    EXPECT_STREQ(carPictures(6)->sheet, "crocodile_car.plist");
    for (int number = 1; number <= kCarCount; ++number) {
        const CarPictures& p = *carPictures(number);
        // Car 2 is the one car whose wheel part is not shown, although its row still names a
        // picture for it.
        EXPECT_EQ(p.wheelPartShown, number != 2) << number;
        // Only the dog's two wheels differ.
        EXPECT_EQ(std::string(p.frontWheel) == p.rearWheel, number != 5) << number;
    }
    EXPECT_STREQ(carPictures(5)->rearWheel, "dog_wheel1.png");
}

TEST(CarCatalogue, DriveTuningRows) {
    // margin is a double while its neighbours are floats: 0.8f widened to double is about
    // 0.800000012, which would fail the exact comparison below.
    struct Row { int top; float rear, front; double margin; float lift; };
    const Row expected[kCarCount] = {{35, 14, 13, 2.5, 35}, {45, 6, 7, 0.8, 45}, {20, 9, 8, 1.0, 35},
                                     {26, 6, 7, 0.8, 60},   {25, 12, 8, 1.0, 45}, {35, 6, 7, 0.8, 45},
                                     {20, 6, 7, 0.8, 35},   {28, 6, 7, 0.8, 35}};
    for (int number = 1; number <= kCarCount; ++number) {
        SCOPED_TRACE(number);
        const CarTuning& t = *carTuning(number);
        const Row& e = expected[number - 1];
        EXPECT_EQ(t.topSpeed, e.top);
        EXPECT_EQ(t.rearStep, e.rear);
        EXPECT_EQ(t.frontStep, e.front);
        EXPECT_EQ(t.torqueMargin, e.margin);  // a double: 0.8 must not be 0.8f
        EXPECT_EQ(t.jumpLift, e.lift);
    }
}

// Every picture, sheet and frame the catalogue names exists in the asset pack.
TEST(CarCatalogue, AssetPackHasEveryNamedFileAndFrame) {
    // Declared first so that it is destroyed last, after the cars made in the loop.
    testsupport::EngineScope engine;
    auto* files = eng::FileUtils::getInstance();
    for (int number = 1; number <= kCarCount; ++number) {
        SCOPED_TRACE(number);
        const CarPictures& p = *carPictures(number);
        for (const char* file : {p.sheet, p.frontWheel, p.rearWheel, p.wheelPart, carShop(number)->preview,
                                 carShop(number)->animalSound})
            EXPECT_TRUE(files->isFileExist(file)) << file;
        // The count must match exactly, so a surplus frame in the sheet fails as well as a missing
        // one. Loading comes before the getAnimation checks, which need this sheet's frames in the
        // cache.
        EXPECT_EQ(eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(p.sheet), p.frameCount + kHappyFrameCount);
        Car car;
        for (eng::SpriteFrame* frame : car.getAnimation(p.frameFormat, p.frameCount)) EXPECT_NE(frame, nullptr);
        for (eng::SpriteFrame* frame : car.getAnimation(p.happyFormat, kHappyFrameCount)) EXPECT_NE(frame, nullptr);
    }
}

TEST(CarCatalogue, GetAnimationGivesExactlyCountFramesInOrder) {
    testsupport::EngineScope engine;
    auto* cache = eng::SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithFile("monkey.plist");
    Car car;
    // Asks for one frame more than the sheet holds, to show that a missing frame keeps its place
    // as a null instead of shortening the list.
    const auto frames = car.getAnimation("monkey_%d.png", 5);
    ASSERT_EQ(frames.size(), 5u);
    // Index 0 holds frame number 1, hence the i + 1 in the name.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(frames[i], cache->getSpriteFrameByName("monkey_" + std::to_string(i + 1) + ".png"));
    EXPECT_EQ(frames[4], nullptr);  // the monkey has four frames only
    EXPECT_TRUE(car.getAnimation("monkey_%d.png", 0).empty());
}

}  // namespace
