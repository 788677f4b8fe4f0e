// The race scene through the harness with real physics: set-up, the frame loop's coin,
// obstacle and start-wall steps, the world step, the animal's calls, the back key and the
// level-complete panel.

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>

#include "FakeContact.h"
#include "RaceTestSupport.h"
#include "core/DesktopActivity.h"
#include "core/GameState.h"
#include "course/TerrainLayer.h"
#include "engine/store/SettingsStore.h"
#include "race/CarCamera.h"
#include "race/Controls.h"
#include "race/Display.h"
#include "race/MyContactListener.h"
#include "race/RaceProbe.h"
#include "vehicles/Car.h"
#include "vehicles/CarCatalogue.h"

using namespace racetest;
using testsupport::GameHarness;

namespace {
// Options for a given screen size, with a fixed seed by default so that repeated runs start from
// the same random state.
GameHarness::Options screen(float w, float h, std::uint64_t seed = 1) {
    GameHarness::Options options;
    options.size = eng::Size(w, h);
    options.seed = seed;
    return options;
}

// Reads every key listed by stored::allKeys() into one map, turning booleans into 0 or 1. Two
// snapshots can then be compared whole, which also catches a change to a key the test did not
// think of.
std::map<std::string, int> storedSnapshot(const GameHarness& game) {
    std::map<std::string, int> values;
    for (const auto& key : stored::allKeys())
        values[key.key] = key.isBool ? int(game.storedBool(key.key)) : game.storedInt(key.key);
    return values;
}

// Goes through the world's body list for the one whose user data holds this node's address.
// Returns null when no body carries the node, so callers assert on the result before using it.
b2Body* bodyOf(b2World* world, const eng::Node* node) {
    for (b2Body* body = world->GetBodyList(); body; body = body->GetNext())
        if (body->GetUserData().pointer == reinterpret_cast<uintptr_t>(node)) return body;
    return nullptr;
}

// Puts the car just short of the flag and holds forward until the flag is reached.
void driveOntoFlag(GameHarness& game, HelloWorld* race) {
    const eng::Sprite* flag = race->getCourse()->getEngFalgSprite();
    ASSERT_NE(flag, nullptr);
    // shiftCar() takes a distance and not a destination, so the car's present x is subtracted.
    // With the level 1 flag at 15250 points, or about 476.6 m at 32 points a metre, the car lands
    // near 472.6 m, 1 m higher than it was.
    shiftCar(race, eng::toMetres(flag->getPositionX()) - 4.0f - race->getCar()->getBody()->GetPosition().x, 1.0f);
    game.down(0, kForwardX, kPedalY);
    // Gives up after 600 frames, 10 s of game time, so a car that gets stuck fails the assertion
    // below and does not hang the run. The loop ends in the very frame that sets levelClear,
    // before the panel appears.
    for (int i = 0; i < 600 && levelClear == 0; ++i) holdPedal(game, kForwardX, 1);
    game.up(0);
    ASSERT_EQ(levelClear, 1);
}

// Reaches the flag, then waits for the panel's bounce to end.
void reachFlag(GameHarness& game, HelloWorld* race) {
    driveOntoFlag(game, race);
    // A fatal assertion leaves only the function it stands in. Without this check a failed drive
    // would go on to wait for a panel that cannot come.
    if (::testing::Test::HasFatalFailure()) return;
    // Covers the 0.4 s delay before the panel and the 0.4 s of its bounce, so callers find the
    // panel at its final scale and its buttons at rest.
    game.seconds(1.0);
    ASSERT_NE(race->getCompletePanel(), nullptr);
}

// Taps a panel button (0 home, 1 restart, 2 next) where it is on screen.
void tapPanelButton(GameHarness& game, HelloWorld* race, int index) {
    const eng::Node* menu = nullptr;
    for (const eng::Node* child : race->getCompletePanel()->getChildren())
        if (dynamic_cast<const eng::Menu*>(child)) menu = child;
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->getChildrenCount(), 3u);
    const eng::Node* item = menu->getChildren()[index];
    // The item's position is in the panel's own scaled space, so it is converted through the
    // menu's parents to the screen.
    const eng::Vec2 onScreen = menu->convertToWorldSpace(item->getPosition());
    const eng::Size size = eng::Director::getInstance()->getVisibleSize();
    // tap() expects design coordinates, so the screen point is divided by the real size and
    // multiplied by 1024 x 768. On a 2048 wide screen an x of 1000 is passed as 500.
    game.tap(onScreen.x * 1024 / size.width, onScreen.y * 768 / size.height);
}

// Returns the text of the first label on the panel. Without one it returns a text that matches no
// number, so the caller's comparison fails with a readable message.
std::string panelCount(HelloWorld* race) {
    for (const eng::Node* child : race->getCompletePanel()->getChildren())
        if (auto* label = dynamic_cast<const eng::Label*>(child)) return label->getString();
    return "(no label)";
}
}  // namespace

TEST(RaceSetUp, ScalesCarStartLogBannerAndSilentMusic) {
    struct Case {
        float w, h;
        int theme, car, level;
        float scaleX, scaleY, scaleMin;
    };
    // The last two screens take scaleMin from different axes: 1136 x 640 from its height, about
    // 0.833, and 1024 x 1366 from its width, 1. A car, theme and level other than 1 also show that
    // the log line uses the selected values.
    const Case cases[] = {
        {1024, 768, 1, 1, 1, 1.0f, 1.0f, 1.0f},
        {2048, 1536, 5, 3, 9, 2.0f, 2.0f, 2.0f},
        {1136, 640, 3, 2, 4, 1136.0f / 1024, 640.0f / 768, 640.0f / 768},
        {1024, 1366, 8, 8, 2, 1.0f, 1366.0f / 768, 1.0f},
    };
    for (const Case& c : cases) {
        GameHarness game(screen(c.w, c.h));
        selectedTheme = c.theme;
        selectedCar = c.car;
        LevelNumber = c.level;
        // Left as if a previous race had been finished, so the check for 0 below proves that
        // creating a race resets it.
        levelClear = 1;
        eng::clearLogLines();
        installDesktopActivityStandIn(true);
        HelloWorld* race = HelloWorld::create();
        ASSERT_NE(race, nullptr);
        EXPECT_TRUE(desktopBannerShown());
        EXPECT_FLOAT_EQ(race->getScaleX(), c.scaleX) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(race->getScaleY(), c.scaleY) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(race->getScaleMin(), c.scaleMin) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(race->getScaleMean(), (c.scaleX + c.scaleY) / 2) << c.w << "x" << c.h;
        // The scene has been created but not run, so no physics step has moved the car and its
        // position is still exactly the starting one.
        const b2Vec2 start = race->getCar()->getBody()->GetPosition();
        EXPECT_FLOAT_EQ(start.x, eng::toMetres(400 * c.scaleX)) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(start.y, eng::toMetres(500 * c.scaleY)) << c.w << "x" << c.h;
        const std::string line = "SELECTED THEME =" + std::to_string(c.theme) + " ...  SELECTED CAR=" +
                                 std::to_string(c.car) + " ... LevelNumber=" + std::to_string(c.level);
        EXPECT_TRUE(eng::logContains("race", line)) << line;
        EXPECT_EQ(levelClear, 0);
        EXPECT_EQ(race->getRaceCoins(), 0);
        EXPECT_FALSE(race->isObstacleGateSet());
        EXPECT_FALSE(race->isAnimalSoundLocked());
        EXPECT_FLOAT_EQ(eng::AudioEngine::getInstance()->getBackgroundMusicVolume(), 0.0f);
        EXPECT_EQ(race->getCamera()->getTarget(), race->getCar()->getBody());
        // Gravity grows with scaleMin but never drops below the design value: 2048 x 1536 gives
        // -16, while 1136 x 640, with a scaleMin of about 0.833, stays at -8.
        EXPECT_EQ(race->getWorld()->GetGravity(), b2Vec2(0, -8 * std::max(1.0f, c.scaleMin)))
            << "on larger screens gravity follows the size of the bodies";
        EXPECT_TRUE(race->getWorld()->GetAllowSleeping());
        // Drawing order: backdrop, game layer, HUD, then the controls on top.
        const auto& children = race->getChildren();
        ASSERT_FALSE(children.empty());
        EXPECT_EQ(children.back(), static_cast<eng::Node*>(race->getControls()));
        EXPECT_EQ(race->getCourse()->getParent(), race->getGameLayer());
    }
}

TEST(RaceSetUp, OutOfRangeCarBuildsARaceThatRunsWithoutACar) {
    GameHarness game;
    // Car 0 lies below the first valid car. The race must still be built, with a car object whose
    // body is null.
    HelloWorld* race = startRace(game, 1, 0, 1);
    ASSERT_NE(race, nullptr);
    EXPECT_EQ(race->getCar()->getBody(), nullptr);
    game.down(0, kForwardX, kPedalY);
    // Two seconds with the pedal held take the frame loop and the controls through their work with
    // no body to push; reaching the checks below is part of the test.
    holdPedal(game, kForwardX, 120);
    EXPECT_EQ(race->getCourse()->getPosition(), eng::Vec2(0, 0)) << "no target: the course is pinned";
    const RaceProbe probe = probeRunningRace();
    EXPECT_TRUE(probe.active);
    EXPECT_EQ(probe.picked, 0);
}

TEST(RaceFrame, AnimalCallsEveryFourSecondsOrSevenAndAHalfForCarSeven) {
    const struct {
        int car;
        double interval;
    } cases[] = {{1, 4.0}, {3, 4.0}, {7, 7.5}};
    for (const auto& c : cases) {
        GameHarness game;
        game.race(1, c.car, 1);
        // Taken right after the race is requested and before the slide has played, because the
        // intervals are measured from set-up and not from the moment the race is fully on screen.
        const double start = eng::Director::getInstance()->getTotalTime();
        const std::string call = "sound_vehicle" + std::to_string(c.car) + ".mp3";
        std::vector<double> times;
        game.clearHeard();
        for (int i = 0; i < 60 * 16; ++i) {
            game.frames(1);
            if (heard(game, call) > 0) times.push_back(eng::Director::getInstance()->getTotalTime() - start);
            // Emptied after each frame, so a call is noted once, in the frame where it was heard.
            game.clearHeard();
        }
        // The cast drops the fraction: 16 s holds four calls at 4 s and two at 7.5 s. The
        // assertion also keeps the loop below to calls that were expected.
        ASSERT_EQ(times.size(), std::size_t(16.0 / c.interval)) << "car " << c.car;
        for (std::size_t k = 0; k < times.size(); ++k)
            EXPECT_NEAR(times[k], (k + 1) * c.interval, 1.5 / 60) << "car " << c.car << " call " << k;
    }
}

TEST(RaceFrame, TwoCoinsInOneFrameAreBothPickedAndOnlyTheFirstPlacesObstacles) {
    GameHarness game;
    HelloWorld* race = startRace(game, 1, 1, 1);
    ASSERT_NE(race, nullptr);
    eng::Sprite* first = race->getCoins()[0];
    eng::Sprite* second = race->getCoins()[7];
    putOnCar(race, first);
    putOnCar(race, second);
    // Lifted by 6 points so the two coins differ in height while both still meet the car. The
    // rock's height then tells which of them placed it.
    second->setPositionY(second->getPositionY() + 6);
    // Read before the frame, because a picked coin starts to drift upwards and its later position
    // would no longer give the height of the drop.
    const float firstY = first->getPositionY();
    game.clearHeard();
    game.frames(1);

    EXPECT_EQ(first->getTag(), -1);
    EXPECT_EQ(second->getTag(), -1);
    EXPECT_EQ(race->getRaceCoins(), 12);
    EXPECT_EQ(game.storedInt("PhoneCoinValue"), 12);
    EXPECT_EQ(heard(game, "26_sound_money_earned.mp3"), 2);
    ASSERT_EQ(race->getObstacles().size(), 1u) << "jungle spawns one rock, once";
    const b2Body* rock = bodyOf(race->getWorld(), race->getObstacles()[0]);
    ASSERT_NE(rock, nullptr);
    EXPECT_NEAR(rock->GetPosition().y, eng::toMetres(firstY), 0.01f) << "placed at the first coin's height";

    const RaceProbe probe = probeRunningRace();
    EXPECT_EQ(probe.coins, 12);
    EXPECT_EQ(probe.picked, 2);
    EXPECT_EQ(probe.obstacles, 1);

    // A picked coin fades and drifts away and is never counted again.
    putOnCar(race, first);
    game.seconds(1.0);
    // The coin lies on the car again, but its tag of -1 marks it as taken, so the count stays at
    // two coins of 6.
    EXPECT_EQ(race->getRaceCoins(), 12);
    EXPECT_EQ(first->getOpacity(), 0);
}

TEST(RaceFrame, AnObstacleThePopHidStillHoldsItsStretchOfRoadForTheNextDrop) {
    GameHarness game;
    HelloWorld* race = startRace(game, 1, 1, 1);
    ASSERT_NE(race, nullptr);
    const auto dropAtCoin = [&](int coin) {
        for (int i = 0; i < 60 * 20 && race->isObstacleGateSet(); ++i) game.frames(1);
        putOnCar(race, race->getCoins()[std::size_t(coin)]);
        game.frames(1);
        return race->getObstacles().size();
    };
    ASSERT_EQ(dropAtCoin(0), 1u);
    eng::Sprite* rock = race->getObstacles()[0];
    b2Body* body = bodyOf(race->getWorld(), rock);
    ASSERT_NE(body, nullptr);
    body->SetEnabled(false);  // popped, as the helping hand does it
    rock->setVisible(false);
    EXPECT_EQ(dropAtCoin(1), 1u) << "popped ahead of the car: no drop";
    body->SetTransform(race->getCar()->getBody()->GetPosition() - b2Vec2(40.0f, 0.0f), 0.0f);
    EXPECT_EQ(dropAtCoin(2), 2u) << "passed: the next drop comes";
}

TEST(RaceFrame, APickedCoinFliesToTheCounterWhichBounces) {
    GameHarness game(screen(1136, 640));
    HelloWorld* race = startRace(game, 1, 1, 1);
    ASSERT_NE(race, nullptr);
    Display* hud = race->getDisplay();
    ASSERT_NE(hud, nullptr);
    const float boxScale = hud->coinBox()->getScale();
    eng::Sprite* coin = race->getCoins()[0];
    putOnCar(race, coin);
    game.frames(1);
    ASSERT_EQ(coin->getTag(), -1);
    EXPECT_EQ(coin->getOpacity(), 0) << "the course's coin is gone at once";
    ASSERT_EQ(race->getCoinFlights().size(), 1u);
    eng::Sprite* flyer = race->getCoinFlights()[0];
    const eng::Vec2 target = hud->convertToWorldSpace(hud->counterCoin());
    const float before = flyer->getParent()->convertToWorldSpace(flyer->getPosition()).distance(target);
    game.seconds(0.3);
    EXPECT_LT(flyer->getParent()->convertToWorldSpace(flyer->getPosition()).distance(target), before) << "on its way";
    EXPECT_FLOAT_EQ(hud->coinBox()->getScale(), boxScale) << "no bounce before it arrives";
    game.seconds(0.35);
    EXPECT_TRUE(race->getCoinFlights().empty()) << "arrived and gone";
    EXPECT_GT(hud->coinBox()->getScale(), boxScale) << "the counter swells as it lands";
    game.seconds(0.3);
    EXPECT_FLOAT_EQ(hud->coinBox()->getScale(), boxScale) << "and settles";
}

TEST(RaceFrame, ACoinIsPickedExactlyWhenItsBoxMeetsTheCarsWhateverItsShape) {
    GameHarness game;
    HelloWorld* race = startRace(game, 1, 1, 1);
    ASSERT_NE(race, nullptr);
    struct Case {
        float scale, rotation;
        eng::Vec2 anchor;
        float gap;  // from the car box's right edge to the coin box's left edge, points
        bool picked;
    };
    // Pairs of equal shape with gaps of 0.5 and -0.5 pin the edge to within a point. The last
    // case, with a gap of 0, says that boxes that just touch count as meeting. Scale, rotation and
    // anchor vary to show that only the bounding box decides.
    const Case cases[] = {
        {0.75f, 0, eng::Vec2(0.5f, 0.5f), 0.5f, false},  {0.75f, 0, eng::Vec2(0.5f, 0.5f), -0.5f, true},
        {2.0f, 45, eng::Vec2(0, 0), 0.5f, false},         {2.0f, 45, eng::Vec2(0, 0), -0.5f, true},
        {3.0f, 170, eng::Vec2(1, 1), -0.5f, true},        {0.2f, 10, eng::Vec2(0.5f, 0.5f), 0.0f, true},
    };
    int index = 0;
    for (const Case& c : cases) {
        eng::Sprite* coin = race->getCoins()[index++];
        coin->setScale(c.scale);
        coin->setRotation(c.rotation);
        coin->setAnchorPoint(c.anchor);
        const eng::Rect car = race->getCar()->getSprite()->getBoundingBox();
        coin->setPosition(car.getMidX(), car.getMidY());
        const eng::Rect at = coin->getBoundingBox();
        // Shifts the coin so that its box's left edge lands at the car's right edge plus the gap.
        // Measuring the box at a first position and moving by the difference works for any anchor
        // or rotation, because the offset between position and box does not change when the coin
        // moves.
        coin->setPosition(coin->getPositionX() + car.getMaxX() + c.gap - at.getMinX(), coin->getPositionY());
        const int before = race->getRaceCoins();
        race->update(0.0f);  // a zero step: the car's sprite stays where it is
        EXPECT_EQ(race->getRaceCoins() - before == 6, c.picked) << "scale " << c.scale << ", gap " << c.gap;
        // Sends the coin far behind the start, so one that was not picked cannot meet the car
        // during the next case and spoil its count.
        coin->setPosition(-5000, 0);
    }
}

namespace {
/// Moves the car 5 m past the far end of every obstacle dropped so far.
void passObstacles(HelloWorld* race) {
    // Starting from the car's own x means the car is never moved backwards, and with no obstacles
    // dropped yet it simply goes 5 m ahead.
    float end = race->getCar()->getBody()->GetPosition().x;
    for (const eng::Sprite* o : race->getObstacles()) end = std::max(end, eng::toMetres(o->getBoundingBox().getMaxX()));
    shiftCar(race, end + 5.0f - race->getCar()->getBody()->GetPosition().x, 0.0f);
}
}  // namespace

TEST(RaceFrame, ObstacleGateOpensEverySixteenSeconds) {
    GameHarness game;
    game.race(1, 1, 1);
    const double start = eng::Director::getInstance()->getTotalTime();
    arrive(game);
    HelloWorld* race = runningRace();
    ASSERT_NE(race, nullptr);
    // (time since set-up, obstacle sprites after a pickup then)
    const struct {
        double at;
        std::size_t obstacles;
    } pickups[] = {{1.0, 1}, {9.0, 1}, {15.8, 1}, {16.2, 2}, {31.8, 2}, {32.2, 3}};
    int coin = 0;
    for (const auto& p : pickups) {
        // Waits only for the time still missing, since the slide and the earlier pickups have used
        // up part of it. The moments in the table are thus all counted from set-up.
        game.seconds(p.at - (eng::Director::getInstance()->getTotalTime() - start));
        // Obstacles still ahead would hold back a new drop. Passing them first leaves the gate as
        // the only thing that decides, and the pickups at 16.2 s and 32.2 s show that it opens at
        // fixed multiples of 16 s, not 16 s after the last drop.
        passObstacles(race);
        putOnCar(race, race->getCoins()[coin++]);
        game.frames(1);
        EXPECT_EQ(race->getObstacles().size(), p.obstacles) << "pickup at " << p.at << " s";
        EXPECT_TRUE(race->isObstacleGateSet());
    }
    EXPECT_EQ(race->getRaceCoins(), 6 * coin);
}

TEST(RaceFrame, NoObstaclesDropWhileTheLastOnesStillStandAhead) {
    GameHarness game;
    HelloWorld* race = startRace(game, 3, 1, 1);
    ASSERT_NE(race, nullptr);
    putOnCar(race, race->getCoins()[0]);
    game.frames(1);
    const std::size_t dropped = race->getObstacles().size();
    ASSERT_GT(dropped, 0u);
    // Past the 16 s opening, so the gate is no longer what prevents a drop; only the obstacles
    // still standing ahead of the car are.
    game.seconds(16.5);
    putOnCar(race, race->getCoins()[1]);
    game.frames(1);
    EXPECT_EQ(race->getObstacles().size(), dropped) << "the car stands behind the first drop";
    // The pickup closes the gate again although nothing was dropped, so the car has to wait for
    // the next opening even if it passes the obstacles at once.
    EXPECT_TRUE(race->isObstacleGateSet()) << "that opening is used up";
    game.seconds(16.0);
    passObstacles(race);
    game.frames(2);
    putOnCar(race, race->getCoins()[2]);
    game.frames(1);
    EXPECT_GT(race->getObstacles().size(), dropped) << "past them, the next opening drops again";
}

TEST(RaceFrame, TouchingAnObstacleBlocksTheCarAndCallsOncePerLockPeriod) {
    GameHarness game;
    HelloWorld* race = startRace(game, 1, 1, 1);
    ASSERT_NE(race, nullptr);
    putOnCar(race, race->getCoins()[0]);
    game.frames(1);
    ASSERT_EQ(race->getObstacles().size(), 1u);
    eng::Sprite* rock = race->getObstacles()[0];

    game.clearHeard();
    int blockedFrames = 0;
    for (int i = 0; i < 120; ++i) {
        moveState = MoveState::Forward;
        putOnCar(race, rock);  // the frame tests the sprite before moving it back onto its body
        game.frames(1);
        blockedFrames += moveState == MoveState::Blocked;
        if (i == 0) {
            EXPECT_TRUE(race->isAnimalSoundLocked());
            race->animalSound();  // the periodic call is silent while locked
        }
    }
    EXPECT_EQ(blockedFrames, 120);
    EXPECT_EQ(heard(game, "car_bump.mp3"), 2) << "at the first touch and once the 1.5 s lock ran out";
    EXPECT_EQ(heard(game, "sound_vehicle1.mp3"), 0) << "the animal's call is not the bump";

    rock->setTag(0);  // not a blocking obstacle any more
    moveState = MoveState::Forward;
    putOnCar(race, rock);
    game.frames(1);
    EXPECT_EQ(moveState, MoveState::Forward);
}

TEST(RaceFrame, BackingIntoTheStartWallBlocksTheCar) {
    GameHarness game;
    HelloWorld* race = startRace(game, 1, 1, 1);
    ASSERT_NE(race, nullptr);
    game.down(0, kBackX, kPedalY);
    int frame = 0;
    // Stops as soon as the car is blocked and gives it at most 6 s to back into the wall.
    for (; frame < 360 && moveState != MoveState::Blocked; ++frame) holdPedal(game, kBackX, 1);
    game.up(0);
    ASSERT_EQ(moveState, MoveState::Blocked) << "car at x " << race->getCar()->getBody()->GetPosition().x << " m";
    const b2Fixture* chassis = race->getCar()->getFixtureCar();
    const b2Fixture* wall = race->getCourse()->getFixtureCollider();
    bool listed = false;
    // Box2D chooses which fixture comes first in a contact, so both orders are accepted. Finding
    // the pair in the list ties the blocked state to the wall and not to some other cause.
    for (const MyContact& c : race->getContactListener()->contacts())
        listed |= (c.fixtureA == chassis && c.fixtureB == wall) || (c.fixtureA == wall && c.fixtureB == chassis);
    EXPECT_TRUE(listed);
    std::printf("[ figures ] reversing from the start met the wall after %d frames\n", frame);
}

TEST(RaceFrame, ReversingForLongNeverTakesTheCarPastTheStartWall) {
    // The wall stands at half the visible width: very wide screens lift a box of the usual
    // height off the road and very tall ones bury it.
    const eng::Size sizes[] = {{1024, 768}, {2400, 1080}, {3000, 600}, {4000, 600}, {480, 1600}};
    for (const eng::Size& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        GameHarness game(screen(size.width, size.height));
        HelloWorld* race = startRace(game, 1, 3, 1);
        ASSERT_NE(race, nullptr);
        const TerrainLayer* course = race->getCourse();
        // The lowest of the first 20 key points serves as the floor. The road rises and falls
        // there, so comparing with a single point could fail a car that is merely in a dip.
        float road = course->getKeyPoint(0).y;
        for (int i = 1; i < 20; ++i) road = std::min(road, course->getKeyPoint(i).y);
        const float wallX = course->getFixtureCollider()->GetBody()->GetPosition().x;
        const b2Body* chassis = race->getCar()->getBody();
        game.down(0, kBackX, kPedalY);
        float lowest = chassis->GetPosition().y, leftmost = chassis->GetPosition().x;
        bool blocked = false;
        // 20 s of reversing, far longer than the way to the wall takes, so the car keeps pushing
        // against it and has time to climb over or slip under.
        for (int frame = 0; frame < 20 * 60; ++frame) {
            holdPedal(game, kBackX, 1);
            // Remembered over the whole run, because the state may change again while the car
            // rocks against the wall.
            blocked |= moveState == MoveState::Blocked;
            lowest = std::min(lowest, chassis->GetPosition().y);
            leftmost = std::min(leftmost, chassis->GetPosition().x);
        }
        game.up(0);
        EXPECT_GT(lowest, eng::toMetres(road)) << "the car stays on the road";
        EXPECT_GT(leftmost, wallX) << "and in front of the wall";
        EXPECT_TRUE(blocked) << "the wall blocked it";
    }
}

TEST(RaceFrame, StartWallContactCountsInEitherFixtureOrder) {
    GameHarness game;
    HelloWorld* race = startRace(game, 1, 1, 1);
    ASSERT_NE(race, nullptr);
    b2Fixture* chassis = race->getCar()->getFixtureCar();
    b2Fixture* wall = race->getCourse()->getFixtureCollider();
    b2Fixture* ground = race->getCourse()->getEdgeFixture(0);
    MyContactListener* listener = race->getContactListener();
    // The last two pairs each hold only one of the two fixtures that matter, showing that the
    // chassis on the road or the wall on the ground does not block the car.
    const struct {
        b2Fixture* a;
        b2Fixture* b;
        bool blocks;
    } cases[] = {{chassis, wall, true}, {wall, chassis, true}, {chassis, ground, false}, {ground, wall, false}};
    for (const auto& c : cases) {
        FakeContact contact(c.a, c.b);
        moveState = MoveState::Forward;
        listener->BeginContact(&contact);
        race->update(1.0f / 60);
        // Takes the contact off the listener's list again. Otherwise the next case would still
        // find this pair and be blocked whatever its own fixtures are.
        listener->EndContact(&contact);
        EXPECT_EQ(moveState == MoveState::Blocked, c.blocks);
    }
}

TEST(RaceFrame, ALongFrameStepsTheWorldByItsWholeTime) {
    GameHarness game;
    HelloWorld* race = startRace(game, 1, 1, 1);
    ASSERT_NE(race, nullptr);
    b2BodyDef def;
    def.type = b2_dynamicBody;
    // High up and far behind the start, where nothing is in the way, so gravity alone moves the
    // ball during the step.
    def.position.Set(-200.0f, 300.0f);
    b2Body* probe = race->getWorld()->CreateBody(&def);
    b2CircleShape ball;
    ball.m_radius = 0.5f;
    probe->CreateFixture(&ball, 1.0f);
    race->update(0.25f);
    // One explicit-Euler step of 0.25 s under −8 m/s²: v = −2, drop 0.5 m (15 steps of 1/60 s would drop 0.267 m).
    EXPECT_NEAR(probe->GetLinearVelocity().y, -2.0f, 1e-5f);
    EXPECT_NEAR(probe->GetPosition().y, 299.5f, 1e-4f);
}

TEST(RaceFrame, BodiesMoveTheirSpritesInPointsAndClockwiseDegrees) {
    GameHarness game;
    HelloWorld* race = startRace(game, 1, 1, 1);
    ASSERT_NE(race, nullptr);
    b2Body* chassis = race->getCar()->getBody();
    chassis->SetTransform(b2Vec2(20.0f, 14.0f), 0.5f);
    race->update(0.0f);  // a zero step leaves the bodies where they are
    const eng::Sprite* sprite = race->getCar()->getSprite();
    // At 32 points a metre, 20 m becomes 640 points and 14 m becomes 448.
    EXPECT_FLOAT_EQ(sprite->getPositionX(), 640.0f);
    EXPECT_FLOAT_EQ(sprite->getPositionY(), 448.0f);
    // 0.5 rad is 28.64789 degrees. The sign flips because Box2D counts angles counter-clockwise
    // while the sprite counts them clockwise.
    EXPECT_NEAR(sprite->getRotation(), -28.64789f, 1e-4f) << "0.5 rad counter-clockwise";
}

TEST(RaceExit, BackKeyLeavesForLevelSelectionStoringNothingNew) {
    GameHarness game;
    HelloWorld* race = startRace(game, 2, 1, 3);
    ASSERT_NE(race, nullptr);
    putOnCar(race, race->getCoins()[0]);
    game.frames(1);
    ASSERT_EQ(game.storedInt("PhoneCoinValue"), 6);
    // Level selection counts its own hint visits; past the limit it stores nothing either.
    stored::isFirstTimeNote2.set(101);
    // Taken after the coin's 6 has been stored, so the later comparison fails if leaving the race
    // either loses those coins or pays them out a second time.
    const auto before = storedSnapshot(game);
    game.down(0, kForwardX, kPedalY);
    game.frames(1);
    // Cleared while the pedal is already held, so the first call recorded afterwards belongs to
    // the back key.
    eng::AudioEngine::getInstance()->clearCalls();

    game.back();
    const auto& calls = eng::AudioEngine::getInstance()->calls();
    ASSERT_GE(calls.size(), 2u);
    // Stopping has to come before the click, since the other way round would silence the click as
    // well.
    EXPECT_EQ(calls[0].op, "stopAllEffects") << "the held pedal's engine loop does not follow into the menus";
    EXPECT_EQ(calls[1].op, "playEffect");
    EXPECT_EQ(calls[1].file, "24_sound_level_unlocked.mp3");
    game.frames(1);
    auto* transition = dynamic_cast<eng::TransitionScene*>(eng::Director::getInstance()->getRunningScene());
    ASSERT_NE(transition, nullptr);
    EXPECT_EQ(transition->getFrom(), eng::TransitionScene::From::Top);
    EXPECT_FLOAT_EQ(transition->getDuration(), 0.5f);
    game.up(0);
    game.settle();
    EXPECT_EQ(game.scene(), "ChooseLevel");
    EXPECT_EQ(storedSnapshot(game), before);
    EXPECT_EQ(LevelNumber, 3);
}

TEST(RaceExit, EveryWayOutRightAfterTheFlagKeepsTheLevel) {
    enum class Way { BackKey, HudBackButton, BackgroundAndKill };
    for (Way way : {Way::BackKey, Way::HudBackButton, Way::BackgroundAndKill}) {
        SCOPED_TRACE(int(way));
        // Each way out gets a directory of its own, so the level found stored at the end was
        // written in this run and not by the way tested before.
        const std::string dir = testsupport::makeTempDir("critterdrive-flag");
        {
            GameHarness::Options options;
            options.dataDir = dir;
            GameHarness game(options);
            HelloWorld* race = startRace(game, 1, 1, 1);
            ASSERT_NE(race, nullptr);
            // Passes a fatal failure inside the helper on to this test, which would otherwise
            // carry on without the flag having been reached.
            ASSERT_NO_FATAL_FAILURE(driveOntoFlag(game, race));
            ASSERT_EQ(race->getCompletePanel(), nullptr) << "left before the panel shows";
            switch (way) {
                case Way::BackKey: game.back(); break;
                case Way::HudBackButton: game.tap(85, 650); break;
                case Way::BackgroundAndKill: game.background(); break;
            }
            // Going to the background does not change the scene, so only the other two ways are
            // expected to arrive at level selection; 1 s is enough for the 0.5 s slide.
            if (way != Way::BackgroundAndKill) {
                game.seconds(1.0);
                EXPECT_EQ(game.scene(), "ChooseLevel");
            }
            // What a kill now would leave behind: the file as another reader sees it.
            EXPECT_TRUE(eng::SettingsStore::open(dir)->getBool("THEME1_Level1"));
        }
        // Comes after the inner block, so the harness that used the directory is already gone when
        // it is deleted.
        testsupport::removeTree(dir);
    }
}

TEST(RaceExit, PanelButtonsLeadHomeRestartOrNext) {
    struct Case {
        const char* name;
        int level;
        int button;
        const char* scene;
        int levelAfter;
    };
    // The last case is the edge: after level 9 there is no next level, so the button leads to
    // level selection and LevelNumber stays at 9.
    const Case cases[] = {
        {"home", 3, 0, "ChooseLevel", 3},
        {"restart", 2, 1, "HelloWorld", 2},
        {"next", 3, 2, "HelloWorld", 4},
        {"next after the last level", 9, 2, "ChooseLevel", 9},
    };
    for (const Case& c : cases) {
        GameHarness game;
        HelloWorld* race = startRace(game, 1, 1, c.level);
        ASSERT_NE(race, nullptr) << c.name;
        putOnCar(race, race->getCoins()[0]);
        game.frames(1);
        reachFlag(game, race);
        EXPECT_TRUE(game.storedBool("THEME1_Level" + std::to_string(c.level))) << c.name;
        // The coin at the flag may be picked in the flag's frame too; it still counts.
        const int coins = race->getRaceCoins();
        EXPECT_GE(coins, 6) << c.name;
        EXPECT_EQ(panelCount(race), std::to_string(coins)) << c.name;
        EXPECT_FLOAT_EQ(race->getCompletePanel()->getScale(), race->getScaleMean()) << c.name;

        // Set to the opposite of what is expected, so that finding it open shows the button
        // released it. The next race could otherwise start with jumping locked.
        _touchOnGrass = JumpLock::Locked;
        game.clearHeard();
        tapPanelButton(game, race, c.button);
        EXPECT_EQ(_touchOnGrass, JumpLock::Open) << c.name;
        EXPECT_EQ(heard(game, "24_sound_level_unlocked.mp3"), 1) << c.name;
        arrive(game);
        EXPECT_EQ(game.scene(), c.scene) << c.name;
        EXPECT_EQ(LevelNumber, c.levelAfter) << c.name;
        // The balance starts at 0 and each coin is stored when picked, so it must equal the race's
        // own count; a larger figure would mean that the panel or its button paid the coins again.
        EXPECT_EQ(game.storedInt("PhoneCoinValue"), coins) << c.name;
        // Restart and next both build a new race, whose counter starts at 0 again even though the
        // stored balance keeps the coins.
        if (std::string(c.scene) == "HelloWorld") {
            HelloWorld* fresh = runningRace();
            ASSERT_NE(fresh, nullptr) << c.name;
            EXPECT_EQ(fresh->getRaceCoins(), 0) << c.name;
            EXPECT_EQ(fresh->getCompletePanel(), nullptr) << c.name;
            EXPECT_TRUE(endFlagStaus) << c.name << ": the fresh course placed its flag";
        }
    }
}

TEST(RaceExit, ReachingTheFlagRestoresFullEffectsVolumeOnlyWithTheSoundSwitchOn) {
    for (const bool soundOn : {true, false}) {
        GameHarness game;
        // Written before the race is created, so the whole race runs with the chosen switch. With
        // it off, reaching the flag must leave the effects volume at 0.
        eng::UserDefault::getInstance()->setBoolForKey("isSound", soundOn);
        HelloWorld* race = startRace(game, 1, 1, 1);
        ASSERT_NE(race, nullptr);
        reachFlag(game, race);
        EXPECT_FLOAT_EQ(eng::AudioEngine::getInstance()->getEffectsVolume(), soundOn ? 1.0f : 0.0f)
            << (soundOn ? "sound on" : "sound off: the fanfare stays silent");
    }
}

TEST(RaceExit, LevelCompletePanelLayoutAndBounce) {
    GameHarness game(screen(1136, 640));
    HelloWorld* race = startRace(game, 3, 2, 4);
    ASSERT_NE(race, nullptr);
    putOnCar(race, race->getCoins()[0]);
    game.frames(1);
    game.clearHeard();
    race->alertOnCompleteLevel();
    EXPECT_EQ(heard(game, "20_sound_surprise_box.mp3"), 1);
    EXPECT_TRUE(game.storedBool("THEME3_Level4"));
    const float sx = race->getScaleX(), sy = race->getScaleY();
    ASSERT_NE(sx, sy) << "a screen whose scales differ tells them apart";

    eng::Sprite* panel = race->getCompletePanel();
    ASSERT_NE(panel, nullptr);
    const auto& layer = race->getChildren();
    const auto at = std::find(layer.begin(), layer.end(), panel);
    ASSERT_NE(at, layer.begin());
    auto* cover = dynamic_cast<eng::Sprite*>(*(at - 1));
    ASSERT_NE(cover, nullptr) << "the cover is added just before the panel";
    EXPECT_EQ(cover->getTexture()->getName(), "black_screen.png");
    EXPECT_EQ(cover->getOpacity(), 180);
    EXPECT_EQ(cover->getLocalZOrder(), 100);
    EXPECT_EQ(cover->getPosition(), eng::Vec2(512 * sx, 384 * sy));
    // It covers the whole screen, unstretched.
    EXPECT_FLOAT_EQ(cover->getScaleX(), std::max(sx, sy));
    EXPECT_FLOAT_EQ(cover->getScaleY(), std::max(sx, sy));
    EXPECT_EQ(panel->getTexture()->getName(), "level_completed.png");
    EXPECT_EQ(panel->getLocalZOrder(), 100);
    EXPECT_EQ(panel->getPosition(), eng::Vec2(512 * sx, 384 * sy));
    EXPECT_FLOAT_EQ(panel->getScaleX(), race->getScaleMin());
    EXPECT_FLOAT_EQ(panel->getScaleY(), race->getScaleMin());

    const eng::Label* count = nullptr;
    const eng::Menu* menu = nullptr;
    for (const eng::Node* child : panel->getChildren()) {
        if (auto* l = dynamic_cast<const eng::Label*>(child)) count = l;
        if (auto* m = dynamic_cast<const eng::Menu*>(child)) menu = m;
    }
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->getString(), "6");
    EXPECT_EQ(count->getFontFile(), "fonts/consolab.ttf");
    EXPECT_FLOAT_EQ(count->getFontSize(), 32.0f);
    EXPECT_EQ(count->getTextColor(), eng::Color4B::BLACK);
    EXPECT_EQ(count->getPosition(), eng::Vec2(283, 204));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getPosition(), eng::Vec2(0, 0));
    const struct {
        const char* picture;
        eng::Vec2 position;
    } buttons[] = {{"home.png", {160, 80}}, {"restart.png", {282, 80}}, {"next.png", {410, 80}}};
    ASSERT_EQ(menu->getChildrenCount(), std::size(buttons));
    for (std::size_t i = 0; i < std::size(buttons); ++i) {
        auto* item = dynamic_cast<const eng::MenuItemImage*>(menu->getChildren()[i]);
        ASSERT_NE(item, nullptr) << i;
        EXPECT_EQ(item->getNormalImage()->getTexture()->getName(), buttons[i].picture);
        EXPECT_EQ(item->getSelectedImage()->getTexture()->getName(), buttons[i].picture);
        EXPECT_EQ(item->getPosition(), buttons[i].position) << buttons[i].picture;
    }

    // Up to 1.1 x scaleMean in 0.2 s, back to scaleMean in the next 0.2 s.
    const float mean = race->getScaleMean();
    game.seconds(0.2);
    EXPECT_NEAR(panel->getScale(), 1.1f * mean, 0.02f);
    game.seconds(0.25);
    EXPECT_FLOAT_EQ(panel->getScale(), mean);
}

TEST(RaceExit, ReachingTheFlagStopsTheRaceAndShowsThePanelAfterADelay) {
    GameHarness game;
    HelloWorld* race = startRace(game, 1, 1, 1);
    ASSERT_NE(race, nullptr);
    putOnCar(race, race->getCoins()[0]);
    game.frames(1);
    ASSERT_TRUE(race->isObstacleGateSet());
    ASSERT_NO_FATAL_FAILURE(driveOntoFlag(game, race));
    EXPECT_FALSE(endFlagStaus);
    const b2Vec2 stoppedAt = race->getCar()->getBody()->GetPosition();

    // The two waits bracket the delay of 0.4 s: nothing at 0.35 s, and the panel at 0.45 s.
    game.seconds(0.35);
    EXPECT_EQ(race->getCompletePanel(), nullptr) << "not before 0.4 s";
    game.seconds(0.1);
    EXPECT_NE(race->getCompletePanel(), nullptr);

    // No frame loop, gate reset or animal call any more: the world is frozen, a coin on the
    // car stays, the gate stays set past 16 s and the animal keeps quiet.
    const int coins = race->getRaceCoins();
    putOnCar(race, race->getCoins()[20]);
    game.clearHeard();
    // Longer than the 16 s gate period and than four of car 1's 4 s call intervals, so any timer
    // still running would show itself.
    game.seconds(17.0);
    EXPECT_EQ(race->getRaceCoins(), coins);
    EXPECT_TRUE(race->isObstacleGateSet());
    EXPECT_EQ(heard(game, "sound_vehicle1.mp3"), 0);
    EXPECT_EQ(race->getCar()->getBody()->GetPosition(), stoppedAt);
}

TEST(RaceFrame, ACoinOnAFullPurseKeepsTheBalanceAtTheLargestInt) {
    GameHarness game;
    HelloWorld* race = startRace(game, 1, 1, 1);
    ASSERT_NE(race, nullptr);
    // Only 2 below the limit, so the first coin's 6 would overflow a plain addition; the balance
    // has to stop at the limit. The second coin starts from the limit itself and must leave it
    // unchanged.
    stored::PhoneCoinValue.set(std::numeric_limits<int>::max() - 2);
    for (int coin : {0, 1}) {
        putOnCar(race, race->getCoins()[coin]);
        game.frames(1);
        EXPECT_EQ(game.storedInt("PhoneCoinValue"), std::numeric_limits<int>::max());
    }
    // Only the stored balance is capped; the race's own counter goes on counting both coins in
    // full.
    EXPECT_EQ(race->getRaceCoins(), 12);
}

TEST(RaceExit, ACoinPickedInTheFlagsFrameStillCounts) {
    GameHarness game;
    HelloWorld* race = startRace(game, 1, 1, 1);
    ASSERT_NE(race, nullptr);
    ASSERT_TRUE(endFlagStaus);
    eng::Sprite* coin = race->getCoins()[0];
    // Flag and coin are both put on the car before a single frame is run, so the same update has
    // to handle the two. Stopping at the flag must not skip the coin.
    putOnCar(race, race->getCourse()->getEngFalgSprite());
    putOnCar(race, coin);
    game.frames(1);
    EXPECT_EQ(levelClear, 1);
    EXPECT_EQ(coin->getTag(), -1);
    EXPECT_EQ(race->getRaceCoins(), 6);
    EXPECT_EQ(game.storedInt("PhoneCoinValue"), 6);
    game.seconds(0.5);
    ASSERT_NE(race->getCompletePanel(), nullptr);
    EXPECT_EQ(panelCount(race), "6");
}

TEST(RaceCourse, FlagAndCoinLayoutOnFourByThreeAndWideScreens) {
    struct Case {
        float w, h;
        int level;
        float flagX, flagY;
    };
    const Case cases[] = {
        {1024, 768, 1, 15250.0f, 426.8779f},
        {1024, 768, 9, 75250.0f, 385.9134f},
        {1136, 640, 1, 15212.0f, 356.8779f},
        {1136, 640, 9, 75212.0f, 315.9134f},
    };
    for (const Case& c : cases) {
        GameHarness game(screen(c.w, c.h));
        HelloWorld* race = startRace(game, 1, 1, c.level);
        ASSERT_NE(race, nullptr);
        const RaceProbe probe = probeRunningRace();
        ASSERT_TRUE(probe.active);
        ASSERT_TRUE(probe.hasFlag);
        EXPECT_FLOAT_EQ(probe.flagX, c.flagX) << c.w << "x" << c.h << " level " << c.level;
        EXPECT_NEAR(probe.flagY, c.flagY, 2e-3f) << c.w << "x" << c.h << " level " << c.level;

        const int total = probe.coinsTotal;
        // There are 99 bunches in each course, with either 5 or 4 coins apiece: 99 x 5 = 495 and
        // 99 x 4 = 396. Dividing by 99 below recovers which of the two this race has.
        ASSERT_TRUE(total == 495 || total == 396) << total;
        const int perBunch = total / 99;
        const TerrainLayer* course = race->getCourse();
        const float scaleY = c.h / 768;
        // The first coin hangs over key point 50, so this gives the height above the road that the
        // race chose. It must lie in the scaled range, about 66.7 to 100 points on a screen 640
        // high, and every other coin is compared with it.
        const float height = race->getCoins()[0]->getPositionY() - course->getKeyPoint(50).y;
        EXPECT_GE(height, 80 * scaleY);
        EXPECT_LE(height, 120 * scaleY);
        for (int i = 0; i < total; ++i) {
            // Bunches start 50 key points apart and their coins 3 apart. With 5 to a bunch, coin 7
            // is the third of the second bunch: 50 + 50 x 1 + 3 x 2 = key point 106.
            const int m = 50 + 50 * (i / perBunch) + 3 * (i % perBunch);
            const eng::Vec2 at = race->getCoins()[i]->getPosition();
            ASSERT_FLOAT_EQ(at.x, course->getKeyPoint(m).x) << "coin " << i;
            ASSERT_NEAR(at.y - course->getKeyPoint(m).y, height, 1e-3f) << "coin " << i << ": one height per race";
        }
    }
}

TEST(RaceStars, TheShareOfTheLevelsCoinsGivesTheStarsTheBestIsKeptAndEachEarnedStarChimes) {
    struct Case { double share; int stars; };
    const Case cases[] = {{0.0, 1}, {0.5, 2}, {1.0, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.share);
        GameHarness game;
        stored::levelStars(1, 2).set(2);  // earned before
        HelloWorld* race = startRace(game, 1, 1, 2);
        ASSERT_NE(race, nullptr);
        const eng::Sprite* flag = race->getCourse()->getEngFalgSprite();
        int upToFlag = 0;
        for (const eng::Sprite* coin : race->getCoins()) upToFlag += coin->getPositionX() <= flag->getPositionX();
        ASSERT_EQ(race->getLevelCoins(), upToFlag);
        ASSERT_GT(upToFlag, 10);
        const int pick = int(c.share * upToFlag + 0.5);
        for (int i = 0; i < pick; ++i) race->getCoins()[std::size_t(i)]->setTag(-1);
        // Picked coins past the flag are not the level's.
        race->getCoins()[std::size_t(upToFlag + 1)]->setTag(-1);
        game.clearHeard();
        reachFlag(game, race);
        EXPECT_EQ(race->getStarsEarned(), c.stars);
        EXPECT_EQ(game.storedInt("THEME1_Level2_Stars"), std::max(2, c.stars)) << "the best is kept";
        EXPECT_TRUE(game.storedBool("THEME1_Level2"));
        EXPECT_EQ(heard(game, "cheer.mp3"), 1) << "the party at the flag";
        // The driver shows its joy: the body sprite runs the happy frames.
        bool happy = false;
        for (int i = 0; i < 30 && !happy; ++i) {
            game.frames(1);
            for (eng::SpriteFrame* frame : race->getCar()->getAnimation("monkey_happy_%d.png", kHappyFrameCount))
                happy = happy || (frame && frame->getRect() == race->getCar()->getSprite()->getTextureRect());
        }
        EXPECT_TRUE(happy);

        game.seconds(2.0);
        ASSERT_EQ(race->getPanelStars().size(), 3u);
        int shown = 0;
        for (const eng::Sprite* star : race->getPanelStars()) shown += star->getScale() > 0.0f;
        EXPECT_EQ(shown, c.stars);
        for (int k = 1; k <= 3; ++k)
            EXPECT_EQ(heard(game, "star_chime" + std::to_string(k) + ".mp3"), k <= c.stars ? 1 : 0) << k;
    }
}

TEST(RaceFrame, ADroppedRockIsHeardOnceAsItLands) {
    GameHarness game;
    HelloWorld* race = startRace(game, 1, 1, 1);
    ASSERT_NE(race, nullptr);
    putOnCar(race, race->getCoins()[0]);
    game.frames(1);
    ASSERT_EQ(race->getObstacles().size(), 1u);
    game.clearHeard();
    // The road is laid around the car, so it drives up to where the rock comes down.
    game.down(0, kForwardX, kPedalY);
    holdPedal(game, kForwardX, 240);
    game.up(0);
    EXPECT_EQ(heard(game, "thump_rock.mp3"), 1);
    EXPECT_EQ(heard(game, "thump_soft.mp3") + heard(game, "thump_ball.mp3"), 0);
}
