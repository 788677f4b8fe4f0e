// Obstacles: what each theme drops ahead of the car, how the variant is chosen, and which bodies
// freeze when.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CourseFixture.h"

namespace {

using coursetest::CourseFixture;

// One expected body. The test adds offset to the car's x, and a radius above zero selects the
// circle checks instead of the polygon ones.
struct BodyCase {
    const char* picture;
    float offset;  // metres ahead of the car
    float radius;  // design points; 0 for a polygon
    float density, friction, restitution;
    bool freezes;
};
// A zero delay tells the test to wait past the longest listed delay, 2 s, and expect bodies that
// are still dynamic.
constexpr float kNoFreeze = 0;
/// Where the car stands when a test does not place it: at the world origin.
const b2Vec2 kCarAtOrigin(0.0f, 0.0f);
// Heavy polygon with full friction and no bounce; it freezes unless the row says otherwise.
BodyCase rock(const char* picture, float offset, bool freezes = true) { return {picture, offset, 0, 100, 1, 0, freezes}; }
// Polygon 10000 times less dense than a rock. The freeze flag has no default because the rows
// differ: city_rock2 stays dynamic, desert_rock4 freezes.
BodyCase light(const char* picture, float offset, bool freezes) { return {picture, offset, 0, 0.01f, 0.4f, 0.1f, freezes}; }
// Circle, which by default stays dynamic, the reverse of rock. The snowballs pass true explicitly.
BodyCase ball(const char* picture, float offset, float radius, float restitution, bool freezes = false) {
    return {picture, offset, radius, 0.15f, 1, restitution, freezes};
}

// One call of initObstaclesVariant and its expected outcome. Two rows differ by set alone, those
// of theme 8 variant 3; elsewhere set is 0. A firstBallSlot of 0 or more means the sprites are
// looked up in the ball slots from that index on.
struct VariantCase {
    int theme, variant, set;
    eng::Size size;
    float freezeDelay;
    int firstBallSlot;  // -1: slots A..D
    std::vector<BodyCase> bodies;
};

const eng::Size k4x3(1024, 768);
const eng::Size kWide(1280, 720);

// The bodies of a row stand in spawn order, not by distance, because the test pairs them with the
// filled list by index: theme 6 variant 1 has 34 m before 28 m. Desert offsets grow with screen
// width: 21.875 m at 1024 becomes 21.875 * 1.25 = 27.34375 m at 1280. A row may mix freezing and
// free bodies, as theme 5 variant 2 does, so the flag belongs to the body and the delay to the
// row.
std::vector<VariantCase> variantCases() {
    return {
        {1, 1, 0, k4x3, 2, -1, {rock("rock1.png", 31)}},  // car at 100 m: (131, 12.5)
        {1, 2, 0, k4x3, 2, -1, {rock("rock2.png", 31)}},
        {1, 3, 0, k4x3, 2, -1, {rock("rock3.png", 31)}},
        {2, 1, 0, k4x3, kNoFreeze, -1, {rock("city_rock1.png", 31, false), rock("city_rock1.png", 42, false)}},
        {2, 2, 0, k4x3, kNoFreeze, -1, {light("city_rock2.png", 31, false)}},
        {3, 1, 0, k4x3, 2, -1, {rock("desert_rock1.png", 21.875f), rock("desert_rock2.png", 37.5f),
                                rock("desert_rock3.png", 62.5f)}},
        {3, 1, 0, kWide, 2, -1, {rock("desert_rock1.png", 27.34375f), rock("desert_rock2.png", 46.875f),
                                 rock("desert_rock3.png", 78.125f)}},
        {3, 2, 0, kWide, 1, -1, {light("desert_rock4.png", 35.15625f, true), rock("desert_rock5.png", 52.734375f)}},
        {4, 1, 0, k4x3, 2, -1, {rock("hill_rock1.png", 31)}},
        {4, 2, 0, k4x3, 2, -1, {rock("hill_rock2.png", 31)}},
        {4, 3, 0, k4x3, kNoFreeze, -1, {ball("hill_rock3.png", 28, 31, 0.2f), ball("hill_rock3.png", 37, 31, 0.2f),
                                        ball("hill_rock3.png", 46, 31, 0.2f)}},
        {5, 1, 0, k4x3, 2, -1, {rock("mountain_rock1.png", 31), rock("mountain_rock2.png", 42)}},
        {5, 2, 0, k4x3, 2, -1, {ball("mountain_rock3.png", 37, 23, 0.4f), rock("mountain_rock4.png", 28)}},
        {5, 3, 0, k4x3, kNoFreeze, -1, {ball("mountain_rock5.png", 28, 9, 0.4f), ball("mountain_rock5.png", 32, 9, 0.4f),
                                        ball("mountain_rock5.png", 37, 9, 0.4f), ball("mountain_rock5.png", 42, 9, 0.4f)}},
        {6, 1, 0, k4x3, 2, -1, {rock("candy_rock1.png", 34), rock("candy_rock2.png", 28), rock("candy_rock2.png", 46)}},
        {6, 2, 0, k4x3, 2, -1, {rock("candy_rock3.png", 21), ball("candy_rock4.png", 31, 27, 0.7f),
                                ball("candy_rock4.png", 40, 27, 0.7f)}},
        {7, 1, 0, k4x3, 2, -1, {rock("ice_rock1.png", 34)}},
        {7, 2, 0, k4x3, 2, -1, {rock("ice_rock2.png", 34)}},
        {7, 3, 0, k4x3, kNoFreeze, -1, {ball("ice_rock3.png", 21, 38, 0.7f), ball("ice_rock3.png", 34, 38, 0.7f)}},
        {7, 4, 0, kWide, 1, 0, {ball("snowball-icon.png", 22.5f, 33, 0, true), ball("snowball-icon.png", 23.75f, 33, 0, true),
                                ball("snowball-icon.png", 25, 33, 0, true), ball("snowball-icon.png", 26.25f, 33, 0, true),
                                ball("snowball-icon.png", 27.5f, 33, 0, true), ball("snowball-icon.png", 28.75f, 33, 0, true)}},
        {8, 1, 0, k4x3, 2, -1, {rock("beach_rock3.png", 37), rock("beach_rock4_1.png", 28), rock("beach_rock5.png", 46)}},
        {8, 2, 0, k4x3, kNoFreeze, 1, {ball("beach_rock1.png", 22.5f, 38, 0.8f), ball("beach_rock2.png", 28.75f, 40, 0.8f),
                                       ball("beach_rock1.png", 35, 38, 0.8f), ball("beach_rock2.png", 41.25f, 40, 0.8f)}},
        {8, 3, 1, k4x3, 2, -1, {rock("Umbrella1.png", 31), rock("Umbrella2.png", 34), rock("Umbrella3.png", 37)}},
        {8, 3, 2, k4x3, 2, -1, {rock("Umbrella4.png", 31), rock("Umbrella5.png", 34), rock("Umbrella6.png", 37)}},
    };
}

// Walks the world's body list for the one whose user data holds this sprite's address. Returns
// null if there is none, so callers check before use.
b2Body* bodyOf(b2World& world, const eng::Sprite* sprite) {
    for (b2Body* b = world.GetBodyList(); b; b = b->GetNext())
        if (b->GetUserData().pointer == reinterpret_cast<uintptr_t>(sprite)) return b;
    return nullptr;
}

// Keeps the logged order and drops lines with other tags. The log builds up, so tests that count
// lines clear it just before the call they watch.
std::vector<std::string> courseLines() {
    std::vector<std::string> lines;
    for (const eng::LogLine& line : eng::logLines())
        if (line.tag == "course") lines.push_back(line.text);
    return lines;
}

// A sprite without a texture yields a placeholder name, so the comparison fails with a readable
// message instead of dereferencing null.
std::string pictureOf(const eng::Sprite* sprite) {
    return sprite->getTexture() ? sprite->getTexture()->getName() : std::string("(none)");
}

// Names variant and set directly, which leaves the random draw and the stored alternation out of
// it. Each row gets its own fixture, so bodies and pending freezes from one row can't affect the
// next.
TEST(Obstacles, EveryVariantDropsItsBodiesAheadOfTheCarAndFreezesTheListedOnes) {
    for (const VariantCase& c : variantCases()) {
        SCOPED_TRACE(testing::Message() << "theme " << c.theme << " variant " << c.variant << " set " << c.set << " "
                                        << c.size.width);
        CourseFixture f(c.size, c.theme);
        f.run();
        // A car away from the origin shows that offsets are added to its position. The bodies'
        // expected height of 12.5 m equals the 400 points passed below divided by 32, not the
        // car's y of 3.
        const b2Vec2 car(100, 3);
        std::vector<eng::Sprite*> list;
        f.course->initObstaclesVariant(&f.world, car, eng::Vec2(5000, 400), list, c.variant, c.set);
        // Stops the test on a mismatch, because the loop below indexes both lists by the same i.
        ASSERT_EQ(list.size(), c.bodies.size());

        std::vector<b2Body*> bodies;
        const float s = f.course->getLayoutScaleMin();
        for (std::size_t i = 0; i < list.size(); ++i) {
            const BodyCase& want = c.bodies[i];
            SCOPED_TRACE(i);
            EXPECT_EQ(pictureOf(list[i]), want.picture);
            EXPECT_EQ(list[i]->getScale(), s);
            EXPECT_EQ(list[i]->getTag(), 1);
            EXPECT_EQ(list[i]->getParent(), f.course.get());
            // Sprites are reachable through one of two sets of slots, depending on the variant.
            // For theme 8 variant 2, which starts at 1, the four balls are expected in ball slots
            // 1 to 4.
            if (c.firstBallSlot < 0) {
                EXPECT_EQ(f.course->getObstacleSprite(int(i)), list[i]);
            } else {
                EXPECT_EQ(f.course->getBallSprite(c.firstBallSlot + int(i)), list[i]);
            }

            b2Body* body = bodyOf(f.world, list[i]);
            ASSERT_NE(body, nullptr);
            bodies.push_back(body);
            if (c.firstBallSlot >= 0) {
                // The body getter has to use the same slot as the sprite getter, so that slot's
                // sprite and body belong together.
                EXPECT_EQ(f.course->getBallBody(c.firstBallSlot + int(i)), body);
            }
            EXPECT_EQ(body->GetType(), b2_dynamicBody);
            // The x is a sum and gets a few units of float rounding; the height is compared
            // exactly.
            EXPECT_FLOAT_EQ(body->GetPosition().x, 100 + want.offset);
            EXPECT_EQ(body->GetPosition().y, 12.5f);
            EXPECT_EQ(body->GetAngle(), 0.0f);
            b2Fixture* fx = body->GetFixtureList();
            ASSERT_NE(fx, nullptr);
            // Each obstacle has a single fixture, so the material and shape checks below cover the
            // whole body.
            EXPECT_EQ(fx->GetNext(), nullptr);
            EXPECT_FLOAT_EQ(fx->GetDensity(), want.density);
            EXPECT_FLOAT_EQ(fx->GetFriction(), want.friction);
            EXPECT_FLOAT_EQ(fx->GetRestitution(), want.restitution);
            if (want.radius > 0) {
                ASSERT_EQ(fx->GetType(), b2Shape::e_circle);
                // The circle's radius follows the same layout scale as the sprite, keeping picture
                // and collision shape the same size.
                EXPECT_EQ(fx->GetShape()->m_radius, eng::toMetres(s * want.radius));
            } else {
                ASSERT_EQ(fx->GetType(), b2Shape::e_polygon);
                // Eight is Box2D's default limit on polygon vertices.
                EXPECT_LE(static_cast<const b2PolygonShape*>(fx->GetShape())->m_count, 8);
            }
        }
        // Ball slots outside the variant's range have to stay empty. For theme 8 variant 2 these
        // are slot 0 and those from 5 up.
        if (c.firstBallSlot >= 0) {
            for (int slot = 0; slot < TerrainLayer::kBallSlots; ++slot) {
                if (slot < c.firstBallSlot || slot >= c.firstBallSlot + int(list.size())) {
                    EXPECT_EQ(f.course->getBallSprite(slot), nullptr) << slot;
                }
            }
        }

        // Brackets the freeze by 0.05 s on either side: a delay of 2 s is sampled at 1.95 s, with
        // the bodies still dynamic, and at 2.05 s, when the listed ones have turned static.
        // Without a freeze the samples fall at 2.5 and 2.6 s.
        const float before = c.freezeDelay > 0 ? c.freezeDelay - 0.05f : 2.5f;
        f.scope.platform().advance(before);
        for (b2Body* body : bodies) EXPECT_EQ(body->GetType(), b2_dynamicBody);
        f.scope.platform().advance(0.1);
        for (std::size_t i = 0; i < bodies.size(); ++i)
            EXPECT_EQ(bodies[i]->GetType(), c.bodies[i].freezes ? b2_staticBody : b2_dynamicBody) << i;
    }
}

TEST(Obstacles, AnimatedBeachRockAlternatesItsTwoPictures) {
    CourseFixture f(k4x3, 8);
    f.run();
    std::vector<eng::Sprite*> list;
    f.course->initObstaclesVariant(&f.world, kCarAtOrigin, eng::Vec2(0, 400), list, 1, 1);
    ASSERT_EQ(list.size(), 3u);
    // The second entry is the animated rock. Its neighbour at index 0 is checked at the end to
    // show that the animation leaves other sprites alone.
    eng::Sprite* rock = list[1];
    // Half of a 0.3 s picture, so readings fall mid-picture at 0.15, 0.45, 0.75 and 1.05 s. The
    // rock spawns with beach_rock4_1 and already shows beach_rock4_2 at the first reading.
    f.scope.platform().advance(0.15);
    for (const char* picture : {"beach_rock4_2.png", "beach_rock4_1.png", "beach_rock4_2.png", "beach_rock4_1.png"}) {
        EXPECT_EQ(pictureOf(rock), picture);
        f.scope.platform().advance(0.3);
    }
    EXPECT_EQ(pictureOf(list[0]), "beach_rock3.png");
}

// Covers the themes that make one random draw. Themes 2 and 3 take turns through a stored value
// and theme 8 draws twice, so they have tests of their own. Variants count from 1, hence the
// variant - 1 when indexing.
TEST(Obstacles, RandomThemesLogAndSpawnTheirDrawnVariant) {
    const struct {
        int theme;
        std::vector<std::size_t> bodiesPerVariant;
    } cases[] = {
        {1, {1, 1, 1}}, {4, {1, 1, 3}}, {5, {2, 2, 4}}, {6, {3, 3}}, {7, {1, 1, 2, 6}},
    };
    for (const auto& c : cases) {
        std::vector<bool> seen(c.bodiesPerVariant.size(), false);
        for (std::uint64_t seed = 1; seed <= 24; ++seed) {
            SCOPED_TRACE(testing::Message() << "theme " << c.theme << " seed " << seed);
            CourseFixture f(k4x3, c.theme);
            // Peeks at the variant this seed gives, then seeds again so that initObstacles draws
            // the same one. The fixture is built first, so nothing it does can come between
            // seeding and drawing.
            eng::randomSeed(seed);
            const int variant = eng::randomInt(1, int(c.bodiesPerVariant.size()));
            eng::randomSeed(seed);
            eng::clearLogLines();
            std::vector<eng::Sprite*> list;
            f.course->initObstacles(&f.world, kCarAtOrigin, eng::Vec2(0, 400), list);
            EXPECT_EQ(list.size(), c.bodiesPerVariant[variant - 1]);
            const std::vector<std::string> lines = courseLines();
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0], "ran = " + std::to_string(variant));
            seen[variant - 1] = true;
        }
        // The 24 seeds have to reach every variant of the theme, or a body count in the table
        // would go unchecked.
        for (std::size_t v = 0; v < seen.size(); ++v) EXPECT_TRUE(seen[v]) << "theme " << c.theme << " variant " << v + 1;
    }
}

// The second draw, for the umbrella set, takes place even for variants that don't use it. Making
// it conditional would shift every later random number in the race.
TEST(Obstacles, BeachDrawsTwiceEveryTimeAndLogsNothing) {
    // Indexed by set number, 1 or 2; entry 0 is unused.
    bool sets[3] = {};
    for (std::uint64_t seed = 1; seed <= 16; ++seed) {
        SCOPED_TRACE(seed);
        CourseFixture f(k4x3, 8);
        eng::randomSeed(seed);
        const int variant = eng::randomInt(1, 3);
        const int set = eng::randomInt(1, 2);
        // The third number of the sequence serves as a marker. If initObstacles makes exactly two
        // draws, the next draw after it gives this value, and the wide range makes a chance match
        // unlikely.
        const int after = eng::randomInt(1, 1000000);
        eng::randomSeed(seed);
        eng::clearLogLines();
        std::vector<eng::Sprite*> list;
        f.course->initObstacles(&f.world, kCarAtOrigin, eng::Vec2(0, 400), list);
        // Has to be the first draw after initObstacles, since another in between would move the
        // sequence on.
        EXPECT_EQ(eng::randomInt(1, 1000000), after);
        EXPECT_TRUE(courseLines().empty());
        ASSERT_EQ(list.size(), variant == 2 ? 4u : 3u);
        if (variant == 3) {
            EXPECT_EQ(pictureOf(list[0]), set == 1 ? "Umbrella1.png" : "Umbrella4.png");
            sets[set] = true;
        }
        if (variant == 1) {
            EXPECT_EQ(pictureOf(list[0]), "beach_rock3.png");
        }
        if (variant == 2) {
            EXPECT_EQ(pictureOf(list[0]), "beach_rock1.png");
        }
    }
    EXPECT_TRUE(sets[1] && sets[2]);
}

TEST(Obstacles, ThemesOutsideTheRangeSpawnNothing) {
    for (int theme : {0, 9, -1}) {
        CourseFixture f(k4x3, theme);
        // Counted after the fixture is built, because its world already holds a body, the ground.
        const int bodiesBefore = f.world.GetBodyCount();
        std::vector<eng::Sprite*> list;
        f.course->initObstacles(&f.world, kCarAtOrigin, eng::Vec2(0, 400), list);
        EXPECT_TRUE(list.empty());
        EXPECT_EQ(f.world.GetBodyCount(), bodiesBefore);
        EXPECT_FALSE(eng::logContains("course", "ran ="));
    }
}

// A zero screen size gives a layout scale of zero, at which no outline can be built, circles
// included. Coins, colliders and each variant then have to add no bodies and leave the obstacle
// list empty instead of handing Box2D a degenerate shape.
TEST(Obstacles, ACollapsedScreenBuildsAnEmptyCourseWithoutAborting) {
    CourseFixture f(eng::Size(0, 0), 1);
    std::vector<eng::Sprite*> coins;
    f.course->generateItems(coins);
    f.course->putColliders(&f.world);
    EXPECT_EQ(f.course->getFixtureCollider(), nullptr);
    for (const VariantCase& c : variantCases()) {
        // The theme is switched through the global while the same course is reused for all rows.
        selectedTheme = c.theme;
        std::vector<eng::Sprite*> list;
        f.course->initObstaclesVariant(&f.world, kCarAtOrigin, eng::Vec2(0, 400), list, c.variant, c.set);
        EXPECT_TRUE(list.empty()) << c.theme << " " << c.variant;
    }
    EXPECT_EQ(f.world.GetBodyCount(), 1);  // the ground body alone
    // Runs a few frames as well, so the regular updates also meet a course without colliders or
    // obstacles.
    f.run();
    f.scope.frames(3);
}

// Themes 2 and 3 share the key Seq_Obstacle_Theme2. An absent key or 0 leads to variant 1 and
// stores 1; a stored 1 leads to variant 2 and stores 0. City taking variant 1 therefore makes
// desert start with variant 2.
TEST(Obstacles, CityAndDesertShareOneStoredAlternation) {
    // One scope spans all the spawns, so the stored value carries over from each row to the next.
    testsupport::EngineScope scope;
    // Declared outside the loop so that the world outlives each course created in it.
    b2World world(b2Vec2(0, -8));
    // The order of rows matters, since each starts from the storedAfter of the row above: 1, 0, 1,
    // 0, 1.
    const struct {
        int theme;
        int variant;
        const char* firstPicture;
        std::size_t count;
        int storedAfter;
    } spawns[] = {
        {2, 1, "city_rock1.png", 2, 1},   // absent key: variant 1
        {3, 2, "desert_rock4.png", 2, 0},
        {3, 1, "desert_rock1.png", 3, 1},
        {2, 2, "city_rock2.png", 1, 0},
        {2, 1, "city_rock1.png", 2, 1},
    };
    for (const auto& spawn : spawns) {
        SCOPED_TRACE(testing::Message() << "theme " << spawn.theme << " variant " << spawn.variant);
        selectedTheme = spawn.theme;
        eng::RefPtr<TerrainLayer> course = TerrainLayer::create();  // a new race each time
        course->initWorld(&world);
        eng::clearLogLines();
        std::vector<eng::Sprite*> list;
        course->initObstacles(&world, kCarAtOrigin, eng::Vec2(0, 400), list);
        ASSERT_EQ(list.size(), spawn.count);
        EXPECT_EQ(pictureOf(list[0]), spawn.firstPicture);
        EXPECT_TRUE(eng::logContains("course", "ran = " + std::to_string(spawn.variant)));
        EXPECT_EQ(eng::UserDefault::getInstance()->getIntegerForKey("Seq_Obstacle_Theme2"), spawn.storedAfter);
    }
}

TEST(Obstacles, AlternationSurvivesARestartOfTheGame) {
    // A writable array, because mkdtemp replaces the X characters in place with the name it
    // creates.
    char folder[] = "/tmp/course-store-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    testsupport::EngineScope scope;
    b2World world(b2Vec2(0, -8));
    selectedTheme = 3;
    eng::UserDefault::getInstance()->openAt(folder);
    {
        // This inner block lets go of the first course before the store is reopened, so the second
        // half depends on the saved value alone.
        eng::RefPtr<TerrainLayer> course = TerrainLayer::create();
        course->initWorld(&world);
        std::vector<eng::Sprite*> list;
        course->initObstacles(&world, kCarAtOrigin, eng::Vec2(0, 400), list);
        EXPECT_EQ(list.size(), 3u);  // variant 1
    }
    eng::UserDefault::getInstance()->openAt(folder);  // the next run reads the file afresh
    // The 1 written by variant 1 came back from disk, so the next desert course has to take
    // variant 2, with two bodies instead of three.
    EXPECT_EQ(stored::Seq_Obstacle_Theme2.get(), 1);
    eng::RefPtr<TerrainLayer> course = TerrainLayer::create();
    course->initWorld(&world);
    std::vector<eng::Sprite*> list;
    course->initObstacles(&world, kCarAtOrigin, eng::Vec2(0, 400), list);
    EXPECT_EQ(list.size(), 2u);  // variant 2
    // The store is reset before its folder is deleted.
    eng::UserDefault::getInstance()->resetInMemory();
    std::filesystem::remove_all(folder);
}

}  // namespace
