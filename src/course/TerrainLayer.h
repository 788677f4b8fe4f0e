#pragma once
// The course of one race: the hill profile, the two ground strips and their drawing, the window of
// physics ground edges that follows the view, the start and finish walls, the coins and the
// finish flag, and the obstacles dropped during the race. Positions are course points (this
// node's space); physics positions are course points / 32.

#include <box2d/box2d.h>

#include <cstdint>
#include <vector>

#include "engine/Engine.h"

/// The course node. Owned by the scene graph; bodies and fixtures belong to the race's world.
class TerrainLayer : public eng::Node {
public:
    /// Number of hill key points.
    static constexpr int kKeyPointCount = 20000;
    /// Vertices in each strip array (two per key point).
    static constexpr int kVertexCount = 2 * kKeyPointCount;
    /// Vertices drawn per strip each frame.
    static constexpr int kDrawnVertexCount = 163;
    /// Most live ground edges the course can hold (the window is capped to it).
    static constexpr int kEdgeCapacity = 512;
    /// Multi-ball slots.
    static constexpr int kBallSlots = 10;
    /// Single-obstacle slots A..D.
    static constexpr int kObstacleSlots = 4;

    /// A course for the current `selectedTheme` and visible size, handed to the release pool; null if set-up fails.
    static TerrainLayer* create();

    /// Stores the race's world and creates the static ground body (user data `groundMarker`). Call once first.
    void initWorld(b2World* world);
    /// Fills the 20000 key points from the screen size.
    void generateXYPoints();
    /// Fills the ground and grass vertex and texture-coordinate arrays from the key points.
    void generateMeshes();
    /// Creates the edges for key points first .. end − 1 (clamped to 0 .. 19999), then drops the oldest down to `edgeWindow`.
    void updatePhysics(int first, int end);
    /// Lays out every coin (appended to `coinList`), the finish flag and the finish wall; sets `endFlagStaus`.
    void generateItems(std::vector<eng::Sprite*>& coinList);
    /// Builds the start wall; `node` is not used (the wall sprite joins the course itself).
    void putColliders(b2World* world, eng::Node* node);
    /// Drops the current theme's obstacles ahead of `globalCar` at the coin's height (only `coinPosition.y` is read).
    void initObstacles(b2World* world, eng::Vec2 coinPosition, std::vector<eng::Sprite*>& obstacleList);
    /// Spawns one given variant (and umbrella set, beach only) of the current theme; what `initObstacles` runs after its draw.
    void initObstaclesVariant(b2World* world, eng::Vec2 coinPosition, std::vector<eng::Sprite*>& obstacleList,
                              int variant, int umbrellaSet);
    /// Makes `body` static (a delayed freeze; never inside a world step).
    void changeGravityOfObstacles(b2Body* body);
    /// Makes both bodies static.
    void changeGravityOfObstacles2(b2Body* first, b2Body* second);
    /// Makes the three bodies static.
    void changeGravityOfObstacles3(b2Body* first, b2Body* second, b2Body* third);
    /// The start wall's fixture once `putColliders` ran (the finish wall's before it); null before, or on a collapsed screen.
    b2Fixture* getFixtureCollider() const { return colliderFixture; }
    /// The finish flag, or null while none is placed.
    eng::Sprite* getEngFalgSprite() const { return endFlagSprite; }

    // --- read-only views (tests, benchmarks) ---
    /// Key point `i` (0 .. 19999), course points.
    const eng::Vec2& getKeyPoint(int i) const { return keyPoints[i]; }
    /// Road strip vertices, `kVertexCount` of them, course points.
    const eng::Vec2* getGroundVertices() const { return groundVertices; }
    /// Road strip texture coordinates, `kVertexCount` of them.
    const eng::Vec2* getGroundTexCoords() const { return groundTexCoords; }
    /// Grass strip vertices, `kVertexCount` of them, course points.
    const eng::Vec2* getGrassVertices() const { return grassVertices; }
    /// Grass strip texture coordinates, `kVertexCount` of them.
    const eng::Vec2* getGrassTexCoords() const { return grassTexCoords; }
    /// Number of live ground edges.
    int getEdgeFixtureCount() const { return edgeCount; }
    /// Live edge `k`, oldest first (0 .. count − 1).
    b2Fixture* getEdgeFixture(int k) const { return edgeFixtures[(edgeHead + k) % kEdgeCapacity]; }
    /// Ground edges kept alive each frame.
    int getEdgeWindow() const { return edgeWindow; }
    /// The road texture; null when the picture is missing.
    eng::Texture2D* getGroundTexture() const { return groundTexture; }
    /// The grass texture; null when the picture is missing.
    eng::Texture2D* getGrassTexture() const { return grassTexture; }
    /// The static body carrying the edges (null before `initWorld`).
    b2Body* getGroundBody() const { return groundBody; }
    /// The ground body's user data: an empty child with tag 4.
    eng::Node* getGroundMarker() const { return groundMarker; }
    /// Visible width / 1024.
    float getLayoutScaleX() const { return scaleX; }
    /// Visible height / 768.
    float getLayoutScaleY() const { return scaleY; }
    /// The smaller layout factor (the obstacles' and coins' sprite scale).
    float getLayoutScaleMin() const { return scaleMin; }
    /// The latest spawn's slot A..D sprite, or null.
    eng::Sprite* getObstacleSprite(int slot) const { return obstacleSprites[slot]; }
    /// The latest multi-ball spawn's body in ball slot `i`, or null.
    b2Body* getBallBody(int i) const { return ballBodies[i]; }
    /// The latest multi-ball spawn's sprite in ball slot `i`, or null.
    eng::Sprite* getBallSprite(int i) const { return ballSprites[i]; }
    /// The first vertex the strips draw from for a course x position (clamped so 163 vertices fit).
    static int firstDrawnVertex(float courseX);

    // --- engine overrides ---
    /// Leaves bodies and fixtures to the world's owner.
    ~TerrainLayer() override;
    /// Queues the ground strip, then the grass strip (nothing for a missing texture).
    void draw(eng::RenderQueue& queue, const eng::AffineTransform& transform, std::uint8_t opacity) override;
    /// Per frame: unless `levelClear`, moves the course 1 point left and rebuilds the edge window under the view.
    void update(float dt) override;
    /// Loads the textures, schedules the update, adds `groundMarker` and sets the layout factors.
    bool init() override;

private:
    TerrainLayer();

    void loadTextures();
    void placeFinish(int m);
    eng::Sprite* addWallSprite();
    /// A stop wall at `xMetres`: the fixed box, stretched where needed to reach from below the
    /// road there to well above anything the car can reach, on every aspect ratio.
    b2Fixture* buildWall(b2World* physicsWorld, eng::Sprite* wallSprite, float xMetres);
    /// Lowest and highest road height (points) of the key points around course x (points).
    void roadSpanNear(float x, float& low, float& high) const;
    void scheduleFreeze(float delay, b2Body* const* bodies, int count);

    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float scaleMin = 1.0f;
    eng::Size visibleSize;
    b2Fixture* colliderFixture = nullptr;
    b2Fixture* edgeFixtures[kEdgeCapacity] = {};
    int edgeHead = 0;
    int edgeCount = 0;
    eng::Sprite* endFlagSprite = nullptr;
    b2BodyDef ballBodyDefs[kBallSlots];
    b2Body* ballBodies[kBallSlots] = {};
    b2CircleShape ballShapes[kBallSlots];
    b2FixtureDef ballFixtureDefs[kBallSlots];
    eng::Sprite* ballSprites[kBallSlots] = {};
    float ballOffsets[kBallSlots] = {};
    eng::Node* groundMarker = nullptr;
    int edgeWindow = 0;
    eng::Vec2 keyPoints[kKeyPointCount];
    eng::Vec2 groundVertices[kVertexCount];
    eng::Vec2 groundTexCoords[kVertexCount];
    eng::Vec2 grassVertices[kVertexCount];
    eng::Vec2 grassTexCoords[kVertexCount];
    eng::Texture2D* grassTexture = nullptr;
    eng::Texture2D* groundTexture = nullptr;
    eng::RefPtr<eng::Sprite> grassHolder;
    eng::RefPtr<eng::Sprite> groundHolder;
    eng::Sprite* obstacleSprites[kObstacleSlots] = {};
    b2Body* groundBody = nullptr;
    b2World* world = nullptr;
    eng::StripCommand drawCommand;
};
