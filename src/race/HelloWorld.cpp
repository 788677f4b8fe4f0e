/*
 * Runs one race from start to result panel. `init` builds the physics world, scenery, course, car,
 * controls and HUD in an order where each piece gets those it depends on. Then `update` tests the
 * pictures against each other, copies the bodies onto them, steps the world and hands the pedals
 * to the car. So the tests see positions copied in the frame before, and contacts come from the
 * step before. Coins and obstacles are tracked by tag in lists that keep their order. Touching the
 * flag ends the race once, starts the party and, after a delay, opens the panel whose buttons lead
 * to another screen.
 */
#include "race/HelloWorld.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string>

#include "core/AdmobHelper.h"
#include "core/CoverPicture.h"
#include "core/GameState.h"
#include "core/Layout.h"
#include "core/Navigation.h"
#include "core/ScreenScene.h"
#include "core/Stars.h"
#include "course/ItemTags.h"
#include "course/TerrainLayer.h"
#include "race/Backdrop.h"
#include "race/CarCamera.h"
#include "race/Controls.h"
#include "race/Display.h"
#include "race/HelpingHand.h"
#include "race/MyContactListener.h"
#include "race/RaceProbe.h"
#include "vehicles/Car.h"
#include "vehicles/CarCatalogue.h"

namespace {
constexpr const char* kLogTag = "race";
constexpr const char* kSceneName = "HelloWorld";

// Multiplied in `init` by an acceleration factor taken from the screen's scale, so this is the
// pull before scaling and not what the world finally gets.
constexpr float kGravityY = -8.0f;
constexpr int kVelocityIterations = 10;
constexpr int kPositionIterations = 10;

constexpr float kCarStartX = 400.0f;
constexpr float kCarStartY = 500.0f;
constexpr int kControlsZOrder = 99;

// A picked coin leaves the course and flies, shrinking, to the coin in the HUD's counter.
constexpr int kFlightZOrder = 50;
// Relative to `scaleMin`, not to the coin's size at pick-up: the flying copy ends at half the
// layout scale whatever zoom it started from.
constexpr float kFlightEndScale = 0.5f;

// Coins turn in place: the frames of one turn, shown for this many frames each, on the coins
// within this many screen widths of the car (the others are off screen).
constexpr const char* kCoinFrames[] = {"coin1.png", "coin2.png", "coin3.png", "coin4.png", "coin5.png", "coin6.png"};
static_assert(std::size(kCoinFrames) == 6, "one turn of the coin");
// With six pictures one full turn takes 6 x 5 = 30 updates.
constexpr int kFramesPerCoinFrame = 5;
constexpr float kSpinReachScreens = 1.5f;

// What an obstacle sounds like when it first meets the road, by what it is made of.
constexpr const char* kThumpRock = "thump_rock.mp3";
constexpr const char* kThumpSoft = "thump_soft.mp3";
constexpr const char* kThumpBall = "thump_ball.mp3";
/// Heavier than this per square metre is stone (the rock preset); lighter is straw, wood, cloth.
constexpr float kRockDensity = 10.0f;
constexpr const char* kDustPicture = "dust.png";
constexpr float kDustSeconds = 0.5f;
constexpr const char* kBumpSound = "car_bump.mp3";

// The party at the flag: confetti and stars burst from above the car and fall, the animal
// bounces for joy with hearts rising, and the crowd cheers.
constexpr const char* kCheerSound = "cheer.mp3";
constexpr const char* kConfetti[] = {"confetti1.png", "confetti2.png", "confetti3.png", "confetti4.png", "party_star.png"};
static_assert(std::size(kConfetti) == 5, "four colours of confetti and a star");
constexpr int kConfettiPieces = 40;
constexpr int kPartyZOrder = 90;
// The length of the fall alone. The 0.35 s burst comes before it, so a piece lives 1.95 s.
constexpr float kConfettiSeconds = 1.6f;
constexpr const char* kHeartPicture = "heart.png";
constexpr int kHearts = 3;
constexpr float kHopSeconds = 0.15f;
// A hop is a squash and a stretch of `kHopSeconds` each, so four hops and the final settling take
// 9 x 0.15 = 1.35 s.
constexpr int kHops = 4;

// The panel's stars, in its own points, and the chime each earned one rings as it pops in.
constexpr const char* kStarFull = "star_full.png";
constexpr const char* kStarEmpty = "star_empty.png";
constexpr const char* kStarChimes[] = {"star_chime1.mp3", "star_chime2.mp3", "star_chime3.mp3"};
static_assert(std::size(kStarChimes) == kMaxStars, "one chime per star");
struct PanelStar {
    eng::Vec2 position;
    float scale;
};
constexpr PanelStar kPanelStars[] = {
    {eng::Vec2(213.0f, 272.0f), 0.85f},
    {eng::Vec2(283.0f, 282.0f), 1.0f},
    {eng::Vec2(353.0f, 272.0f), 0.85f},
};
static_assert(std::size(kPanelStars) == kMaxStars, "one place per star");
// Star i starts at 0.5 + 0.4 x i seconds after the panel appears: 0.5, 0.9 and 1.3. Growing and
// settling take 0.2 s each, so one star is at rest as the next begins and a full set is done at
// 1.7 s.
constexpr float kFirstStarSeconds = 0.5f;
constexpr float kStarStepSeconds = 0.4f;
constexpr float kStarPopSeconds = 0.2f;

constexpr const char* kClickSound = "24_sound_level_unlocked.mp3";
constexpr const char* kCoinSound = "26_sound_money_earned.mp3";
constexpr const char* kCompleteSound = "20_sound_surprise_box.mp3";

constexpr const char* kGateKey = "obstacleGateReset";
constexpr const char* kAnimalCallKey = "animalSound";
constexpr const char* kAnimalLockKey = "animalSoundLock";

// The level-complete panel, in design points of the race layer and of the panel picture.
constexpr const char* kCoverPicture = "black_screen.png";
constexpr std::uint8_t kCoverOpacity = 180;
constexpr const char* kPanelPicture = "level_completed.png";
constexpr int kPanelZOrder = 100;
constexpr float kPanelCentreX = 512.0f;
constexpr float kPanelCentreY = 384.0f;
constexpr float kPanelBounce = 1.1f;
constexpr float kPanelBounceSeconds = 0.2f;
constexpr const char* kFont = "fonts/consolab.ttf";
constexpr float kPanelCountFontSize = 32.0f;
constexpr eng::Vec2 kPanelCountPosition(283.0f, 204.0f);

struct PanelButton {
    const char* picture;
    eng::Vec2 position;
    void (HelloWorld::*handler)();
    bool focusStart;  // where a gamepad's highlight starts
};
// Home, restart, next, in the order the panel's menu holds them.
constexpr PanelButton kPanelButtons[] = {
    {"home.png", eng::Vec2(160.0f, 80.0f), &HelloWorld::onHome, false},
    {"restart.png", eng::Vec2(282.0f, 80.0f), &HelloWorld::onRestart, false},
    {"next.png", eng::Vec2(410.0f, 80.0f), &HelloWorld::onNextLevel, true},
};
static_assert(std::size(kPanelButtons) == 3, "home, restart and next");

// "Next" on this level leads to level selection instead of a further race.
constexpr int kLastLevel = 9;

// True when `node`'s bounding box cannot meet `box` (both in the same parent space): whatever its
// anchor and rotation, no point of the node lies farther from its position than twice its
// scaled width plus height. Saves working out the box of the ~500 coins far from the car.
bool clearOf(const eng::Node* node, const eng::Rect& box) {
    // The absolute values keep a mirrored picture, whose scale is negative, from getting a
    // negative reach. A 40 by 40 picture at scale 0.5 reaches 2 x 0.5 x 80 = 80 points each way
    // from its position.
    const eng::Size size = node->getContentSize();
    const float reach =
        2.0f * std::max(std::fabs(node->getScaleX()), std::fabs(node->getScaleY())) * (size.width + size.height);
    const eng::Vec2& p = node->getPosition();
    return p.x + reach < box.getMinX() || p.x - reach > box.getMaxX() || p.y + reach < box.getMinY() ||
           p.y - reach > box.getMaxY();
}

// The cheap distance test goes first, so the exact bounding box is worked out just for nodes near
// `box`. Both must be in the same parent space.
bool touches(const eng::Node* node, const eng::Rect& box) {
    return !clearOf(node, box) && node->getBoundingBox().intersectsRect(box);
}

// The race layer of a scene on screen, or of the scene sliding in.
HelloWorld* raceOn(eng::Scene* scene) {
    // During a transition the scene given is the transition itself, which holds no race layer, so
    // the search moves on to the scene coming in.
    if (auto* transition = dynamic_cast<eng::TransitionScene*>(scene)) scene = transition->getIncoming();
    if (!scene || scene->getName() != kSceneName) return nullptr;
    for (auto* child : scene->getChildren())
        if (auto* race = dynamic_cast<HelloWorld*>(child)) return race;
    return nullptr;
}
}  // namespace

eng::Scene* HelloWorld::createScene() { return makeScreenScene<HelloWorld>(kSceneName); }

HelloWorld* HelloWorld::create() { return eng::createAndInit<HelloWorld>(); }

HelloWorld::HelloWorld() : visibleSize(eng::Director::getInstance()->getVisibleSize()) {}

HelloWorld::~HelloWorld() {
    // The camera and the car hold body handles; the world owns the bodies. The course and the
    // other children are released after this body runs and never touch the world again (their
    // pending actions die with them).
    helpingHand.reset();
    camera.reset();
    car.reset();
    world.reset();
    // Goes after the world, which holds a bare pointer to this listener.
    contactListener.reset();
}

// Builds the race in dependency order: the course needs the world, the car needs world and course,
// and the camera needs the game layer, the course and the car's body. Keep that order when adding
// a piece. If the base layer fails, it returns before anything is built.
bool HelloWorld::init() {
    if (!Layer::init()) return false;
    AdmobHelper::showAd();
    obstacleGate = false;

    const LayoutFactors layout = layoutFactors(visibleSize);
    scaleX = layout.scaleX;
    scaleY = layout.scaleY;
    scaleMean = layout.scaleMean;
    scaleMin = layout.scaleMin;

    eng::log(kLogTag, "SELECTED THEME =%d ...  SELECTED CAR=%d ... LevelNumber=%d", selectedTheme, selectedCar,
             LevelNumber);

    // Gravity follows the layout scale, since distances in the world grow with the screen; a fixed
    // pull would make the same jump play differently on another size.
    world = std::make_unique<b2World>(b2Vec2(0.0f, kGravityY * physicsFactors(scaleMin).acceleration));
    world->SetAllowSleeping(true);
    contactListener = std::make_unique<MyContactListener>();
    world->SetContactListener(contactListener.get());

    backdrop = std::make_unique<Backdrop>();
    backdrop->build(this, selectedTheme, visibleSize);

    gameLayer = eng::Layer::create();
    addChild(gameLayer);

    course = TerrainLayer::create();
    gameLayer->addChild(course);
    course->initWorld(world.get());
    course->generateXYPoints();
    course->generateMeshes();
    course->updatePhysics(0, int(kDesignWidth * scaleX));

    car = std::make_unique<Car>();
    car->init(world.get(), course, eng::Vec2(kCarStartX * scaleX, kCarStartY * scaleY));

    // The controls and the HUD may be null. The race still runs without them, which is why later
    // uses test the pointer first.
    controls = Controls::create();
    if (controls) addChild(controls, kControlsZOrder);

    camera = std::make_unique<CarCamera>(gameLayer, course);
    camera->setTarget(car->getBody());

    display = Display::create();
    if (display) addChild(display);

    scheduleUpdate();

    // Fills `coinList`, so it has to come before the count of `levelCoins` below.
    course->generateItems(coinList);
    course->putColliders(world.get());
    // Coins stand in order of x; those up to the flag are the level's own.
    if (const eng::Sprite* flag = course->getEngFalgSprite())
        for (const eng::Sprite* coin : coinList)
            if (coin->getPositionX() <= flag->getPositionX()) ++levelCoins;
    // A picture that fails to load is left out. `spinCoins` turns through however many are here
    // and does nothing when the list is empty.
    for (const char* frame : kCoinFrames)
        if (eng::Texture2D* texture = eng::TextureCache::getInstance()->addImage(frame)) coinFrames.push_back(texture);

    // Switched off, the race is the one it always was: no help, no hints, nothing counted.
    if (!stored::HelpingHandOff.get()) {
        helpingHand = std::make_unique<HelpingHand>(world.get(), car.get(), course, obstacleList);
        // Read before this race is added, so the first race sees 0 and the pedal hint shows in the
        // first `kPedalHintRaces` counted races. The little driver's controls don't get it.
        const int started = stored::RacesStarted.get();
        if (controls && !controls->isLittleDriver() && started < kPedalHintRaces) controls->startPedalHint();
        // Stops counting at the largest int rather than overflowing.
        if (started < std::numeric_limits<int>::max()) stored::RacesStarted.set(started + 1);
    }

    // A free-running timer: a drop doesn't restart it. A gate closed just before the tick opens
    // again almost at once, one closed just after it stays shut for nearly the whole interval.
    schedule([this](float) { obstacleGate = false; }, kObstacleGateSeconds, kGateKey);
    if (const CarShop* shop = carShop(selectedCar))
        schedule([this](float) { animalSound(); }, shop->animalSoundInterval, kAnimalCallKey);

    levelClear = 0;
    animalSoundLock = false;
    eng::AudioEngine::getInstance()->setBackgroundMusicVolume(0.0f);

    auto* keys = eng::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](eng::KeyCode, eng::Event*) { onBackKey(); };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    return true;
}

// The order matters. The tests use pictures placed in the previous frame, then the bodies are
// copied, then the world steps, so what is drawn is the state before this frame's step. Moving the
// copy ahead of the tests or behind the step changes when coins, obstacles and the flag are
// noticed.
void HelloWorld::update(float dt) {
    manageBGStuff();
    finishTest();
    pickUpCoins();
    hitObstacles();
    landObstacles();
    checkStartWall();
    // Null when the help is switched off, and then no jump hint is asked for either.
    if (helpingHand) {
        helpingHand->update(dt, controls && controls->isAccelerating(), _touchOnGrass == JumpLock::Open);
        if (controls) controls->showJumpHint(helpingHand->wantsJumpHint());
    }
    bodiesToSprites();
    spinCoins();
    car->update(dt);
    // Times the physics step alone, in microseconds; drawing and the tests above are not in the
    // figure.
    const auto stepStart = std::chrono::steady_clock::now();
    world->Step(dt, kVelocityIterations, kPositionIterations);
    lastStepMicros = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - stepStart).count();
    // Pedals are read after the step, so what they do to the car is carried out by the next one.
    if (controls) {
        car->accelerate(controls->isAccelerating());
        car->reverse(controls->isReversing());
        car->jump(controls->isJump());
    }
    camera->update(dt);
    // The camera lowers the course when the car climbs high; the scenery goes down with the road.
    backdrop->follow(course->getPositionY() * gameLayer->getScale());
}

// Runs first in the frame, so a `Blocked` set by `hitObstacles` or `checkStartWall` reaches the
// scenery one frame later. A car without a body counts as standing still.
void HelloWorld::manageBGStuff() {
    const b2Body* body = car->getBody();
    backdrop->step(moveState, body ? body->GetLinearVelocity().x : 0.0f);
}

// Ends the race once: `endFlagStaus` has to be set to get in and is cleared on the way, so
// standing at the flag doesn't finish the level again.
void HelloWorld::finishTest() {
    if (!endFlagStaus) return;
    const eng::Sprite* carSprite = car->getSprite();
    const eng::Sprite* flag = course->getEngFalgSprite();
    if (!carSprite || !flag || !carSprite->getBoundingBox().intersectsRect(course->finishBox())) return;
    auto* audio = eng::AudioEngine::getInstance();
    audio->stopAllEffects();
    // Only with the sound switch on: restoring full volume with it off would make the
    // completion fanfare and the panel's clicks audible.
    if (stored::isSound.get()) audio->setEffectsVolume(1.0f);
    levelClear = 1;
    endFlagStaus = false;
    // Called here as well as when the panel opens, so the level is already marked if the player
    // leaves during the delay between them.
    completeLevel(selectedTheme, LevelNumber);
    // Coins are picked up after this test in the same frame, so one first touched in the finishing
    // frame is too late for the stars.
    starsEarned = starsForCoins(getLevelCoinsPicked(), levelCoins);
    keepStars(selectedTheme, LevelNumber, starsEarned);
    startParty();
    // The delay is an action and not a scheduled callback, so clearing the callbacks just below
    // doesn't cancel the panel.
    runAction(eng::Sequence::create(eng::DelayTime::create(kPanelDelaySeconds),
                                    eng::CallFunc::create([this] { alertOnCompleteLevel(); })));
    unscheduleAllCallbacks();
}

// The level's own coins are the first `levelCoins` entries, because the list is in order of x.
// With 50 up to the flag and 60 in the list, entries 50 to 59 never count towards stars. Picked
// coins are retagged and stay in place, which keeps these indices valid.
int HelloWorld::getLevelCoinsPicked() const {
    int picked = 0;
    for (int i = 0; i < levelCoins && i < int(coinList.size()); ++i)
        if (coinList[std::size_t(i)]->getTag() == course::kPickedCoinTag) ++picked;
    return picked;
}

void HelloWorld::startParty() {
    eng::AudioEngine::getInstance()->playEffect(kCheerSound);
    // The car's position is in the course's space, so it goes through world space into this
    // layer's. Without a picture the confetti bursts from mid-screen and the hopping and hearts
    // are skipped.
    const eng::Sprite* carSprite = car->getSprite();
    const eng::Vec2 above = carSprite ? convertToNodeSpace(course->convertToWorldSpace(carSprite->getPosition()))
                                      : eng::Vec2(visibleSize.width / 2, visibleSize.height / 2);
    // Spread by the golden angle, so the burst looks scattered without drawing on the race's
    // random numbers.
    constexpr float kGoldenAngle = 2.39996f;
    for (int i = 0; i < kConfettiPieces; ++i) {
        auto* piece = eng::Sprite::create(kConfetti[std::size_t(i) % std::size(kConfetti)]);
        const float angle = kGoldenAngle * float(i);
        // 7 and 40 share no factor, so i x 7 modulo 40 takes each value from 0 to 39 once. The
        // reach thus runs in mixed order from 0.35 x 420 = 147 to about 413 points, times
        // `scaleMin`. Another piece count that is a multiple of 7 would bunch the pieces at a few
        // distances.
        const float reach = (0.35f + 0.65f * float((i * 7) % kConfettiPieces) / kConfettiPieces) * 420.0f * scaleMin;
        piece->setPosition(above.x, above.y + 60.0f * scaleY);
        piece->setScale(scaleMin);
        addChild(piece, kPartyZOrder);
        // The absolute sine folds the lower half of the circle upwards, so no piece starts by
        // going down; the added 80 lifts even those thrown sideways.
        const eng::Vec2 burst(std::cos(angle) * reach, std::fabs(std::sin(angle)) * reach * 0.8f + 80.0f * scaleY);
        piece->runAction(eng::Sequence::create(eng::MoveBy::create(0.35f, burst),
                                               eng::MoveBy::create(kConfettiSeconds, eng::Vec2(burst.x * 0.3f, -520.0f * scaleY))));
        // Runs beside the movement and ends with it: 0.96 s of waiting and 0.99 s of fading make
        // the same 1.95 s as the burst and fall. Change the timings together, or pieces vanish in
        // mid-air or hang about unseen.
        piece->runAction(eng::Sequence::create(eng::DelayTime::create(kConfettiSeconds * 0.6f),
                                               eng::FadeOut::create(kConfettiSeconds * 0.4f + 0.35f), eng::RemoveSelf::create()));
    }
    if (!carSprite) return;
    car->celebrate();
    eng::Sprite* chassis = car->getSprite();
    // The hops are multiples of the scale read here and the last action returns to it, so the car
    // ends at its own size.
    const float sx = chassis->getScaleX(), sy = chassis->getScaleY();
    std::vector<eng::ActionPtr> hops;
    for (int i = 0; i < kHops; ++i) {
        hops.push_back(eng::ScaleTo::create(kHopSeconds, sx * 1.08f, sy * 0.9f));
        hops.push_back(eng::ScaleTo::create(kHopSeconds, sx * 0.95f, sy * 1.12f));
    }
    hops.push_back(eng::ScaleTo::create(kHopSeconds, sx, sy));
    chassis->runAction(eng::Sequence::create(std::move(hops)));
    // The hearts stand 45 points apart with the middle one over the car, and start 0.15 s after
    // one another.
    for (int i = 0; i < kHearts; ++i) {
        auto* heart = eng::Sprite::create(kHeartPicture);
        heart->setPosition(above.x + float(i - 1) * 45.0f * scaleMin, above.y + 100.0f * scaleY);
        heart->setScale(0);
        addChild(heart, kPartyZOrder);
        heart->runAction(eng::Sequence::create(eng::DelayTime::create(0.15f * float(i)), eng::ScaleTo::create(0.2f, scaleMin),
                                               eng::MoveBy::create(0.9f, eng::Vec2(0, 120.0f * scaleY)),
                                               eng::FadeOut::create(0.3f), eng::RemoveSelf::create()));
    }
}

// Picks up each coin the car's box meets. A picked coin is retagged and not removed, since
// `spinCoins` and `getLevelCoinsPicked` rely on the list's order and length; the new tag also
// stops it from paying twice.
void HelloWorld::pickUpCoins() {
    const eng::Sprite* carSprite = car->getSprite();
    if (!carSprite) return;
    const eng::Rect carBox = carSprite->getBoundingBox();
    for (eng::Sprite* coin : coinList) {
        if (coin->getTag() != course::kCoinTag || !coin->isVisible() || !touches(coin, carBox)) continue;
        const eng::Vec2 where = coin->getPosition();
        collectMoney(coin);
        flyToCounter(coin);
        eng::AudioEngine::getInstance()->playEffect(kCoinSound);
        coin->setTag(course::kPickedCoinTag);
        // The gate closes even if the drop is skipped, so the first coin after an opening decides
        // and the following ones wait for the timer.
        if (!obstacleGate) {
            obstacleGate = true;
            // A car held up by the last drop would get the next one on top of it: stacks no
            // jump clears. That opening's drop is skipped.
            if (!obstaclesAhead(carBox)) course->initObstacles(world.get(), car->lastPosition, where, obstacleList);
        }
    }
}

// An obstacle counts until its right edge is no longer past the car's left edge. With a right edge
// at 900, a car whose left edge is at 850 is still held up; at 900 it is clear.
bool HelloWorld::obstaclesAhead(const eng::Rect& carBox) const {
    // One the helping hand popped still holds its stretch of road (its picture stays where it
    // was, hidden): a car just freed would otherwise get a fresh drop at the first coin on.
    for (const eng::Sprite* obstacle : obstacleList)
        if (obstacle->getBoundingBox().getMaxX() > carBox.getMinX()) return true;
    return false;
}

void HelloWorld::hitObstacles() {
    const eng::Sprite* carSprite = car->getSprite();
    if (!carSprite) return;
    const eng::Rect carBox = carSprite->getBoundingBox();
    for (const eng::Sprite* obstacle : obstacleList) {
        if (obstacle->getTag() != course::kBlockingObstacleTag || !obstacle->isVisible() || !touches(obstacle, carBox)) continue;
        // The lock limits the bump sound to one per `kAnimalSoundLockSeconds` and keeps
        // `animalSound` quiet meanwhile. Blocking lies outside it, so the scenery is told on every
        // frame of contact.
        if (!animalSoundLock) {
            animalSoundLock = true;
            eng::AudioEngine::getInstance()->playEffect(kBumpSound);
            scheduleOnce([this](float) { obstacleCollisionAnimalSound(); }, kAnimalSoundLockSeconds, kAnimalLockKey);
        }
        moveState = MoveState::Blocked;
    }
}

// Looks for the car's chassis fixture against the course's collider fixture in the contacts held
// by the listener. A contact may name the two in either order, so both are tried.
void HelloWorld::checkStartWall() {
    const b2Fixture* chassis = car->getFixtureCar();
    const b2Fixture* wall = course->getFixtureCollider();
    if (!chassis || !wall) return;
    for (const MyContact& contact : contactListener->contacts()) {
        if ((contact.fixtureA == chassis && contact.fixtureB == wall) ||
            (contact.fixtureA == wall && contact.fixtureB == chassis))
            moveState = MoveState::Blocked;
    }
}

void HelloWorld::bodiesToSprites() {
    for (b2Body* body = world->GetBodyList(); body; body = body->GetNext()) {
        // The cast is unchecked: user data on a body in this world must be zero or the address of
        // a living `eng::Node`. `landObstacles` relies on the same rule.
        auto* node = reinterpret_cast<eng::Node*>(body->GetUserData().pointer);
        if (!node) continue;
        const b2Vec2 p = body->GetPosition();
        node->setPosition(eng::toPoints(p.x), eng::toPoints(p.y));
        node->setRotation(eng::rotationForBodyAngle(body->GetAngle()));
    }
}

void HelloWorld::flyToCounter(eng::Sprite* coin) {
    // The course's coin goes at once; a copy in the race layer's own space makes the trip, since
    // the counter does not move with the camera.
    coin->setOpacity(0);
    // Without a HUD there is nowhere to fly to, so the coin just disappears.
    if (!display) return;
    auto* flyer = eng::Sprite::create(kCoinFrames[0]);
    flyer->setPosition(convertToNodeSpace(course->convertToWorldSpace(coin->getPosition())));
    // The copy is outside the game layer and doesn't inherit its zoom, so the zoom is multiplied
    // in to match the coin's size on screen.
    flyer->setScale(coin->getScaleX() * gameLayer->getScale());
    addChild(flyer, kFlightZOrder);
    coinFlights.push_back(flyer);
    // Worked out once at pick-up; the counter keeps still, so the flight needs no correction.
    const eng::Vec2 target = convertToNodeSpace(display->convertToWorldSpace(display->counterCoin()));
    flyer->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::MoveTo::create(kCoinFlightSeconds, target),
                           eng::ScaleTo::create(kCoinFlightSeconds, kFlightEndScale * scaleMin)),
        eng::CallFunc::create([this, flyer] {
            if (display) display->bounceCounter();
            // Taken off the list before `RemoveSelf` lets go of the sprite, so `coinFlights`
            // doesn't keep a pointer to a coin that has landed.
            coinFlights.erase(std::remove(coinFlights.begin(), coinFlights.end(), flyer), coinFlights.end());
        }),
        eng::RemoveSelf::create()));
}

void HelloWorld::spinCoins() {
    if (coinFrames.empty()) return;
    // Passes on updates 0, 5, 10 and so on. The counter has already gone up when the picture is
    // chosen, but 1 / 5 = 0 and 6 / 5 = 1, so the pictures still advance one at a time.
    if (frameCount++ % kFramesPerCoinFrame != 0) return;
    eng::Texture2D* texture = coinFrames[std::size_t(frameCount / kFramesPerCoinFrame) % coinFrames.size()];
    const b2Body* body = car->getBody();
    if (!body) return;
    const float carX = eng::toPoints(body->GetPosition().x);
    // Dividing by the zoom turns screen widths into course points: a 1000-point screen at zoom 0.5
    // gives 1.5 x 1000 / 0.5 = 3000. The floor of 0.1 keeps a tiny zoom from dividing by zero or
    // reaching without end.
    const float reach = kSpinReachScreens * visibleSize.width / std::max(0.1f, gameLayer->getScale());
    for (eng::Sprite* coin : coinList) {
        const float x = coin->getPositionX();
        if (x < carX - reach) continue;
        // The coins are sorted by x, so the rest lie further away still and the loop can stop.
        // Those behind the car can only be skipped.
        if (x > carX + reach) break;
        if (coin->getTag() == course::kCoinTag) coin->setTexture(texture);
    }
}

// Gives each blocking obstacle one thump and one puff of dust.
void HelloWorld::landObstacles() {
    // `obstacleLanded` runs parallel to `obstacleList`: old flags stay and new obstacles start as
    // not landed. This holds as long as obstacles are added at the end and none is taken out of
    // the middle.
    obstacleLanded.resize(obstacleList.size(), false);
    for (b2Body* body = world->GetBodyList(); body; body = body->GetNext()) {
        auto* node = reinterpret_cast<eng::Node*>(body->GetUserData().pointer);
        if (!node || node->getTag() != course::kBlockingObstacleTag) continue;
        const auto at = std::find(obstacleList.begin(), obstacleList.end(), node);
        if (at == obstacleList.end()) continue;
        const std::size_t index = std::size_t(at - obstacleList.begin());
        if (obstacleLanded[index]) continue;
        bool touching = false;
        for (const b2ContactEdge* edge = body->GetContactList(); edge && !touching; edge = edge->next)
            touching = edge->contact->IsTouching();
        if (!touching) continue;
        obstacleLanded[index] = true;
        // One fixture speaks for the whole body. The circle test goes first, so a heavy ball still
        // sounds like a ball, and a density of exactly `kRockDensity` is soft.
        const b2Fixture* fixture = body->GetFixtureList();
        const char* thump = kThumpSoft;
        if (fixture && fixture->GetType() == b2Shape::e_circle)
            thump = kThumpBall;
        else if (fixture && fixture->GetDensity() > kRockDensity)
            thump = kThumpRock;
        eng::AudioEngine::getInstance()->playEffect(thump);
        auto* dust = eng::Sprite::create(kDustPicture);
        const eng::Rect box = node->getBoundingBox();
        // The bottom middle of the obstacle's box. The dust becomes a child of the course, so it
        // stays with the road as the camera moves.
        dust->setPosition(box.getMidX(), box.getMinY());
        dust->setScale(0.3f * scaleMin);
        course->addChild(dust);
        dust->runAction(eng::ScaleTo::create(kDustSeconds, scaleMin));
        dust->runAction(eng::Sequence::create(eng::FadeOut::create(kDustSeconds), eng::RemoveSelf::create()));
    }
}

// Adds the coin's value to this race's sum, which the HUD and the panel show, and separately to
// the player's coins through `addCoins`.
void HelloWorld::collectMoney(eng::Sprite*) {
    raceCoins += kCoinValue;
    addCoins(kCoinValue);
    if (display) display->setMoney(raceCoins);
}

// A call that falls due during the lock is dropped, not put off; the next one comes with the
// timer.
void HelloWorld::animalSound() {
    if (animalSoundLock) return;
    if (const CarShop* shop = carShop(selectedCar)) eng::AudioEngine::getInstance()->playEffect(shop->animalSound);
}

// Plays nothing: it only ends the lock that `hitObstacles` set.
void HelloWorld::obstacleCollisionAnimalSound() { animalSoundLock = false; }

void HelloWorld::alertOnCompleteLevel() {
    eng::AudioEngine::getInstance()->playEffect(kCompleteSound);
    completeLevel(selectedTheme, LevelNumber);

    const eng::Vec2 centre(kPanelCentreX * scaleX, kPanelCentreY * scaleY);
    darkCover = eng::Sprite::create(kCoverPicture);
    coverScreen(darkCover, visibleSize, cover::kMiddle);
    darkCover->setOpacity(kCoverOpacity);
    darkCover->setCoversFocus(true);
    // Shares the panel's z-order and is added first, so it lies above the race and below the
    // panel.
    addChild(darkCover, kPanelZOrder);

    completePanel = eng::Sprite::create(kPanelPicture);
    completePanel->setPosition(centre);
    completePanel->setScale(scaleMin);
    addChild(completePanel, kPanelZOrder);

    auto* count = eng::Label::createWithTTF(std::to_string(raceCoins), kFont, kPanelCountFontSize);
    count->setTextColor(eng::Color4B::BLACK);
    count->setPosition(kPanelCountPosition);
    completePanel->addChild(count);

    std::vector<eng::MenuItem*> items;
    for (const PanelButton& button : kPanelButtons) {
        auto* item = eng::MenuItemImage::create(button.picture, button.picture,
                                                [this, handler = button.handler](eng::MenuItem*) { (this->*handler)(); });
        item->setPosition(button.position);
        item->setFocusStart(button.focusStart);
        items.push_back(item);
    }
    auto* menu = eng::Menu::createWithArray(items);
    // With the menu at the panel's origin, the button positions are plain points of the panel
    // picture.
    menu->setPosition(eng::Vec2());
    completePanel->addChild(menu);

    // Starts from `scaleMin` and settles at `scaleMean`. With 0.8 and 0.9 the panel goes from 0.8
    // up to 0.99 and back to 0.9.
    completePanel->runAction(eng::Sequence::create(eng::ScaleTo::create(kPanelBounceSeconds, kPanelBounce * scaleMean),
                                                   eng::ScaleTo::create(kPanelBounceSeconds, scaleMean)));
    showPanelStars();
}

// Needs `completePanel` to exist, as the stars are its children. Each place gets an empty star
// with a full one over it at scale 0; those not earned stay at 0, so `panelStars` holds
// `kMaxStars` entries whatever the result.
void HelloWorld::showPanelStars() {
    panelStars.clear();
    for (int i = 0; i < kMaxStars; ++i) {
        const PanelStar& place = kPanelStars[i];
        auto* slot = eng::Sprite::create(kStarEmpty);
        slot->setPosition(place.position);
        slot->setScale(place.scale);
        completePanel->addChild(slot);
        auto* star = eng::Sprite::create(kStarFull);
        star->setPosition(place.position);
        star->setScale(0);
        completePanel->addChild(star);
        panelStars.push_back(star);
        if (i >= starsEarned) continue;
        // One after another, each with its own note of a rising chime.
        star->runAction(eng::Sequence::create(
            eng::DelayTime::create(kFirstStarSeconds + kStarStepSeconds * float(i)),
            eng::CallFunc::create([i] { eng::AudioEngine::getInstance()->playEffect(kStarChimes[i]); }),
            eng::ScaleTo::create(kStarPopSeconds, place.scale * 1.3f), eng::ScaleTo::create(kStarPopSeconds, place.scale)));
    }
}

// The step shared by the panel's three buttons. It opens the jump lock again before the next
// screen is asked for.
void HelloWorld::leavePanel() {
    endFlagStaus = false;
    _touchOnGrass = JumpLock::Open;
    eng::AudioEngine::getInstance()->playEffect(kClickSound);
}

void HelloWorld::onHome() {
    leavePanel();
    nav::go(nav::Screen::ChooseLevel);
}

// `LevelNumber` is left alone, so the new race is the same level.
void HelloWorld::onRestart() {
    leavePanel();
    nav::go(nav::Screen::Race);
}

void HelloWorld::onNextLevel() {
    leavePanel();
    // Raised before the race is asked for, since the new layer reads it while being built: 8
    // becomes 9 and races, 9 goes to level selection. A number outside 1 to 9 only clicks and
    // stays on the panel.
    if (LevelNumber >= 1 && LevelNumber < kLastLevel) {
        ++LevelNumber;
        nav::go(nav::Screen::Race);
    } else if (LevelNumber == kLastLevel) {
        nav::go(nav::Screen::ChooseLevel);
    }
}

void HelloWorld::onBackKey() {
    auto* audio = eng::AudioEngine::getInstance();
    // The engine loop of a held pedal is a looping effect; left running it would follow the
    // player into the menus.
    audio->stopAllEffects();
    // Comes after the effects are stopped, or the click would be cut off with them.
    audio->playEffect(kClickSound);
    nav::go(nav::Screen::ChooseLevel, nav::Arrival::Back);
}

// Returns a default probe when no race is on screen or sliding in.
RaceProbe probeRunningRace() {
    RaceProbe probe;
    const HelloWorld* race = raceOn(eng::Director::getInstance()->getRunningScene());
    if (!race) return probe;
    probe.active = true;
    if (const b2Body* body = race->getCar()->getBody()) {
        // Position and speed are in the physics world's units, while the flag below is in course
        // points; convert one before comparing them.
        probe.carX = body->GetPosition().x;
        probe.carY = body->GetPosition().y;
        probe.speed = body->GetLinearVelocity().Length();
    }
    probe.coins = race->getRaceCoins();
    // Takes in the coins beyond the flag too, as does `picked`, so neither matches the counts the
    // stars are based on.
    probe.coinsTotal = int(race->getCoins().size());
    for (const eng::Sprite* coin : race->getCoins())
        if (coin->getTag() == course::kPickedCoinTag) ++probe.picked;
    probe.obstacles = int(race->getObstacles().size());
    if (const eng::Sprite* flag = race->getCourse()->getEngFalgSprite()) {
        probe.hasFlag = true;
        probe.flagX = flag->getPositionX();
        probe.flagY = flag->getPositionY();
    }
    return probe;
}
