#include "course/CourseItems.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "core/GameState.h"
#include "course/ItemTags.h"
#include "course/ObstacleShapes.h"

namespace course {

namespace {
/// Finish distance in course points of levels 1..9, index level − 1.
constexpr std::array<float, 9> kFinishDistances = {15000, 20000, 35000, 40000, 45000, 50000, 55000, 65000, 75000};
static_assert(kFinishDistances.size() == 9, "one finish distance per level");

constexpr int kFirstBunch = 50;
constexpr int kBunchStep = 50;
constexpr int kBunchEnd = 5000;
constexpr int kCoinSpacing = 3;
constexpr float kCoinLowest = 80.0f;
constexpr float kCoinHighest = 120.0f;
constexpr float kCoinScale = 0.75f;
constexpr float kFlagHeight = 70.0f;
constexpr float kFlagFrameSeconds = 0.2f;
constexpr std::array<const char*, 3> kFlagFrames = {"endflag2.png", "endflag3.png", "endflag1.png"};

constexpr const char* kWallPicture = "stopCollider.png";
constexpr float kStartWallX = 300.0f;
// Wall box corners at scale 1, points around the body's origin.
constexpr float kWallLeft = -11.5f;
constexpr float kWallRight = 10.5f;
constexpr float kWallBottom = -384.0f;
constexpr float kWallTop = 383.0f;
// How far a wall must reach below the road where it stands (design points, times scaleY) and
// above it (times scaleMin, like the car). The box above reaches that far on every ordinary
// screen; its centre sits at half the visible width, so very wide screens lift it off the road
// and very tall ones bury it, and the wall is stretched to keep the car on the course.
constexpr float kWallBelowRoad = 100.0f;
constexpr float kWallAboveRoad = 400.0f;

float finishDistanceFor(int level) {
    return level >= 1 && level <= int(kFinishDistances.size()) ? kFinishDistances[level - 1] : 0.0f;
}

eng::Sprite* addWallSprite(eng::Node& course, const CourseLayout& layout) {
    eng::Sprite* wall = eng::Sprite::create(kWallPicture);
    wall->setTag(kWallTag);
    course.addChild(wall);
    wall->setScale(layout.scaleX, layout.scaleY);
    wall->setVisible(false);
    return wall;
}

/// A stop wall at `xMetres`: the fixed box, stretched where needed to reach from below the
/// road there to well above anything the car can reach, on every aspect ratio.
b2Fixture* buildWall(b2World* world, const TerrainProfile& profile, const CourseLayout& layout,
                     eng::Sprite* wallSprite, float xMetres) {
    const float s = wallSprite->getScale();
    const float centreY = layout.visibleSize.width / 2.0f;
    float roadLow = 0.0f, roadHigh = 0.0f;
    profile.roadSpanNear(eng::toPoints(xMetres), roadLow, roadHigh);
    const float bottom = std::min(kWallBottom * s, roadLow - kWallBelowRoad * layout.scaleY - centreY);
    const float top = std::max(kWallTop * s, roadHigh + kWallAboveRoad * layout.scaleMin - centreY);
    const b2Vec2 corners[4] = {
        {eng::toMetres(kWallLeft * s), eng::toMetres(bottom)},
        {eng::toMetres(kWallLeft * s), eng::toMetres(top)},
        {eng::toMetres(kWallRight * s), eng::toMetres(top)},
        {eng::toMetres(kWallRight * s), eng::toMetres(bottom)},
    };
    if (!isBuildablePolygon(corners, 4)) return nullptr;  // a collapsed screen
    b2PolygonShape box;
    box.Set(corners, 4);
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position.Set(xMetres, eng::toMetres(centreY));
    def.userData.pointer = reinterpret_cast<uintptr_t>(wallSprite);
    b2Body* body = world->CreateBody(&def);
    b2FixtureDef fixture;
    fixture.shape = &box;
    fixture.density = 0.0f;
    fixture.friction = 0.0f;
    fixture.restitution = 0.0f;
    return body->CreateFixture(&fixture);
}
}  // namespace

eng::ActionPtr loopingAnimation(const char* const* frames, std::size_t count, float secondsPerFrame) {
    eng::Animation* animation = eng::Animation::create();
    for (std::size_t i = 0; i < count; ++i) animation->addSpriteFrameWithFile(frames[i]);
    animation->setDelayPerUnit(secondsPerFrame);
    return eng::RepeatForever::create(eng::Animate::create(animation));
}

void CourseItems::putStartWall(eng::Node& course, b2World* world, const TerrainProfile& profile,
                               const CourseLayout& layout) {
    eng::Sprite* wall = addWallSprite(course, layout);
    if (world) collider_ = buildWall(world, profile, layout, wall, eng::toMetres(kStartWallX * layout.scaleX));
}

void CourseItems::generate(eng::Node& course, b2World* world, const TerrainProfile& profile,
                           const CourseLayout& layout, std::vector<eng::Sprite*>& coinList) {
    const int coinsPerBunch = eng::randomInt(1, 2) == 1 ? 5 : 4;
    const float finishDistance = finishDistanceFor(LevelNumber);
    const float height = eng::randomFloat(kCoinLowest * layout.scaleY, kCoinHighest * layout.scaleY);
    for (int k = kFirstBunch; k < kBunchEnd; k += kBunchStep) {
        for (int j = 0; j < coinsPerBunch; ++j) {
            const int m = kCoinSpacing * j + k;
            eng::Sprite* coin = eng::Sprite::create("coin1.png");
            coin->setTag(kCoinTag);
            coin->setScale(kCoinScale * layout.scaleMin);
            coin->setPosition(profile.keyPoint(m) + eng::Vec2(0.0f, height));
            course.addChild(coin);
            coinList.push_back(coin);
            if (coin->getPositionX() >= finishDistance && !endFlagStaus) {
                endFlagStaus = true;
                placeFinish(course, world, profile, layout, m);
            }
        }
    }
}

void CourseItems::placeFinish(eng::Node& course, b2World* world, const TerrainProfile& profile,
                              const CourseLayout& layout, int m) {
    flag_ = eng::Sprite::create("endflag1.png");
    flag_->setPosition(profile.keyPoint(m) + eng::Vec2(0.0f, kFlagHeight * layout.scaleY));
    flag_->setTag(kFlagTag);
    flag_->setScale(layout.scaleY);
    course.addChild(flag_);
    finishBox_ = eng::Node::create();
    finishBox_->setContentSize(flag_->getContentSize());
    finishBox_->setAnchorPoint(flag_->getAnchorPoint());
    finishBox_->setScale(layout.scaleX, layout.scaleY);
    flag_->runAction(loopingAnimation(kFlagFrames.data(), kFlagFrames.size(), kFlagFrameSeconds));

    eng::Sprite* wall = addWallSprite(course, layout);
    if (world) collider_ = buildWall(world, profile, layout, wall, eng::toMetres(profile.keyPoint(m).x));
}

}  // namespace course
