/*
 * Runs the scrolling course: it owns the terrain profile, the ground edges, the items and the
 * obstacles, and passes them one shared layout. create() loads the theme's textures and sets the
 * scale factors, which generateXYPoints() then uses. initWorld() must follow, since it stores the
 * world that generateItems() needs and makes the body that carries the ground edges. After that,
 * update() moves the layer and its window of edges each frame, while draw() picks the visible part
 * of the meshes from the same x position.
 */
#include "course/TerrainLayer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/GameState.h"
#include "core/Layout.h"
#include "course/ItemTags.h"
#include "course/ObstacleSpawns.h"

namespace {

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

// Theme 3 reads index 2, the desert road; 0 or 9 falls back to the city road.
const char* groundPictureFor(int theme) {
    return theme >= 1 && theme <= int(kGroundTextures.size()) ? kGroundTextures[theme - 1] : kUnknownThemeGround;
}

/// Loads `file` as a sprite kept by `holder` and returns its texture set to tile (null when missing).
eng::Texture2D* repeatingTexture(const char* file, eng::RefPtr<eng::Sprite>& holder) {
    // The holder keeps a reference to the sprite after this returns, as the caller otherwise
    // stores just a raw texture pointer.
    holder = eng::Sprite::create(file);
    eng::Texture2D* texture = holder ? holder->getTexture() : nullptr;
    if (texture) {
        eng::TexParams params;
        params.minFilter = eng::TexFilter::Nearest;
        params.magFilter = eng::TexFilter::Nearest;
        // Repeat wrapping lets texture coordinates beyond 0..1 tile the picture along the strip.
        params.wrapS = eng::TexWrap::Repeat;
        params.wrapT = eng::TexWrap::Repeat;
        texture->setTexParameters(params);
    }
    return texture;
}

}  // namespace

TerrainLayer* TerrainLayer::create() {
    auto* layer = new TerrainLayer();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    // The caller gets no reference of its own, so the layer must be added to a parent or retained
    // to stay alive.
    layer->autorelease();
    return layer;
}

TerrainLayer::TerrainLayer() {
    layout.visibleSize = eng::Director::getInstance()->getVisibleSize();
    layout.scaleX = layout.visibleSize.width / kDesignWidth;
    // A view 1000 points wide gives a window of 30 edges; the size is set once, here.
    ground.setWindow(int(layout.visibleSize.width * 3.0f / 100.0f));
}

TerrainLayer::~TerrainLayer() = default;

bool TerrainLayer::init() {
    if (!eng::Node::init()) return false;
    groundTexture = repeatingTexture(groundPictureFor(selectedTheme), groundHolder);
    grassTexture = repeatingTexture(kGrassPicture, grassHolder);
    setShaderProgram(eng::ShaderKind::PositionTexture);
    scheduleUpdate();
    groundMarker = eng::Node::create();
    groundMarker->setTag(course::kGroundMarkerTag);
    addChild(groundMarker);

    // These factors replace the width-only scaleX set by the constructor.
    const LayoutFactors factors = layoutFactors(layout.visibleSize);
    layout.scaleX = factors.scaleX;
    layout.scaleY = factors.scaleY;
    layout.scaleMin = factors.scaleMin;
    return true;
}

// Call this after init(), which creates the marker stored in the body's user data. The body sits
// at the origin, so edge coordinates on it are also world coordinates.
void TerrainLayer::initWorld(b2World* physicsWorld) {
    world = physicsWorld;
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position.Set(0.0f, 0.0f);
    def.userData.pointer = reinterpret_cast<uintptr_t>(groundMarker);
    groundBody = world->CreateBody(&def);
}

void TerrainLayer::generateXYPoints() { profile.generateKeyPoints(layout.scaleX, layout.scaleY); }

void TerrainLayer::generateMeshes() { profile.generateMeshes(groundTexture, grassTexture); }

// Before initWorld() the ground body is null and this does nothing.
void TerrainLayer::updatePhysics(int first, int end) { ground.update(groundBody, profile, first, end); }

void TerrainLayer::update(float) {
    if (levelClear) return;
    // The step is one point per call whatever the frame time, so scrolling speed follows the frame
    // rate.
    setPositionX(getPositionX() - 1.0f);
    const float spacing = float(course::TerrainProfile::kKeyPointSpacing);
    // The layer moves towards negative x, hence the absolute value. At 2.5 spacings to the left
    // the result is 2.5, and key point 2 starts the window.
    const float keyPoint = std::min(std::fabs(getPositionX() / spacing), float(kKeyPointCount));
    const int b = int(keyPoint);
    // With b = 10 and a window of 30 this asks for edges 10 to 39; the profile's end is handled in
    // GroundWindow.
    updatePhysics(b, b + ground.window());
}

int TerrainLayer::firstDrawnVertex(float courseX) { return course::TerrainProfile::firstDrawnVertex(courseX); }

void TerrainLayer::draw(eng::RenderQueue& queue, const eng::AffineTransform& transform, std::uint8_t) {
    // Both strips use this first vertex and the same count, so the ground and grass meshes must
    // match index for index.
    const int first = firstDrawnVertex(getPositionX());
    if (groundTexture) {
        drawCommand = eng::StripCommand{groundTexture, profile.groundVertices(), profile.groundTexCoords(), first,
                                        kDrawnVertexCount, transform, this};
        queue.add(drawCommand);
    }
    if (grassTexture) {
        drawCommand = eng::StripCommand{grassTexture, profile.grassVertices(), profile.grassTexCoords(), first,
                                        kDrawnVertexCount, transform, this};
        queue.add(drawCommand);
    }
}

void TerrainLayer::putColliders(b2World* physicsWorld) { items.putStartWall(*this, physicsWorld, profile, layout); }

void TerrainLayer::generateItems(std::vector<eng::Sprite*>& coinList) {
    // Uses the world stored by initWorld(), unlike putColliders(), which is handed one.
    items.generate(*this, world, profile, layout, coinList);
}

void TerrainLayer::initObstacles(b2World* physicsWorld, b2Vec2 carPosition, eng::Vec2 coinPosition,
                                 std::vector<eng::Sprite*>& obstacleList) {
    const int theme = selectedTheme;
    // Such a theme still has a ground picture but gets no obstacles; returning here also avoids
    // making a draw.
    if (theme < 1 || theme > int(course::kThemeObstacleRules.size())) return;
    int variant = 1;
    int umbrellaSet = 0;
    course::CourseObstacles::drawVariant(variant, umbrellaSet);
    initObstaclesVariant(physicsWorld, carPosition, coinPosition, obstacleList, variant, umbrellaSet);
}

// Spawns a chosen variant without a draw. Beach variant 3 needs umbrella set 1 or 2, as its table
// rows match no other value.
void TerrainLayer::initObstaclesVariant(b2World* physicsWorld, b2Vec2 carPosition, eng::Vec2 coinPosition,
                                        std::vector<eng::Sprite*>& obstacleList, int variant, int umbrellaSet) {
    obstacles.spawn(*this, physicsWorld, layout, carPosition, coinPosition, obstacleList, variant, umbrellaSet);
}

void TerrainLayer::changeGravityOfObstacles(b2Body* body) { course::freezeBody(body); }

void TerrainLayer::changeGravityOfObstacles2(b2Body* first, b2Body* second) {
    course::freezeBody(first);
    course::freezeBody(second);
}

// Three is the most bodies the spawn table lets freeze in one call; unused places may be null.
void TerrainLayer::changeGravityOfObstacles3(b2Body* first, b2Body* second, b2Body* third) {
    course::freezeBody(first);
    course::freezeBody(second);
    course::freezeBody(third);
}
