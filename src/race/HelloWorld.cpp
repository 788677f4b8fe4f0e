#include "race/HelloWorld.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>

#include "core/AdmobHelper.h"
#include "core/CoverPicture.h"
#include "core/GameState.h"
#include "core/Layout.h"
#include "core/Navigation.h"
#include "core/ScreenScene.h"
#include "course/ItemTags.h"
#include "course/TerrainLayer.h"
#include "race/Backdrop.h"
#include "race/CarCamera.h"
#include "race/Controls.h"
#include "race/Display.h"
#include "race/MyContactListener.h"
#include "race/RaceProbe.h"
#include "vehicles/Car.h"
#include "vehicles/CarCatalogue.h"

namespace {
constexpr const char* kLogTag = "race";
constexpr const char* kSceneName = "HelloWorld";

constexpr float kGravityY = -8.0f;
constexpr int kVelocityIterations = 10;
constexpr int kPositionIterations = 10;

constexpr float kCarStartX = 400.0f;
constexpr float kCarStartY = 500.0f;
constexpr int kControlsZOrder = 99;

constexpr float kCoinFadeSeconds = 1.0f;
constexpr float kCoinDriftX = -400.0f;
constexpr float kCoinDriftY = 100.0f;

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
};
// Home, restart, next, in the order the panel's menu holds them.
constexpr PanelButton kPanelButtons[] = {
    {"manu.png", eng::Vec2(160.0f, 80.0f), &HelloWorld::onHome},
    {"restart.png", eng::Vec2(282.0f, 80.0f), &HelloWorld::onRestart},
    {"next.png", eng::Vec2(410.0f, 80.0f), &HelloWorld::onNextLevel},
};
static_assert(std::size(kPanelButtons) == 3, "home, restart and next");

constexpr int kLastLevel = 9;

// True when `node`'s bounding box cannot meet `box` (both in the same parent space): whatever its
// anchor and rotation, no point of the node lies farther from its position than twice its
// scaled width plus height. Saves working out the box of the ~500 coins far from the car.
bool clearOf(const eng::Node* node, const eng::Rect& box) {
    const eng::Size size = node->getContentSize();
    const float reach =
        2.0f * std::max(std::fabs(node->getScaleX()), std::fabs(node->getScaleY())) * (size.width + size.height);
    const eng::Vec2& p = node->getPosition();
    return p.x + reach < box.getMinX() || p.x - reach > box.getMaxX() || p.y + reach < box.getMinY() ||
           p.y - reach > box.getMaxY();
}

bool touches(const eng::Node* node, const eng::Rect& box) {
    return !clearOf(node, box) && node->getBoundingBox().intersectsRect(box);
}

// The race layer of a scene on screen, or of the scene sliding in.
HelloWorld* raceOn(eng::Scene* scene) {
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
    camera.reset();
    car.reset();
    world.reset();
    contactListener.reset();
}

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

    controls = Controls::create();
    if (controls) addChild(controls, kControlsZOrder);

    camera = std::make_unique<CarCamera>(gameLayer, course);
    camera->setTarget(car->getBody());

    display = Display::create();
    if (display) addChild(display);

    scheduleUpdate();

    course->generateItems(coinList);
    course->putColliders(world.get());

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

void HelloWorld::update(float dt) {
    manageBGStuff();
    finishTest();
    pickUpCoins();
    hitObstacles();
    checkStartWall();
    bodiesToSprites();
    car->update(dt);
    const auto stepStart = std::chrono::steady_clock::now();
    world->Step(dt, kVelocityIterations, kPositionIterations);
    lastStepMicros = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - stepStart).count();
    if (controls) {
        car->accelerate(controls->isAccelerating());
        car->reverse(controls->isReversing());
        car->jump(controls->isJump());
    }
    camera->update(dt);
}

void HelloWorld::manageBGStuff() {
    const b2Body* body = car->getBody();
    backdrop->step(moveState, body ? body->GetLinearVelocity().x : 0.0f);
}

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
    completeLevel(selectedTheme, LevelNumber);
    runAction(eng::Sequence::create(eng::DelayTime::create(kPanelDelaySeconds),
                                    eng::CallFunc::create([this] { alertOnCompleteLevel(); })));
    unscheduleAllCallbacks();
}

void HelloWorld::pickUpCoins() {
    const eng::Sprite* carSprite = car->getSprite();
    if (!carSprite) return;
    const eng::Rect carBox = carSprite->getBoundingBox();
    for (eng::Sprite* coin : coinList) {
        if (coin->getTag() != course::kCoinTag || !coin->isVisible() || !touches(coin, carBox)) continue;
        const eng::Vec2 where = coin->getPosition();
        collectMoney(coin);
        coin->runAction(eng::FadeTo::create(kCoinFadeSeconds, 0));
        coin->runAction(eng::MoveBy::create(kCoinFadeSeconds, eng::Vec2(kCoinDriftX * scaleX, kCoinDriftY * scaleY)));
        eng::AudioEngine::getInstance()->playEffect(kCoinSound);
        coin->setTag(course::kPickedCoinTag);
        if (!obstacleGate) {
            obstacleGate = true;
            // A car held up by the last drop would get the next one on top of it: stacks no
            // jump clears. That opening's drop is skipped.
            if (!obstaclesAhead(carBox)) course->initObstacles(world.get(), car->lastPosition, where, obstacleList);
        }
    }
}

bool HelloWorld::obstaclesAhead(const eng::Rect& carBox) const {
    for (const eng::Sprite* obstacle : obstacleList)
        if (obstacle->isVisible() && obstacle->getBoundingBox().getMaxX() > carBox.getMinX()) return true;
    return false;
}

void HelloWorld::hitObstacles() {
    const eng::Sprite* carSprite = car->getSprite();
    if (!carSprite) return;
    const eng::Rect carBox = carSprite->getBoundingBox();
    for (const eng::Sprite* obstacle : obstacleList) {
        if (obstacle->getTag() != course::kBlockingObstacleTag || !obstacle->isVisible() || !touches(obstacle, carBox)) continue;
        if (!animalSoundLock) {
            animalSoundLock = true;
            if (const CarShop* shop = carShop(selectedCar)) eng::AudioEngine::getInstance()->playEffect(shop->animalSound);
            scheduleOnce([this](float) { obstacleCollisionAnimalSound(); }, kAnimalSoundLockSeconds, kAnimalLockKey);
        }
        moveState = MoveState::Blocked;
    }
}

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
        auto* node = reinterpret_cast<eng::Node*>(body->GetUserData().pointer);
        if (!node) continue;
        const b2Vec2 p = body->GetPosition();
        node->setPosition(eng::toPoints(p.x), eng::toPoints(p.y));
        node->setRotation(eng::rotationForBodyAngle(body->GetAngle()));
    }
}

void HelloWorld::collectMoney(eng::Sprite*) {
    raceCoins += kCoinValue;
    addCoins(kCoinValue);
    if (display) display->setMoney(raceCoins);
}

void HelloWorld::animalSound() {
    if (animalSoundLock) return;
    if (const CarShop* shop = carShop(selectedCar)) eng::AudioEngine::getInstance()->playEffect(shop->animalSound);
}

void HelloWorld::obstacleCollisionAnimalSound() { animalSoundLock = false; }

void HelloWorld::alertOnCompleteLevel() {
    eng::AudioEngine::getInstance()->playEffect(kCompleteSound);
    completeLevel(selectedTheme, LevelNumber);

    const eng::Vec2 centre(kPanelCentreX * scaleX, kPanelCentreY * scaleY);
    darkCover = eng::Sprite::create(kCoverPicture);
    coverScreen(darkCover, visibleSize, cover::kMiddle);
    darkCover->setOpacity(kCoverOpacity);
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
        items.push_back(item);
    }
    auto* menu = eng::Menu::createWithArray(items);
    menu->setPosition(eng::Vec2());
    completePanel->addChild(menu);

    completePanel->runAction(eng::Sequence::create(eng::ScaleTo::create(kPanelBounceSeconds, kPanelBounce * scaleMean),
                                                   eng::ScaleTo::create(kPanelBounceSeconds, scaleMean)));
}

void HelloWorld::leavePanel() {
    endFlagStaus = false;
    _touchOnGrass = JumpLock::Open;
    eng::AudioEngine::getInstance()->playEffect(kClickSound);
}

void HelloWorld::onHome() {
    leavePanel();
    nav::go(nav::Screen::ChooseLevel);
}

void HelloWorld::onRestart() {
    leavePanel();
    nav::go(nav::Screen::Race);
}

void HelloWorld::onNextLevel() {
    leavePanel();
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
    audio->playEffect(kClickSound);
    nav::go(nav::Screen::ChooseLevel, nav::Arrival::Back);
}

RaceProbe probeRunningRace() {
    RaceProbe probe;
    const HelloWorld* race = raceOn(eng::Director::getInstance()->getRunningScene());
    if (!race) return probe;
    probe.active = true;
    if (const b2Body* body = race->getCar()->getBody()) {
        probe.carX = body->GetPosition().x;
        probe.carY = body->GetPosition().y;
        probe.speed = body->GetLinearVelocity().Length();
    }
    probe.coins = race->getRaceCoins();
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
