#pragma once
// The course of one race: the hill profile, the two ground strips and their drawing, the window of
// physics ground edges that follows the view, the start and finish walls, the coins and the
// finish flag, and the obstacles dropped during the race. Positions are course points (this
// node's space); physics positions are course points / 32.
//
// The layer is the owner and the face the race and the tests use; the work lives in its pieces:
// TerrainProfile (key points and strips), GroundWindow (the live edges), CourseItems (walls,
// coins, flag) and CourseObstacles (spawns and freezes).

#include <box2d/box2d.h>

#include <cstdint>
#include <vector>

#include "course/CourseItems.h"
#include "course/CourseObstacles.h"
#include "course/GroundWindow.h"
#include "course/TerrainProfile.h"
#include "engine/Engine.h"

/// The course node. Owned by the scene graph; bodies and fixtures belong to the race's world.
class TerrainLayer : public eng::Node {
public:
    /// Number of hill key points.
    static constexpr int kKeyPointCount = course::TerrainProfile::kKeyPointCount;
    /// Vertices in each strip array (two per key point).
    static constexpr int kVertexCount = course::TerrainProfile::kVertexCount;
    /// Vertices drawn per strip each frame.
    static constexpr int kDrawnVertexCount = course::TerrainProfile::kDrawnVertexCount;
    /// Most live ground edges the course can hold (the window is capped to it).
    static constexpr int kEdgeCapacity = course::GroundWindow::kEdgeCapacity;
    /// Multi-ball slots.
    static constexpr int kBallSlots = course::CourseObstacles::kBallSlots;
    /// Single-obstacle slots A..D.
    static constexpr int kObstacleSlots = course::CourseObstacles::kObstacleSlots;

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
    /// Builds the start wall (its sprite joins the course itself).
    void putColliders(b2World* world);
    /// Drops the current theme's obstacles ahead of `carPosition` (metres) at the coin's height (only `coinPosition.y` is read).
    void initObstacles(b2World* world, b2Vec2 carPosition, eng::Vec2 coinPosition, std::vector<eng::Sprite*>& obstacleList);
    /// Spawns one given variant (and umbrella set, beach only) of the current theme; what `initObstacles` runs after its draw.
    void initObstaclesVariant(b2World* world, b2Vec2 carPosition, eng::Vec2 coinPosition,
                              std::vector<eng::Sprite*>& obstacleList, int variant, int umbrellaSet);
    /// Makes `body` static (a delayed freeze; never inside a world step).
    void changeGravityOfObstacles(b2Body* body);
    /// Makes both bodies static.
    void changeGravityOfObstacles2(b2Body* first, b2Body* second);
    /// Makes the three bodies static.
    void changeGravityOfObstacles3(b2Body* first, b2Body* second, b2Body* third);
    /// The start wall's fixture once `putColliders` ran (the finish wall's before it); null before, or on a collapsed screen.
    b2Fixture* getFixtureCollider() const { return items.collider(); }
    /// The finish flag, or null while none is placed.
    eng::Sprite* getEngFalgSprite() const { return items.flag(); }
    /// Where the car reaches the finish, course points (CourseItems::finishBox); empty while no flag is placed.
    eng::Rect finishBox() const { return items.finishBox(); }

    // --- read-only views (tests, benchmarks) ---
    /// Key point `i` (0 .. 19999), course points.
    const eng::Vec2& getKeyPoint(int i) const { return profile.keyPoint(i); }
    /// Road strip vertices, `kVertexCount` of them, course points.
    const eng::Vec2* getGroundVertices() const { return profile.groundVertices(); }
    /// Road strip texture coordinates, `kVertexCount` of them.
    const eng::Vec2* getGroundTexCoords() const { return profile.groundTexCoords(); }
    /// Grass strip vertices, `kVertexCount` of them, course points.
    const eng::Vec2* getGrassVertices() const { return profile.grassVertices(); }
    /// Grass strip texture coordinates, `kVertexCount` of them.
    const eng::Vec2* getGrassTexCoords() const { return profile.grassTexCoords(); }
    /// Number of live ground edges.
    int getEdgeFixtureCount() const { return ground.count(); }
    /// Live edge `k`, oldest first (0 .. count − 1).
    b2Fixture* getEdgeFixture(int k) const { return ground.edge(k); }
    /// Ground edges kept alive each frame.
    int getEdgeWindow() const { return ground.window(); }
    /// The road texture; null when the picture is missing.
    eng::Texture2D* getGroundTexture() const { return groundTexture; }
    /// The grass texture; null when the picture is missing.
    eng::Texture2D* getGrassTexture() const { return grassTexture; }
    /// The static body carrying the edges (null before `initWorld`).
    b2Body* getGroundBody() const { return groundBody; }
    /// The ground body's user data: an empty child with tag 4.
    eng::Node* getGroundMarker() const { return groundMarker; }
    /// Visible width / 1024.
    float getLayoutScaleX() const { return layout.scaleX; }
    /// Visible height / 768.
    float getLayoutScaleY() const { return layout.scaleY; }
    /// The smaller layout factor (the obstacles' and coins' sprite scale).
    float getLayoutScaleMin() const { return layout.scaleMin; }
    /// The latest spawn's slot A..D sprite, or null.
    eng::Sprite* getObstacleSprite(int slot) const { return obstacles.obstacleSprite(slot); }
    /// The latest multi-ball spawn's body in ball slot `i`, or null.
    b2Body* getBallBody(int i) const { return obstacles.ballBody(i); }
    /// The latest multi-ball spawn's sprite in ball slot `i`, or null.
    eng::Sprite* getBallSprite(int i) const { return obstacles.ballSprite(i); }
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

    course::CourseLayout layout;
    course::TerrainProfile profile;
    course::GroundWindow ground;
    course::CourseItems items;
    course::CourseObstacles obstacles;
    eng::Node* groundMarker = nullptr;
    eng::Texture2D* grassTexture = nullptr;
    eng::Texture2D* groundTexture = nullptr;
    eng::RefPtr<eng::Sprite> grassHolder;
    eng::RefPtr<eng::Sprite> groundHolder;
    b2Body* groundBody = nullptr;
    b2World* world = nullptr;
    eng::StripCommand drawCommand;
};
