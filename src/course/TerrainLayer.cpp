#include "course/TerrainLayer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>

#include "app/GameState.h"
#include "app/Layout.h"
#include "course/ObstacleShapes.h"
#include "course/ObstacleSpawns.h"

namespace {

constexpr const char* kLogTag = "course";

/// Ground picture of themes 1..8, index theme − 1.
constexpr std::array<const char*, 8> kGroundTextures = {
    "base_road.png",           // 1 jungle
    "base_road_city.png",      // 2 city
    "base_road_desert.png",    // 3 desert
    "base_road_hill.png",      // 4 hill
    "base_road_mountain.png",  // 5 mountain
    "base_road_candy.png",     // 6 candy
    "road_snow.png",           // 7 ice
    "base_road_beach.png",     // 8 beach
};
static_assert(kGroundTextures.size() == 8, "one ground picture per theme");
constexpr const char* kUnknownThemeGround = "base_road_city.png";
constexpr const char* kGrassPicture = "grass.png";

/// Finish distance in course points of levels 1..9, index level − 1.
constexpr std::array<float, 9> kFinishDistances = {15000, 20000, 35000, 40000, 45000, 50000, 55000, 65000, 75000};
static_assert(kFinishDistances.size() == 9, "one finish distance per level");


constexpr float kProfileStartX = -350.0f;
constexpr int kKeyPointSpacing = 100;
constexpr float kProfileBaseY = 350.0f;

constexpr float kRoadBelowProfile = 5.0f;
constexpr float kGrassBand = 12.0f;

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
constexpr std::array<const char*, 2> kBeachRockFrames = {"beach_rock4_2.png", "beach_rock4_1.png"};
constexpr float kBeachRockFrameSeconds = 0.3f;

constexpr int kWallTag = 1;
constexpr int kObstacleTag = 1;
constexpr int kGroundMarkerTag = 4;
constexpr int kFlagTag = 5;
constexpr int kCoinTag = 0;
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

const char* groundPictureFor(int theme) {
    return theme >= 1 && theme <= int(kGroundTextures.size()) ? kGroundTextures[theme - 1] : kUnknownThemeGround;
}

float finishDistanceFor(int level) {
    return level >= 1 && level <= int(kFinishDistances.size()) ? kFinishDistances[level - 1] : 0.0f;
}

/// A texture's size in pixels; 1 for a missing texture so the strips never divide by zero.
float pixelsWide(const eng::Texture2D* texture) {
    return texture && texture->getPixelsWide() > 0 ? float(texture->getPixelsWide()) : 1.0f;
}
float pixelsHigh(const eng::Texture2D* texture) {
    return texture && texture->getPixelsHigh() > 0 ? float(texture->getPixelsHigh()) : 1.0f;
}

/// Loads `file` as a sprite kept by `holder` and returns its texture set to tile (null when missing).
eng::Texture2D* repeatingTexture(const char* file, eng::RefPtr<eng::Sprite>& holder) {
    holder = eng::Sprite::create(file);
    eng::Texture2D* texture = holder ? holder->getTexture() : nullptr;
    if (texture) {
        eng::TexParams params;
        params.minFilter = eng::TexFilter::Nearest;
        params.magFilter = eng::TexFilter::Nearest;
        params.wrapS = eng::TexWrap::Repeat;
        params.wrapT = eng::TexWrap::Repeat;
        texture->setTexParameters(params);
    }
    return texture;
}

/// A repeat-forever frame animation of whole pictures.
eng::ActionPtr loopingAnimation(const char* const* frames, std::size_t count, float secondsPerFrame) {
    eng::Animation* animation = eng::Animation::create();
    for (std::size_t i = 0; i < count; ++i) animation->addSpriteFrameWithFile(frames[i]);
    animation->setDelayPerUnit(secondsPerFrame);
    return eng::RepeatForever::create(eng::Animate::create(animation));
}

uintptr_t userDataOf(eng::Node* node) { return reinterpret_cast<uintptr_t>(node); }

}  // namespace

TerrainLayer* TerrainLayer::create() {
    auto* layer = new TerrainLayer();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

TerrainLayer::TerrainLayer() {
    visibleSize = eng::Director::getInstance()->getVisibleSize();
    scaleX = visibleSize.width / kDesignWidth;
    edgeWindow = std::clamp(int(visibleSize.width * 3.0f / 100.0f), 0, kEdgeCapacity);
}

TerrainLayer::~TerrainLayer() = default;

bool TerrainLayer::init() {
    if (!eng::Node::init()) return false;
    groundTexture = repeatingTexture(groundPictureFor(selectedTheme), groundHolder);
    grassTexture = repeatingTexture(kGrassPicture, grassHolder);
    setShaderProgram(eng::ShaderKind::PositionTexture);
    scheduleUpdate();
    groundMarker = eng::Node::create();
    groundMarker->setTag(kGroundMarkerTag);
    addChild(groundMarker);

    const LayoutFactors layout = layoutFactors(visibleSize);
    scaleX = layout.scaleX;
    scaleY = layout.scaleY;
    scaleMin = layout.scaleMin;
    return true;
}

void TerrainLayer::initWorld(b2World* physicsWorld) {
    world = physicsWorld;
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position.Set(0.0f, 0.0f);
    def.userData.pointer = userDataOf(groundMarker);
    groundBody = world->CreateBody(&def);
}

void TerrainLayer::generateXYPoints() {
    const int x0 = int(kProfileStartX * scaleX);
    const float baseY = kProfileBaseY * scaleY;
    for (int i = 0; i < kKeyPointCount; ++i) {
        const float fi = float(i);
        keyPoints[i].x = float(x0 + kKeyPointSpacing * i);
        keyPoints[i].y = baseY - (std::sin(fi) * 5.0f * fi) / 100.0f;
    }
}

void TerrainLayer::generateMeshes() {
    const float wGrass = pixelsWide(grassTexture);
    const float wRoad = pixelsWide(groundTexture);
    const float hRoad = pixelsHigh(groundTexture);
    for (int i = 0; i < kKeyPointCount; ++i) {
        const eng::Vec2 p = keyPoints[i];
        grassVertices[2 * i] = eng::Vec2(p.x, p.y - kGrassBand);
        grassTexCoords[2 * i] = eng::Vec2(p.x / wGrass, 1.0f);
        grassVertices[2 * i + 1] = p;
        grassTexCoords[2 * i + 1] = eng::Vec2(p.x / wGrass, 0.0f);
    }
    for (int i = 0; i < kKeyPointCount; ++i) {
        const eng::Vec2 p = keyPoints[i];
        groundVertices[2 * i] = eng::Vec2(p.x, 0.0f);
        groundTexCoords[2 * i] = eng::Vec2(p.x / wRoad, 0.0f);
        groundVertices[2 * i + 1] = eng::Vec2(p.x, p.y - kRoadBelowProfile);
        groundTexCoords[2 * i + 1] = eng::Vec2(p.x / wRoad, p.y / hRoad);
    }
}

void TerrainLayer::updatePhysics(int first, int end) {
    if (groundBody == nullptr) return;
    // Edge i also reads key point i + 1.
    first = std::max(first, 0);
    end = std::min(end, kKeyPointCount - 1);
    // Edges the trim below would destroy straight away are never made.
    first = std::max(first, end - edgeWindow);
    for (int i = first; i < end; ++i) {
        b2EdgeShape edge;
        edge.SetTwoSided(b2Vec2(eng::toMetres(keyPoints[i].x), eng::toMetres(keyPoints[i].y)),
                         b2Vec2(eng::toMetres(keyPoints[i + 1].x), eng::toMetres(keyPoints[i + 1].y)));
        if (edgeCount == kEdgeCapacity) {
            groundBody->DestroyFixture(edgeFixtures[edgeHead]);
            edgeHead = (edgeHead + 1) % kEdgeCapacity;
            --edgeCount;
        }
        edgeFixtures[(edgeHead + edgeCount) % kEdgeCapacity] = groundBody->CreateFixture(&edge, 0.0f);
        ++edgeCount;
    }
    while (edgeCount > edgeWindow) {
        groundBody->DestroyFixture(edgeFixtures[edgeHead]);
        edgeFixtures[edgeHead] = nullptr;
        edgeHead = (edgeHead + 1) % kEdgeCapacity;
        --edgeCount;
    }
}

void TerrainLayer::update(float) {
    if (levelClear) return;
    setPositionX(getPositionX() - 1.0f);
    const float keyPoint = std::min(std::fabs(getPositionX() / float(kKeyPointSpacing)), float(kKeyPointCount));
    const int b = int(keyPoint);
    updatePhysics(b, b + edgeWindow);
}

int TerrainLayer::firstDrawnVertex(float courseX) {
    const float first = 2.0f * std::fabs(courseX / float(kKeyPointSpacing));
    return int(std::clamp(first, 0.0f, float(kVertexCount - kDrawnVertexCount)));
}

void TerrainLayer::draw(eng::RenderQueue& queue, const eng::AffineTransform& transform, std::uint8_t) {
    const int first = firstDrawnVertex(getPositionX());
    if (groundTexture) {
        drawCommand = eng::StripCommand{groundTexture, groundVertices, groundTexCoords, first, kDrawnVertexCount,
                                        transform, this};
        queue.add(drawCommand);
    }
    if (grassTexture) {
        drawCommand = eng::StripCommand{grassTexture, grassVertices, grassTexCoords, first, kDrawnVertexCount,
                                        transform, this};
        queue.add(drawCommand);
    }
}

void TerrainLayer::roadSpanNear(float x, float& low, float& high) const {
    const float fromFirst = (x - keyPoints[0].x) / float(kKeyPointSpacing);
    const int at = std::clamp(int(std::floor(fromFirst)), 0, kKeyPointCount - 1);
    low = high = keyPoints[at].y;
    for (int i = std::max(at - 1, 0); i <= std::min(at + 2, kKeyPointCount - 1); ++i) {
        low = std::min(low, keyPoints[i].y);
        high = std::max(high, keyPoints[i].y);
    }
}

b2Fixture* TerrainLayer::buildWall(b2World* physicsWorld, eng::Sprite* wallSprite, float xMetres) {
    const float s = wallSprite->getScale();
    const float centreY = visibleSize.width / 2.0f;
    float roadLow = 0.0f, roadHigh = 0.0f;
    roadSpanNear(eng::toPoints(xMetres), roadLow, roadHigh);
    const float bottom = std::min(kWallBottom * s, roadLow - kWallBelowRoad * scaleY - centreY);
    const float top = std::max(kWallTop * s, roadHigh + kWallAboveRoad * scaleMin - centreY);
    const b2Vec2 corners[4] = {
        {eng::toMetres(kWallLeft * s), eng::toMetres(bottom)},
        {eng::toMetres(kWallLeft * s), eng::toMetres(top)},
        {eng::toMetres(kWallRight * s), eng::toMetres(top)},
        {eng::toMetres(kWallRight * s), eng::toMetres(bottom)},
    };
    if (!course::isBuildablePolygon(corners, 4)) return nullptr;  // a collapsed screen
    b2PolygonShape box;
    box.Set(corners, 4);
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position.Set(xMetres, eng::toMetres(centreY));
    def.userData.pointer = userDataOf(wallSprite);
    b2Body* body = physicsWorld->CreateBody(&def);
    b2FixtureDef fixture;
    fixture.shape = &box;
    fixture.density = 0.0f;
    fixture.friction = 0.0f;
    fixture.restitution = 0.0f;
    return body->CreateFixture(&fixture);
}

eng::Sprite* TerrainLayer::addWallSprite() {
    eng::Sprite* wall = eng::Sprite::create(kWallPicture);
    wall->setTag(kWallTag);
    addChild(wall);
    wall->setScale(scaleX, scaleY);
    wall->setVisible(false);
    return wall;
}

void TerrainLayer::putColliders(b2World* physicsWorld, eng::Node*) {
    eng::Sprite* wall = addWallSprite();
    if (physicsWorld) colliderFixture = buildWall(physicsWorld, wall, eng::toMetres(kStartWallX * scaleX));
}

void TerrainLayer::generateItems(std::vector<eng::Sprite*>& coinList) {
    const int coinsPerBunch = eng::randomInt(1, 2) == 1 ? 5 : 4;
    const float finishDistance = finishDistanceFor(LevelNumber);
    const float height = eng::randomFloat(kCoinLowest * scaleY, kCoinHighest * scaleY);
    for (int k = kFirstBunch; k < kBunchEnd; k += kBunchStep) {
        for (int j = 0; j < coinsPerBunch; ++j) {
            const int m = kCoinSpacing * j + k;
            eng::Sprite* coin = eng::Sprite::create("coin1.png");
            coin->setTag(kCoinTag);
            coin->setScale(kCoinScale * scaleMin);
            coin->setPosition(keyPoints[m] + eng::Vec2(0.0f, height));
            addChild(coin);
            coinList.push_back(coin);
            if (coin->getPositionX() >= finishDistance && !endFlagStaus) {
                endFlagStaus = true;
                placeFinish(m);
            }
        }
    }
}

void TerrainLayer::placeFinish(int m) {
    endFlagSprite = eng::Sprite::create("endflag1.png");
    endFlagSprite->setPosition(keyPoints[m] + eng::Vec2(0.0f, kFlagHeight * scaleY));
    endFlagSprite->setTag(kFlagTag);
    endFlagSprite->setScale(scaleX, scaleY);
    addChild(endFlagSprite);
    endFlagSprite->runAction(loopingAnimation(kFlagFrames.data(), kFlagFrames.size(), kFlagFrameSeconds));

    eng::Sprite* wall = addWallSprite();
    if (world) colliderFixture = buildWall(world, wall, eng::toMetres(keyPoints[m].x));
}

void TerrainLayer::initObstacles(b2World* physicsWorld, eng::Vec2 coinPosition,
                                 std::vector<eng::Sprite*>& obstacleList) {
    const int theme = selectedTheme;
    if (theme < 1 || theme > int(course::kThemeObstacleRules.size())) return;
    const course::ThemeObstacleRule& rule = course::kThemeObstacleRules[theme - 1];
    int variant = 1;
    int umbrellaSet = 0;
    switch (rule.rule) {
        case course::VariantRule::Random:
            variant = eng::randomInt(1, rule.count);
            break;
        case course::VariantRule::Toggle:
            if (stored::Seq_Obstacle_Theme2.get() != 0) {
                variant = 2;
                stored::Seq_Obstacle_Theme2.set(0);
            } else {
                variant = 1;
                stored::Seq_Obstacle_Theme2.set(1);
            }
            break;
        case course::VariantRule::TwoDraws:
            variant = eng::randomInt(1, rule.count);
            umbrellaSet = eng::randomInt(1, rule.setCount);
            break;
    }
    if (rule.rule != course::VariantRule::TwoDraws) eng::log(kLogTag, "ran = %d", variant);
    initObstaclesVariant(physicsWorld, coinPosition, obstacleList, variant, umbrellaSet);
}

void TerrainLayer::initObstaclesVariant(b2World* physicsWorld, eng::Vec2 coinPosition,
                                        std::vector<eng::Sprite*>& obstacleList, int variant, int umbrellaSet) {
    const course::SpawnVariant* row = course::findSpawnVariant(selectedTheme, variant, umbrellaSet);
    if (row == nullptr || physicsWorld == nullptr) return;
    for (int i = 0; i < row->bodyCount; ++i) {
        if (!course::isBuildableOutline(*course::findObstacleOutline(row->bodies[i].picture), scaleMin)) {
            eng::log(kLogTag, "obstacles not built: outlines collapse at scale %g", double(scaleMin));
            return;
        }
    }
    const bool ballSlots = row->slots == course::SlotKind::Ball;

    eng::Sprite* sprites[course::kMaxSpawnBodies] = {};
    for (int i = 0; i < row->bodyCount; ++i) {
        const course::SpawnBody& entry = row->bodies[i];
        eng::Sprite* sprite = eng::Sprite::create(std::string(entry.picture));
        sprite->setScale(scaleMin);
        sprite->setTag(kObstacleTag);
        addChild(sprite);
        obstacleList.push_back(sprite);
        (ballSlots ? ballSprites : obstacleSprites)[entry.slot] = sprite;
        sprites[i] = sprite;
        if (entry.animated)
            sprite->runAction(loopingAnimation(kBeachRockFrames.data(), kBeachRockFrames.size(), kBeachRockFrameSeconds));
    }

    b2Body* freezing[course::kMaxSpawnBodies] = {};
    int freezingCount = 0;
    const float y = eng::toMetres(coinPosition.y);
    for (int i = 0; i < row->bodyCount; ++i) {
        const course::SpawnBody& entry = row->bodies[i];
        float offset = entry.offset;
        if (entry.unit == course::OffsetUnit::Points) offset = eng::toMetres(entry.offset);
        if (entry.unit == course::OffsetUnit::ScaledPoints) offset = eng::toMetres(entry.offset * scaleX);
        const course::ObstacleOutline& outline = *course::findObstacleOutline(entry.picture);
        const course::PresetValues& preset = course::kPresetValues[std::size_t(entry.preset)];
        const float restitution = entry.preset == course::Preset::Ball ? entry.restitution : preset.restitution;

        b2BodyDef localDef;
        b2FixtureDef localFixture;
        b2PolygonShape polygon;
        b2CircleShape localCircle;
        if (ballSlots) ballOffsets[entry.slot] = entry.offset;
        b2BodyDef& def = ballSlots ? (ballBodyDefs[entry.slot] = b2BodyDef()) : localDef;
        b2FixtureDef& fixture = ballSlots ? (ballFixtureDefs[entry.slot] = b2FixtureDef()) : localFixture;
        b2CircleShape& circle = ballSlots ? ballShapes[entry.slot] : localCircle;

        def.type = b2_dynamicBody;
        def.position.Set(globalCar.x + offset, y);
        def.angle = 0.0f;
        def.userData.pointer = userDataOf(sprites[i]);
        b2Body* body = physicsWorld->CreateBody(&def);
        if (outline.isCircle()) {
            course::makeCircleShape(outline, scaleMin, circle);
            fixture.shape = &circle;
        } else {
            course::makePolygonShape(outline, scaleMin, polygon);  // checked buildable above
            fixture.shape = &polygon;
        }
        fixture.density = preset.density;
        fixture.friction = preset.friction;
        fixture.restitution = restitution;
        body->CreateFixture(&fixture);
        if (ballSlots) ballBodies[entry.slot] = body;
        if (entry.freezes) freezing[freezingCount++] = body;
    }

    if (freezingCount == 0) return;
    if (row->freezeEach) {
        for (int i = 0; i < freezingCount; ++i) scheduleFreeze(row->freezeDelay, &freezing[i], 1);
    } else {
        scheduleFreeze(row->freezeDelay, freezing, freezingCount);
    }
}

void TerrainLayer::scheduleFreeze(float delay, b2Body* const* bodies, int count) {
    std::function<void()> freeze;
    b2Body* a = bodies[0];
    b2Body* b = count > 1 ? bodies[1] : nullptr;
    b2Body* c = count > 2 ? bodies[2] : nullptr;
    if (count == 1) freeze = [this, a] { changeGravityOfObstacles(a); };
    if (count == 2) freeze = [this, a, b] { changeGravityOfObstacles2(a, b); };
    if (count == 3) freeze = [this, a, b, c] { changeGravityOfObstacles3(a, b, c); };
    runAction(eng::Sequence::create(eng::DelayTime::create(delay), eng::CallFunc::create(std::move(freeze))));
}

void TerrainLayer::changeGravityOfObstacles(b2Body* body) {
    if (body) body->SetType(b2_staticBody);
}

void TerrainLayer::changeGravityOfObstacles2(b2Body* first, b2Body* second) {
    changeGravityOfObstacles(first);
    changeGravityOfObstacles(second);
}

void TerrainLayer::changeGravityOfObstacles3(b2Body* first, b2Body* second, b2Body* third) {
    changeGravityOfObstacles(first);
    changeGravityOfObstacles(second);
    changeGravityOfObstacles(third);
}
