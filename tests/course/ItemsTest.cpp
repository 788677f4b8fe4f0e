// Coins, the finish flag and the finish wall.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "CourseFixture.h"

namespace {

using coursetest::CourseFixture;

// Only direct children are looked at. Each comparison adds 0 or 1, so the sum is the number of
// matches.
int childrenTagged(const eng::Node& node, int tag) {
    int n = 0;
    for (const eng::Node* child : node.getChildren()) n += child->getTag() == tag;
    return n;
}

TEST(Coins, BunchesOfOneRandomSizeHoverAtOneRandomHeight) {
    std::set<std::size_t> counts;
    for (const eng::Size size : {eng::Size(1024, 768), eng::Size(1280, 720)}) {
        for (std::uint64_t seed = 1; seed <= 8; ++seed) {
            SCOPED_TRACE(testing::Message() << size.width << " seed " << seed);
            CourseFixture f(size, 1, seed);
            const float sy = f.course->getLayoutScaleY();
            // The expected values come from replaying the generator: the bunch size is drawn
            // first, then the height, both from this seed. Seeding again just before generateItems
            // gives it the same two draws, whatever the fixture's construction used up. Swapping
            // the draws here or there breaks the match.
            eng::randomSeed(seed);
            const int perBunch = eng::randomInt(1, 2) == 1 ? 5 : 4;
            const float height = eng::randomFloat(80 * sy, 120 * sy);

            eng::randomSeed(seed);
            std::vector<eng::Sprite*> coins;
            f.course->generateItems(coins);
            ASSERT_EQ(coins.size(), 99u * perBunch);
            counts.insert(coins.size());
            for (std::size_t n = 0; n < coins.size(); ++n) {
                // Bunches start 50 key points apart, from 50 on, and coins within one are 3 apart.
                // With 4 coins to a bunch, coin 5 is the second of bunch 1: 50 + 50 + 3 = 103.
                const int m = 50 + 50 * int(n / perBunch) + 3 * int(n % perBunch);
                const eng::Vec2 k = f.course->getKeyPoint(m);
                ASSERT_EQ(coins[n]->getPositionX(), k.x) << n;
                // The height was added to the key point's y in floats, so taking that y off again
                // may leave a rounding error.
                ASSERT_NEAR(coins[n]->getPositionY() - k.y, height, 1e-3f) << n;
                ASSERT_EQ(coins[n]->getTag(), 0);
                ASSERT_EQ(coins[n]->getScale(), 0.75f * f.course->getLayoutScaleMin());
                ASSERT_EQ(coins[n]->getParent(), f.course.get());
            }
            if (size.width == 1024) {
                const float firstBunch[] = {4650, 4950, 5250, 5550};
                for (int j = 0; j < 4; ++j) EXPECT_EQ(coins[j]->getPositionX(), firstBunch[j]);
            }
        }
    }
    // The 16 runs must meet both bunch sizes: 99 * 4 = 396 and 99 * 5 = 495.
    EXPECT_EQ(counts, (std::set<std::size_t>{396, 495}));
}

TEST(Finish, FlagAndWallStandAtTheFirstCoinReachingTheLevelsDistance) {
    // At 1024 wide, key point m lies at x = 100 * m - 350. For level 1 the coin at 153 is at
    // 14950, short of 15000, so the finish goes to 156 at 15250. Every expected key point is among
    // the first four coins of its bunch, so the random bunch size can't change the answer.
    const struct {
        float width, height;
        int level;
        int keyPoint;
    } cases[] = {
        {1024, 768, 1, 156},   // x 15250
        {1024, 768, 9, 756},   // 753 is x 74950, short of 75000
        {1024, 768, 0, 50},    // no distance: the first coin
        {1024, 768, 10, 50},
        {1024, 768, 5, 456},   // 45000 from x0 -350
        {1280, 720, 1, 156},   // x0 -437: 153 is 14863
        {1920, 1080, 1, 159},  // x0 -656: 156 is 14944
        {1920, 1080, 9, 759},
        {878, 768, 1, 153},    // x0 -300: the coin at 153 stands exactly at 15000
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " level " << c.level);
        CourseFixture f(eng::Size(c.width, c.height));
        LevelNumber = c.level;
        std::vector<eng::Sprite*> coins;
        f.course->generateItems(coins);
        // generateItems raises this flag itself and must find it down in each case, or it would
        // place no finish.
        EXPECT_TRUE(endFlagStaus);

        const eng::Vec2 k = f.course->getKeyPoint(c.keyPoint);
        eng::Sprite* flag = f.course->getEngFalgSprite();
        ASSERT_NE(flag, nullptr);
        EXPECT_EQ(flag->getPosition(), k + eng::Vec2(0, 70 * f.course->getLayoutScaleY()));
        EXPECT_EQ(flag->getTag(), 5);
        // Drawn unstretched; the finish is judged on the box the flag has always had.
        EXPECT_EQ(flag->getScaleX(), f.course->getLayoutScaleY());
        EXPECT_EQ(flag->getScaleY(), f.course->getLayoutScaleY());
        const eng::Size picture = flag->getContentSize();
        // The sprite uses the Y scale both ways, but the box takes its width from the X scale. The
        // two widths therefore differ wherever the scales do, while the centre stays shared.
        const eng::Rect finish = f.course->finishBox();
        EXPECT_FLOAT_EQ(finish.size.width, picture.width * f.course->getLayoutScaleX());
        EXPECT_FLOAT_EQ(finish.size.height, picture.height * f.course->getLayoutScaleY());
        EXPECT_FLOAT_EQ(finish.getMidX(), flag->getPositionX());
        EXPECT_EQ(flag->getParent(), f.course.get());
        EXPECT_EQ(flag->getNumberOfRunningActions(), 1u);

        b2Fixture* wall = f.course->getFixtureCollider();
        ASSERT_NE(wall, nullptr);
        EXPECT_EQ(wall->GetBody()->GetType(), b2_staticBody);
        EXPECT_EQ(wall->GetBody()->GetPosition().x, eng::toMetres(k.x));
        EXPECT_EQ(wall->GetBody()->GetPosition().y, eng::toMetres(c.width / 2));
        // Box2D keeps user data as an integer, so the cast back is right only while the wall's
        // body stores an eng::Sprite pointer.
        auto* wallSprite = reinterpret_cast<eng::Sprite*>(wall->GetBody()->GetUserData().pointer);
        EXPECT_EQ(wallSprite->getTag(), 1);
        EXPECT_FALSE(wallSprite->isVisible());
        EXPECT_EQ(wallSprite->getParent(), f.course.get());
        // 15250 / 32 = 476.5625. The literal would catch a changed toMetres, which the comparison
        // above uses on its expected side.
        if (c.width == 1024 && c.level == 1) {
            EXPECT_EQ(wall->GetBody()->GetPosition().x, 476.5625f);
        }

        // putColliders makes getFixtureCollider return another fixture, so the finish wall has to
        // be checked before this call.
        f.course->putColliders(&f.world);
        ASSERT_NE(f.course->getFixtureCollider(), wall);
        EXPECT_EQ(f.course->getFixtureCollider()->GetBody()->GetPosition().x,
                  eng::toMetres(300 * f.course->getLayoutScaleX()));
    }
}

TEST(Finish, FlagWavesThroughItsThreePicturesForever) {
    CourseFixture f;
    LevelNumber = 1;
    std::vector<eng::Sprite*> coins;
    f.course->generateItems(coins);
    f.run();
    eng::Sprite* flag = f.course->getEngFalgSprite();
    const char* expected[] = {"endflag2.png", "endflag3.png", "endflag1.png", "endflag2.png", "endflag3.png"};
    // Starting 0.1 s in and stepping by 0.2 s puts each look midway through a picture's turn. The
    // fourth look, at 0.7 s, shows the cycle starting over.
    f.scope.platform().advance(0.1);
    for (const char* picture : expected) {
        ASSERT_NE(flag->getTexture(), nullptr);
        EXPECT_EQ(flag->getTexture()->getName(), picture);
        f.scope.platform().advance(0.2);
    }
}

TEST(Finish, AFlagStillUpFromAnotherRacePlacesNoSecondFinish) {
    CourseFixture f;
    LevelNumber = 1;
    // Set before generateItems, which then still lays the coins but leaves both finish getters
    // null.
    endFlagStaus = true;
    std::vector<eng::Sprite*> coins;
    f.course->generateItems(coins);
    EXPECT_TRUE(coins.size() == 396u || coins.size() == 495u);
    EXPECT_EQ(f.course->getEngFalgSprite(), nullptr);
    EXPECT_EQ(f.course->getFixtureCollider(), nullptr);
    // Tags 5 and 1 are those of the flag and the wall's sprite. Counting children also catches a
    // sprite added without its getter being set.
    EXPECT_EQ(childrenTagged(*f.course, 5), 0);
    EXPECT_EQ(childrenTagged(*f.course, 1), 0);
}

}  // namespace
