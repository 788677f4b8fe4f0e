// The ground: its pictures and strips, the edge window that follows the view, the start wall.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <variant>
#include <vector>

#include "CourseFixture.h"

namespace {

using coursetest::CourseFixture;
using coursetest::edgeStart;

// Keeps the queue's order, which the draw test relies on to tell ground from grass. The commands
// are copied, so the result does not depend on the queue keeping its contents.
std::vector<eng::StripCommand> stripsOf(const eng::RenderQueue& queue, const eng::Node* node) {
    std::vector<eng::StripCommand> strips;
    for (const eng::RenderCommand& command : queue.commands())
        if (const auto* strip = std::get_if<eng::StripCommand>(&command); strip && strip->node == node)
            strips.push_back(*strip);
    return strips;
}

// Themes outside 1 to 8, here 0 and 9, fall back to the city road. Wrapping must be Repeat because
// the texture coordinates leave the 0 to 1 range: at the first key point a road 256 pixels wide
// gives -350 / 256, about -1.37.
TEST(Ground, PicturesByThemeTileWithNearestFiltering) {
    const struct {
        int theme;
        const char* road;
    } cases[] = {
        {1, "base_road.png"},          {2, "base_road_city.png"},   {3, "base_road_desert.png"},
        {4, "base_road_hill.png"},     {5, "base_road_mountain.png"}, {6, "base_road_candy.png"},
        {7, "road_snow.png"},          {8, "base_road_beach.png"},  {0, "base_road_city.png"},
        {9, "base_road_city.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.theme);
        CourseFixture f(eng::Size(1024, 768), c.theme);
        for (eng::Texture2D* texture : {f.course->getGroundTexture(), f.course->getGrassTexture()}) {
            // Stops the test here, since the next line reads through the pointer.
            ASSERT_NE(texture, nullptr);
            const eng::TexParams& p = texture->getTexParameters();
            EXPECT_EQ(p.minFilter, eng::TexFilter::Nearest);
            EXPECT_EQ(p.magFilter, eng::TexFilter::Nearest);
            EXPECT_EQ(p.wrapS, eng::TexWrap::Repeat);
            EXPECT_EQ(p.wrapT, eng::TexWrap::Repeat);
        }
        EXPECT_EQ(f.course->getGroundTexture()->getName(), c.road);
        EXPECT_EQ(f.course->getGrassTexture()->getName(), "grass.png");
        EXPECT_EQ(f.course->getShaderProgram(), eng::ShaderKind::PositionTexture);
    }
}

// Each key point i gives two vertices to each strip, the lower at 2i and the upper at 2i + 1. The
// ground runs from y = 0 to 5 points below the key point, and the grass from 12 points below it up
// to the point itself, so the two overlap by 7 points. At the first key point, (-350, 350), that
// is ground up to 345 and grass from 338 to 350.
TEST(Ground, StripsFollowTheProfileAndTileThePictures) {
    CourseFixture f;
    const float wRoad = float(f.course->getGroundTexture()->getPixelsWide());
    const float hRoad = float(f.course->getGroundTexture()->getPixelsHigh());
    const float wGrass = float(f.course->getGrassTexture()->getPixelsWide());
    const eng::Vec2* gv = f.course->getGroundVertices();
    const eng::Vec2* gt = f.course->getGroundTexCoords();
    const eng::Vec2* sv = f.course->getGrassVertices();
    const eng::Vec2* st = f.course->getGrassTexCoords();

    EXPECT_EQ(gv[0], eng::Vec2(-350, 0));
    EXPECT_EQ(gv[1], eng::Vec2(-350, 345));
    EXPECT_EQ(sv[0], eng::Vec2(-350, 338));
    EXPECT_EQ(sv[1], eng::Vec2(-350, 350));
    EXPECT_EQ(st[0], eng::Vec2(-350 / wGrass, 1));
    EXPECT_EQ(st[1], eng::Vec2(-350 / wGrass, 0));
    // The literal values hold for a 256 by 512 picture: -350 / 256 = -1.3672 and 350 / 512 =
    // 0.6836. The second uses the key point's full height, 350, although the vertex itself sits at
    // 345. Other picture sizes are still covered by the loop below.
    if (wRoad == 256 && hRoad == 512) {
        EXPECT_NEAR(gt[0].x, -1.3672f, 1e-4f);
        EXPECT_EQ(gt[0].y, 0.0f);
        EXPECT_NEAR(gt[1].x, -1.3672f, 1e-4f);
        EXPECT_NEAR(gt[1].y, 0.6836f, 1e-4f);
    }
    // 19999 is the last key point, so its pair, 39998 and 39999, checks the end of the arrays.
    for (int i : {0, 1, 777, 19999}) {
        SCOPED_TRACE(i);
        const eng::Vec2 k = f.course->getKeyPoint(i);
        EXPECT_EQ(gv[2 * i], eng::Vec2(k.x, 0));
        EXPECT_EQ(gt[2 * i], eng::Vec2(k.x / wRoad, 0));
        EXPECT_EQ(gv[2 * i + 1], eng::Vec2(k.x, k.y - 5));
        EXPECT_EQ(gt[2 * i + 1], eng::Vec2(k.x / wRoad, k.y / hRoad));
        EXPECT_EQ(sv[2 * i], eng::Vec2(k.x, k.y - 12));
        EXPECT_EQ(st[2 * i], eng::Vec2(k.x / wGrass, 1));
        EXPECT_EQ(sv[2 * i + 1], k);
        EXPECT_EQ(st[2 * i + 1], eng::Vec2(k.x / wGrass, 0));
    }
}

// The results agree with the distance of courseX from 0 divided by 50 and rounded down, whichever
// the sign: -150 gives 3, 112 gives 2 and -99.9 gives 1. A strip is 163 vertices long, so
// kVertexCount - 163 is the last start from which it still fits, and far positions in both
// directions stop there.
TEST(Ground, FirstDrawnVertexFollowsCourseXAndStaysInsideTheArrays) {
    const struct {
        float courseX;
        int first;
    } cases[] = {
        {0, 0}, {-150, 3}, {112, 2}, {-99.9f, 1}, {-1999000, TerrainLayer::kVertexCount - 163},
        {5000000, TerrainLayer::kVertexCount - 163},
    };
    for (const auto& c : cases) EXPECT_EQ(TerrainLayer::firstDrawnVertex(c.courseX), c.first) << c.courseX;
}

TEST(Ground, DrawQueuesGroundThenGrassReadInPlace) {
    CourseFixture f;
    f.run();
    // While this is 0, each update moves the course one point left, and the x of -150 that gives
    // first vertex 3 would not hold.
    levelClear = 1;  // keeps the course where the test puts it
    f.course->setPosition(-150, 20);
    f.scope.frames(1);
    const std::vector<eng::StripCommand> strips =
        stripsOf(eng::Director::getInstance()->getRenderQueue(), f.course.get());
    ASSERT_EQ(strips.size(), 2u);
    EXPECT_EQ(strips[0].texture, f.course->getGroundTexture());
    // Pointers are compared, not contents: the command refers to the course's own arrays, so those
    // must stay in place until the queue has been read.
    EXPECT_EQ(strips[0].vertices, f.course->getGroundVertices());
    EXPECT_EQ(strips[0].texCoords, f.course->getGroundTexCoords());
    EXPECT_EQ(strips[1].texture, f.course->getGrassTexture());
    EXPECT_EQ(strips[1].vertices, f.course->getGrassVertices());
    EXPECT_EQ(strips[1].texCoords, f.course->getGrassTexCoords());
    const eng::AffineTransform world = f.course->getNodeToWorldTransform();
    for (const eng::StripCommand& s : strips) {
        EXPECT_EQ(s.first, 3);
        EXPECT_EQ(s.count, 163);
        EXPECT_EQ(s.transform.tx, world.tx);
        EXPECT_EQ(s.transform.ty, world.ty);
        EXPECT_EQ(s.transform.a, world.a);
        EXPECT_EQ(s.transform.d, world.d);
    }
}

// Edge vertices are stored relative to their body. With the body at the origin they equal the key
// points converted to metres, which expectEdges relies on. The user data carries the marker's
// address, which leads from the body back to a node with tag 4.
TEST(Ground, GroundBodyIsStaticAtTheOriginCarryingTheMarker) {
    CourseFixture f;
    b2Body* ground = f.course->getGroundBody();
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->GetType(), b2_staticBody);
    EXPECT_EQ(ground->GetPosition(), b2Vec2(0, 0));
    eng::Node* marker = f.course->getGroundMarker();
    EXPECT_EQ(ground->GetUserData().pointer, reinterpret_cast<uintptr_t>(marker));
    EXPECT_EQ(marker->getTag(), 4);
    EXPECT_EQ(marker->getParent(), f.course.get());
}

/// Checks that exactly `window` edges exist, from key point `first` on, oldest first, and nothing else on the body.
void expectEdges(const TerrainLayer& course, int first, int window) {
    // A failed ASSERT leaves this helper but not the calling test. Checking the count first keeps
    // the loop below from asking for edges the course does not have.
    ASSERT_EQ(course.getEdgeFixtureCount(), window);
    int onBody = 0;
    // The body's own list is counted as well, because an old edge could be dropped from the
    // course's window and still be left on the body.
    for (b2Fixture* fx = course.getGroundBody()->GetFixtureList(); fx; fx = fx->GetNext()) ++onBody;
    EXPECT_EQ(onBody, window);
    for (int k = 0; k < window; ++k) {
        b2Fixture* fx = course.getEdgeFixture(k);
        ASSERT_EQ(fx->GetType(), b2Shape::e_edge);
        const auto* edge = static_cast<const b2EdgeShape*>(fx->GetShape());
        // Edge k joins key points first + k and first + k + 1, so neighbouring edges share a point
        // and the road has no gaps.
        const eng::Vec2 a = course.getKeyPoint(first + k);
        const eng::Vec2 b = course.getKeyPoint(first + k + 1);
        ASSERT_EQ(edge->m_vertex1, b2Vec2(eng::toMetres(a.x), eng::toMetres(a.y))) << k;
        ASSERT_EQ(edge->m_vertex2, b2Vec2(eng::toMetres(b.x), eng::toMetres(b.y))) << k;
        EXPECT_EQ(fx->GetDensity(), 0.0f);
        EXPECT_FLOAT_EQ(fx->GetFriction(), 0.2f);
        EXPECT_EQ(fx->GetRestitution(), 0.0f);
    }
}

TEST(Ground, SetUpLeavesTheLastWindowOfItsRange) {
    CourseFixture f;
    // The fixture asks for edges 0 to 1023, far more than the window holds. The last 30 remain,
    // starting at 1024 - 30 = 994.
    expectEdges(*f.course, 994, 30);
}

// The first edge matches the distance of the moved course from 0 divided by 100 and rounded down:
// -149 becomes -150 and gives 1, and -29999 becomes -30000 and gives 300. The window's length
// depends on the screen width, 30 edges at 1024 and 38 at 1280, so it is taken from the course.
TEST(Ground, EachFrameTheWindowFollowsTheView) {
    const struct {
        float width;
        float positionBefore;  // the update moves the course one point left first
        int firstKeyPoint;
    } cases[] = {
        {1024, -149, 1},       // x = -150
        {1024, 113, 1},        // x = 112: car at 400 on a 1024-point screen
        {1024, 1, 0},          // x = 0
        {1024, -9999, 100},    // x = -10000
        {1280, -29999, 300},   // 38 edges
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.positionBefore);
        CourseFixture f(eng::Size(c.width, 768));
        f.course->setPositionX(c.positionBefore);
        f.course->update(1.0f / 60.0f);
        EXPECT_EQ(f.course->getPositionX(), c.positionBefore - 1);
        expectEdges(*f.course, c.firstKeyPoint, f.course->getEdgeWindow());
    }
}

TEST(Ground, RangesAreClampedToTheProfile) {
    CourseFixture f;
    // The end is cut to 19999, which leaves edges 19990 to 19998, nine in all.
    f.course->updatePhysics(19990, 25000);  // edge i reads key point i + 1: the last edge is 19998
    expectEdges(*f.course, 19990, 9);

    // A negative start is raised to 0 and the end is kept, so all 30 edges remain.
    f.course->updatePhysics(-5, 30);
    expectEdges(*f.course, 0, 30);
    // An empty range changes nothing: the window from the call before stays.
    f.course->updatePhysics(40, 40);
    expectEdges(*f.course, 0, 30);
}

// Edges that stay in the window keep their fixtures (and so the wheels' contacts with them);
// only the edges entering it are made, whichever way the window moves.
TEST(Ground, EdgesThatStayInTheWindowAreKept) {
    CourseFixture f;
    const auto live = [&] {
        std::vector<b2Fixture*> fixtures;
        for (int k = 0; k < f.course->getEdgeFixtureCount(); ++k) fixtures.push_back(f.course->getEdgeFixture(k));
        return fixtures;
    };
    // Moving from 100 to 103 keeps edges 103 to 129, so the new window's first 27 fixtures are the
    // old one's last 27. Moving back from 103 to 101 keeps 103 to 130, so the new window's last 28
    // are the old one's first 28.
    const struct {
        int first, end;
        int kept;  // edges shared with the window before, at its front (+) or back (-)
    } moves[] = {
        {100, 130, 0},   // a jump: nothing in common
        {103, 133, 27},  // forward by three
        {101, 131, -28}, // back by two
        {101, 131, 30},  // standing still
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(m.first);
        // Taken before the move, which may destroy some of these fixtures. Afterwards the pointers
        // are compared but not followed.
        const std::vector<b2Fixture*> before = live();
        f.course->updatePhysics(m.first, m.end);
        expectEdges(*f.course, m.first, 30);
        const std::vector<b2Fixture*> after = live();
        const int kept = std::abs(m.kept);
        // For the jump this loop runs zero times, and expectEdges alone judges the result.
        for (int k = 0; k < kept; ++k) {
            if (m.kept > 0) EXPECT_EQ(after[std::size_t(k)], before[std::size_t(30 - kept + k)]) << k;
            else EXPECT_EQ(after[std::size_t(30 - kept + k)], before[std::size_t(k)]) << k;
        }
    }
}

TEST(Ground, NoEdgeChangesOnceTheLevelIsClear) {
    CourseFixture f;
    f.course->setPositionX(-4000);
    // Moves the course to -4001, which puts the window at edges 40 to 69. This has to happen
    // before levelClear is set, since after that the window no longer follows.
    f.course->update(1.0f / 60.0f);
    std::vector<b2Fixture*> before;
    for (int k = 0; k < f.course->getEdgeFixtureCount(); ++k) before.push_back(f.course->getEdgeFixture(k));

    levelClear = 1;
    // In play this position would call for a window from edge 900. With the level clear, update
    // must neither shift the course by its usual point nor rebuild the edges.
    f.course->setPositionX(-90000);
    f.course->update(1.0f / 60.0f);
    EXPECT_EQ(f.course->getPositionX(), -90000);
    ASSERT_EQ(f.course->getEdgeFixtureCount(), int(before.size()));
    for (int k = 0; k < f.course->getEdgeFixtureCount(); ++k) EXPECT_EQ(f.course->getEdgeFixture(k), before[k]);
    expectEdges(*f.course, 40, 30);
}

// The box scales by 1.25 on both axes for 1280 by 720, which is the width ratio 1280 / 1024: the
// centre goes from (300, 512) to (375, 640), and the bottom lies 384 * 1.25 = 480 points below it,
// at 160. The hidden sprite scales differently, each axis by its own ratio.
TEST(Ground, StartWallBoxStandsBehindTheCar) {
    const struct {
        float width, height;
        float centreX, centreY;  // points
        float left, right, bottom, top;
    } cases[] = {
        {1024, 768, 300, 512, 288.5f, 310.5f, 128, 895},
        {1280, 720, 375, 640, 360.625f, 388.125f, 160, 1118.75f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        CourseFixture f(eng::Size(c.width, c.height));
        const std::size_t childrenBefore = f.course->getChildrenCount();
        f.course->putColliders(&f.world);
        b2Fixture* wall = f.course->getFixtureCollider();
        ASSERT_NE(wall, nullptr);
        b2Body* body = wall->GetBody();
        EXPECT_EQ(body->GetType(), b2_staticBody);
        EXPECT_FLOAT_EQ(eng::toPoints(body->GetPosition().x), c.centreX);
        EXPECT_FLOAT_EQ(eng::toPoints(body->GetPosition().y), c.centreY);
        EXPECT_EQ(wall->GetFriction(), 0.0f);
        EXPECT_EQ(wall->GetRestitution(), 0.0f);
        EXPECT_EQ(wall->GetDensity(), 0.0f);
        b2AABB box;
        wall->GetShape()->ComputeAABB(&box, body->GetTransform(), 0);
        // Box2D widens a polygon's bounding box by this radius on each side, so it is taken off
        // again to get the real corners.
        const float skin = b2_polygonRadius;
        EXPECT_NEAR(eng::toPoints(box.lowerBound.x + skin), c.left, 1e-3f);
        EXPECT_NEAR(eng::toPoints(box.upperBound.x - skin), c.right, 1e-3f);
        EXPECT_NEAR(eng::toPoints(box.lowerBound.y + skin), c.bottom, 1e-3f);
        EXPECT_NEAR(eng::toPoints(box.upperBound.y - skin), c.top, 1e-3f);

        ASSERT_EQ(f.course->getChildrenCount(), childrenBefore + 1);
        // The body's user data holds the sprite's address, and the sprite is the one child that
        // putColliders added.
        auto* sprite = reinterpret_cast<eng::Sprite*>(body->GetUserData().pointer);
        EXPECT_EQ(sprite->getParent(), f.course.get());
        EXPECT_EQ(sprite->getTag(), 1);
        EXPECT_FALSE(sprite->isVisible());
        EXPECT_EQ(sprite->getScaleX(), c.width / 1024);
        EXPECT_EQ(sprite->getScaleY(), c.height / 768);
    }
}

/// Road height under x (points), from the two key points around it.
float roadAt(const TerrainLayer& course, float x) {
    // Key points are 100 points apart, so x = 400 gives (400 + 350) / 100 = 7 after rounding down,
    // between key points 7 and 8. There is no range check: x must lie at or after the first key
    // point and before the last. Straight interpolation matches the physics, whose edges are
    // straight too.
    const int i = int((x - course.getKeyPoint(0).x) / 100.0f);
    const eng::Vec2 a = course.getKeyPoint(i);
    const eng::Vec2 b = course.getKeyPoint(i + 1);
    return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
}

TEST(Ground, BothStopWallsSpanTheRoadOnEveryAspectRatio) {
    const eng::Size sizes[] = {{1024, 768}, {1920, 1080}, {2400, 1080}, {3000, 600}, {4000, 600}, {480, 1600}};
    for (const eng::Size& size : sizes) {
        for (int level : {1, 9}) {
            SCOPED_TRACE(testing::Message() << size.width << "x" << size.height << " level " << level);
            CourseFixture f(size);
            // Must be set before generateItems, so that the items are made for this level.
            LevelNumber = level;
            std::vector<eng::Sprite*> coins;
            f.course->generateItems(coins);
            // The same getter gives the start wall once putColliders has run, so the finish wall
            // has to be fetched first.
            const b2Fixture* finish = f.course->getFixtureCollider();
            f.course->putColliders(&f.world);
            const b2Fixture* start = f.course->getFixtureCollider();
            const float k = f.course->getLayoutScaleMin();
            for (const b2Fixture* wall : {start, finish}) {
                ASSERT_NE(wall, nullptr);
                b2AABB box;
                wall->GetShape()->ComputeAABB(&box, wall->GetBody()->GetTransform(), 0);
                const float road = roadAt(*f.course, eng::toPoints(wall->GetBody()->GetPosition().x));
                // The wall has to begin more than 50 scaled points below the road and end more
                // than 300 scaled points above it, measured at its own centre. The very wide and
                // very tall sizes pull the two scales far apart.
                EXPECT_LT(eng::toPoints(box.lowerBound.y), road - 50 * f.course->getLayoutScaleY());
                EXPECT_GT(eng::toPoints(box.upperBound.y), road + 300 * k);
            }
        }
    }
}

TEST(Ground, TheRebuiltWindowCarriesABodyAcrossTheCourse) {
    CourseFixture f;
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(eng::toMetres(400), eng::toMetres(380));
    b2Body* wheel = f.world.CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = 0.5f;
    wheel->CreateFixture(&circle, 1.0f);

    const float dt = 1.0f / 60.0f;
    const float halfWidth = 512.0f;
    for (int frame = 0; frame < 60 * 40; ++frame) {  // 40 s at 10 m/s: 400 m, far past the set-up edges
        // The forward speed is set again each frame, so slopes and friction cannot slow the wheel.
        // The vertical speed is kept, which leaves gravity and the ground to decide its height.
        wheel->SetLinearVelocity(b2Vec2(10.0f, wheel->GetLinearVelocity().y));
        f.course->setPositionX(halfWidth - eng::toPoints(wheel->GetPosition().x));  // the chase camera
        // Runs before the step, so the edges for the wheel's current position are in place when
        // the physics looks for contacts.
        f.course->update(dt);
        f.world.Step(dt, 10, 10);
        const float x = eng::toPoints(wheel->GetPosition().x);
        ASSERT_GT(eng::toPoints(wheel->GetPosition().y), roadAt(*f.course, x)) << "fell through at frame " << frame;
    }
    const float x = eng::toPoints(wheel->GetPosition().x);
    // The 0.5 m radius is 16 points, so a metre is 32 and 400 m is 12800. The bound of 12000
    // leaves some slack.
    EXPECT_GT(x, 12000.0f);
    // The 16 points are the wheel's radius. On a slope the centre sits higher than that above the
    // road directly under it, and the wheel may bounce, hence the wide tolerance.
    EXPECT_NEAR(eng::toPoints(wheel->GetPosition().y), roadAt(*f.course, x) + 16.0f, 12.0f);
}

TEST(Ground, MissingPicturesGiveAnUndrawnCourseThatStillWorks) {
    // mkdtemp writes the folder's real name over the X characters, so this must be an array that
    // can be changed.
    char folder[] = "/tmp/course-no-assets-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    testsupport::EngineScope scope;
    // The empty folder must be in place before the course is created, because the pictures are
    // looked up there. That is why this test does the set-up steps itself instead of using
    // CourseFixture.
    eng::FileUtils::getInstance()->setAssetRoot(folder);
    selectedTheme = 1;
    b2World world(b2Vec2(0, -8));
    eng::RefPtr<TerrainLayer> course = TerrainLayer::create();
    ASSERT_TRUE(course);
    EXPECT_EQ(course->getGroundTexture(), nullptr);
    EXPECT_EQ(course->getGrassTexture(), nullptr);
    course->initWorld(&world);
    course->generateXYPoints();
    course->generateMeshes();
    course->updatePhysics(0, 1024);
    // Texture coordinates are normally divided by the picture's size. Without a picture a division
    // by zero would give infinite or undefined values, so both ends of the arrays are checked.
    for (int i : {0, 1, 39999}) {
        EXPECT_TRUE(std::isfinite(course->getGroundTexCoords()[i].x));
        EXPECT_TRUE(std::isfinite(course->getGroundTexCoords()[i].y));
        EXPECT_TRUE(std::isfinite(course->getGrassTexCoords()[i].x));
    }
    std::vector<eng::Sprite*> coins;
    course->generateItems(coins);
    course->putColliders(&world);
    scope.runNode(course.get());
    scope.frames(3);
    // Nothing is drawn, yet the edge window still has its 30 edges after three frames: the physics
    // does not depend on the pictures.
    EXPECT_TRUE(stripsOf(eng::Director::getInstance()->getRenderQueue(), course.get()).empty());
    EXPECT_EQ(course->getEdgeFixtureCount(), 30);
    rmdir(folder);
}

}  // namespace
