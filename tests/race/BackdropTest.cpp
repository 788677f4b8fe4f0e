// The race backdrop: each theme's composition and first positions, the per-frame motion and the
// recycling of pairs and rings, on a 4:3 screen and on a wider one.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "EngineScope.h"
#include "race/Backdrop.h"

using Group = Backdrop::Group;

namespace {

constexpr MoveState kForward = MoveState::Forward;
constexpr MoveState kBackward = MoveState::Backward;

/// A backdrop built on a running race-sized layer.
class Scenery {
public:
    // The scales are relative to the 1024x768 design: 1280x720 gives h = 1.25 and v = 0.9375. The
    // layer is put into the running scene before the backdrop is built on it.
    Scenery(int theme, eng::Size size) : scope(size), w(size.width), h(size.width / 1024.0f), v(size.height / 768.0f) {
        layer = eng::Layer::create();
        scope.runNode(layer);
        backdrop.build(layer, theme, size);
    }
    // The velocity's sign has to agree with the state, positive for Forward and negative for
    // Backward, or the steps move nothing.
    void steps(int frames, MoveState state, float velocityX) {
        for (int i = 0; i < frames; ++i) backdrop.step(state, velocityX);
    }
    // Gives screen points, not design units. The index is the member's fixed place in its group,
    // so B1 is index 0 even after it has been recycled to the right.
    float x(Group g, int i) const { return backdrop.members(g)[std::size_t(i)]->getPositionX(); }
    // A snapshot of copied positions from back to front, so two calls can be compared entry by
    // entry after the sprites have moved.
    std::vector<eng::Vec2> all() const {
        std::vector<eng::Vec2> out;
        for (const auto* s : backdrop.drawingOrder()) out.push_back(s->getPosition());
        return out;
    }

    // Declared first, so the engine is up before the backdrop is made and goes down after it.
    testsupport::EngineScope scope;
    eng::Layer* layer = nullptr;
    Backdrop backdrop;
    const float w, h, v;
};

// A sprite that belongs to no group yields a question mark, which makes the comparison with the
// expected order fail.
char letter(const Backdrop& b, const eng::Sprite* s) {
    const std::pair<Group, char> names[] = {{Group::Sky, 'K'},    {Group::Background, 'B'}, {Group::Patch, 'P'},
                                            {Group::Candy, 'C'},  {Group::Far, 'F'},        {Group::Props, 'S'}};
    for (auto [g, c] : names)
        if (std::count(b.members(g).begin(), b.members(g).end(), s)) return c;
    return '?';
}

std::string picture(const eng::Sprite* s) { return s->getTexture() ? s->getTexture()->getName() : "<none>"; }

// The first screen has both scales at 1, so design units equal points there; the second has
// unequal scales and shows which of them each position and size uses.
const eng::Size kScreens[] = {{1024.0f, 768.0f}, {1280.0f, 720.0f}};

}  // namespace

TEST(Backdrop, EachThemeBuildsItsGroupsInItsDrawingOrderAtTheirFirstPositions) {
    struct Point { float x, y; };
    struct Case {
        int theme;
        // Pair groups appear as two letters whatever the screen's width, while F and S are written
        // once per sprite and so also fix the size of the rings.
        const char* order;  // one letter a sprite, back to front
        const char* sky;
        const char* background1;
        const char* background2;
        const char* patch;
        const char* far1;
        const char* props1;
        bool farIsClouds;
        float backgroundY, patchY, candyY;
        Point s1, sLast, f1, f2, fLast;  // design units (x times scaleX, y times scaleY)
    };
    const Case cases[] = {
        {1, "KPPFFFFBBSSSSSSS", "jungle_sky.png", "jungle_bg.png", "jungle_bg.png", "patch_jungle.png", "cloud1.png",
         "jungle_scene1.png", true, 475, 70, 0, {512, 384}, {3944, 350}, {512, 690}, {1536, 650}, {3584, 725}},
        {2, "KBBSSSPPFFFF", "city_sky.png", "city_bg.png", "city_bg.png", "patch_city.png", "city_cloud1.png",
         "city_scene1.png", true, 475, 150, 0, {512, 480}, {2010, 470}, {512, 690}, {1536, 600}, {3584, 600}},
        {3, "KPPFFFFBBSSSSSSS", "desert_sky.png", "desert_bg.png", "desert_bg.png", "patch_desert.png",
         "desert_hill_1.png", "desert_scene1.png", false, 285, 100, 0, {512, 300}, {1966, 375}, {512, 540},
         {1536, 550}, {3584, 590}},
        {4, "KFFFFBBSSSSSSPP", "hill_sky.png", "hill_bg.png", "hill_bg.png", "patch_hill.png", "hill_1.png",
         "hill_scene1.png", false, 485, 30, 0, {512, 290}, {2769, 250}, {100, 636}, {200, 636}, {1324, 636}},
        {5, "KFFFFFFBBSSSSSSSPP", "mountain_sky.png", "mountain_bg.png", "mountain_bg.png", "mountain_bg.png",
         "mountain_hill_1.png", "mountain_scene1.png", false, 300, 100, 0, {512, 260}, {4439, 205}, {512, 565},
         {1190, 580}, {2240, 505}},
        {6, "KFFFFBBSSSSSSSCCPP", "candy_sky.png", "candy_hill_1.png", "candy_hill_2.png", "patch_candyland.png",
         "candy_cloud1.png", "candy_scene1.png", true, 490, -50, 300, {512, 400}, {2937, 380}, {512, 650},
         {1024, 650}, {2048, 650}},
        {7, "KFFFFBBSSSSSSSPP", "ice_sky.png", "ice_bg.png", "ice_bg.png", "patch-snow.png", "cloud1.png",
         "ice_scene1.png", true, 468, 100, 0, {512, 215}, {2033, 215}, {512, 636}, {1536, 656}, {3584, 656}},
        {8, "KFFFFPPBBSSSSSSS", "beach_sky.png", "beach_bg.png", "beach_bg.png", "patch_beach.png", "cloud1.png",
         "beach_scene1.png", true, 330, 70, 0, {512, 400}, {4392, 400}, {512, 636}, {1536, 656}, {3584, 656}},
    };
    for (const auto& size : kScreens) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "theme " << c.theme << " on " << size.width << "x" << size.height);
            Scenery run(c.theme, size);
            const Backdrop& b = run.backdrop;
            // Uniformly scaled pictures take the smaller scale, 0.9375 on the wide screen, so they
            // keep their proportions.
            const float h = run.h, v = run.v, W = run.w, scaleMin = std::min(h, v);
            auto expectAt = [&](const eng::Sprite* s, float x, float y) {
                EXPECT_NEAR(s->getPositionX(), x, 1e-3f);
                EXPECT_NEAR(s->getPositionY(), y, 1e-3f);
            };
            auto expectScale = [](const eng::Sprite* s, float sx, float sy) {
                EXPECT_FLOAT_EQ(s->getScaleX(), sx);
                EXPECT_FLOAT_EQ(s->getScaleY(), sy);
            };

            std::string order;
            // A pair group's members follow one another; a wide screen has more than two of them.
            for (const auto* s : b.drawingOrder()) {
                const char l = letter(b, s);
                const bool pair = l == 'B' || l == 'P' || l == 'C';
                // A third or later letter of a pair group is dropped when the last two are already
                // the same: BBBB on the wide screen is recorded as BB.
                if (!(pair && order.size() >= 2 && order.back() == l && order[order.size() - 2] == l)) order += l;
            }
            EXPECT_EQ(order, c.order);
            ASSERT_EQ(run.layer->getChildren().size(), b.drawingOrder().size());
            // The layer must hold the same sprites in the same sequence and nothing else, as the
            // children's order decides what covers what.
            for (std::size_t i = 0; i < b.drawingOrder().size(); ++i)
                EXPECT_EQ(run.layer->getChildren()[i], b.drawingOrder()[i]) << "child " << i;
            // The limit applies to the 4:3 screen only. The largest themes have 18 sprites there,
            // but the candy theme grows to 24 on the wide screen with two more in each of its
            // three pair groups.
            if (h == v) {
                EXPECT_LE(b.drawingOrder().size(), 21u);
            }

            // The sky covers the screen unstretched, its top at the screen's top.
            const auto* sky = b.members(Group::Sky)[0];
            EXPECT_EQ(picture(sky), c.sky);
            // The larger scale leaves no uncovered strip. On 1280x720 it is 1.25, so the centre
            // lies at 720 - 480 = 240 and the top edge at 240 + 480 = 720, the overhang going
            // below the screen.
            const float cover = std::max(h, v);
            expectAt(sky, W / 2, 768 * v - 384 * cover);
            expectScale(sky, cover, cover);
            // Layers scaled by scaleY, laid edge to edge from the left edge (all 1024 wide).
            const float tile = 1024 * v;

            const auto& bg = b.members(Group::Background);
            const auto& patch = b.members(Group::Patch);
            ASSERT_EQ(bg.size(), patch.size());
            // A tile is 960 points wide on 1280x720. With two, just 960 would remain once the left
            // one had almost left the screen, too little for 1280. On 4:3 a tile is as wide as the
            // screen, so two are enough.
            ASSERT_EQ(bg.size(), h == v ? 2u : 4u) << "on the wide screen two more cover the width";
            for (std::size_t i = 0; i < bg.size(); ++i) {
                // Pictures alternate along the row, which matters for the candy theme with its two
                // different hills. Centres on the wide screen are 480, 1440, 2400 and 3360.
                EXPECT_EQ(picture(bg[i]), i % 2 ? c.background2 : c.background1);
                EXPECT_EQ(picture(patch[i]), c.patch);
                expectAt(bg[i], tile / 2 + float(i) * tile, c.backgroundY * v);
                expectAt(patch[i], tile / 2 + float(i) * tile, c.patchY * v);
                expectScale(bg[i], v, v);
                expectScale(patch[i], v, v);
            }
            // The mountain theme still builds and places its patches, but hides them.
            for (const auto* s : patch) EXPECT_EQ(s->isVisible(), c.theme != 5);

            const auto& candy = b.members(Group::Candy);
            ASSERT_EQ(candy.size(), c.theme == 6 ? bg.size() : 0u);
            if (!candy.empty()) {
                EXPECT_EQ(picture(candy[0]), "candy_bg.png");
                expectAt(candy[0], tile / 2, c.candyY * v);
                expectAt(candy[1], tile / 2 + tile, c.candyY * v);
                expectScale(candy[1], v, v);
            }

            const auto& far = b.members(Group::Far);
            const auto& props = b.members(Group::Props);
            EXPECT_EQ(picture(far[0]), c.far1);
            EXPECT_EQ(picture(props[0]), c.props1);
            // The last picture's name comes from the first by replacing its digit with the group's
            // size: seven jungle props end with jungle_scene7.png. This holds because the pictures
            // are numbered from 1 without gaps.
            EXPECT_EQ(picture(props.back()),
                      std::string(c.props1).replace(std::string(c.props1).find('1'), 1, std::to_string(props.size())));
            expectAt(props[0], c.s1.x * h, c.s1.y * v);
            expectAt(props.back(), c.sLast.x * h, c.sLast.y * v);
            // The desert's screen-wide hills join edge to edge, so their gaps go with their scale.
            const float farStep = c.theme == 3 ? v : h;
            expectAt(far[0], c.f1.x * farStep, c.f1.y * v);
            expectAt(far[1], c.f2.x * farStep, c.f2.y * v);
            expectAt(far.back(), c.fLast.x * farStep, c.fLast.y * v);
            for (const auto* s : props) expectScale(s, scaleMin, scaleMin);
            for (const auto* s : far) expectScale(s, c.farIsClouds ? scaleMin : v, c.farIsClouds ? scaleMin : v);
        }
    }
}

TEST(Backdrop, AThemeOutsideOneToEightShowsTheJungle) {
    // The values just below and just above the valid range, and a negative one.
    for (int theme : {0, 9, -3}) {
        Scenery run(theme, kScreens[0]);
        EXPECT_EQ(run.backdrop.theme(), 1) << theme;
        EXPECT_EQ(picture(run.backdrop.members(Group::Sky)[0]), "jungle_sky.png") << theme;
        EXPECT_EQ(run.backdrop.members(Group::Props).size(), 7u) << theme;
    }
}

TEST(Backdrop, DrivingForwardSlidesEachGroupByItsFixedAmountAFrame) {
    // Indexed by theme minus one; the city's background is the one slower than the rest.
    const float backgroundSpeed[] = {1.5f, 1.0f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f};
    // Short enough that no sprite reaches its wrap point: at most 90 points are covered, so every
    // difference is pure sliding.
    const int frames = 60;
    for (int theme = 1; theme <= 8; ++theme) {
        SCOPED_TRACE(theme);
        Scenery run(theme, kScreens[1]);
        const auto start = [&] {
            std::vector<std::vector<eng::Vec2>> p;
            for (Group g : {Group::Background, Group::Patch, Group::Candy, Group::Far, Group::Props, Group::Sky})
                p.push_back(run.backdrop.positions(g));
            return p;
        }();
        // Neither the velocity of 3 nor the wide screen's scale changes the amounts: 60 frames at
        // 1.5 give 90 points. The velocity counts only through its sign.
        run.steps(frames, kForward, 3.0f);
        // Listed in the same group order as the two loops around it; gi ties them together, so all
        // three have to change together.
        const float expected[] = {backgroundSpeed[theme - 1], 1.0f, 1.5f, 1.5f, 1.5f, 0.0f};
        int gi = 0;
        for (Group g : {Group::Background, Group::Patch, Group::Candy, Group::Far, Group::Props, Group::Sky}) {
            const auto now = run.backdrop.positions(g);
            for (std::size_t i = 0; i < now.size(); ++i) {
                EXPECT_NEAR(start[gi][i].x - now[i].x, expected[gi] * frames, 1e-3f) << "group " << gi << " #" << i;
                EXPECT_FLOAT_EQ(start[gi][i].y, now[i].y);
            }
            ++gi;
        }
    }
}

TEST(Backdrop, BackingUpMovesEveryGroupOneAndAHalfUntilItsPairIsBackInTheMiddle) {
    // The candy theme is used because it is the one that has members in every group.
    Scenery run(6, kScreens[0]);
    const auto atStart = run.all();
    run.steps(30, kBackward, -2.0f);
    EXPECT_EQ(run.all(), atStart) << "at the start B1 and P1 are already in the middle";

    run.steps(100, kForward, 2.0f);  // background, props, far and candy 150 left; patches 100
    const float b1 = run.x(Group::Background, 0), p1 = run.x(Group::Patch, 0), s1 = run.x(Group::Props, 0);
    const float f1 = run.x(Group::Far, 0), c1 = run.x(Group::Candy, 0);
    // The patches go back 1.5 a frame although they go forward by 1.0, so driving forward and back
    // does not return them to exactly where they were.
    run.backdrop.step(kBackward, -2.0f);
    EXPECT_FLOAT_EQ(run.x(Group::Background, 0), b1 + 1.5f);
    EXPECT_FLOAT_EQ(run.x(Group::Patch, 0), p1 + 1.5f);
    EXPECT_FLOAT_EQ(run.x(Group::Props, 0), s1 + 1.5f);
    EXPECT_FLOAT_EQ(run.x(Group::Far, 0), f1 + 1.5f);
    EXPECT_FLOAT_EQ(run.x(Group::Candy, 0), c1 + 1.5f) << "the candy pair moves once, like every group";

    // 300 frames could cover 450 points, three times the 150 driven, so the groups must stop by
    // themselves and not because the frames ran out.
    run.steps(300, kBackward, -2.0f);
    EXPECT_FLOAT_EQ(run.x(Group::Background, 0), 512.0f);
    EXPECT_FLOAT_EQ(run.x(Group::Props, 0), 512.0f);
    EXPECT_FLOAT_EQ(run.x(Group::Candy, 0), 512.0f);
    // Patches moved 100 forward and stop on the first 1.5 step that reaches the middle.
    EXPECT_FLOAT_EQ(run.x(Group::Patch, 0), 512.5f);
}

TEST(Backdrop, BackingUpStillMovesWhenTheSecondMemberOfThePairIsOnTheLeft) {
    Scenery run(1, kScreens[0]);
    // After 1200 points B2 is at 1536 - 1200 = 336, and B1, recycled behind it, is at 1360.
    // Looking at B1 alone would wrongly find the pair already past the middle.
    run.steps(800, kForward, 1.0f);  // B1 (1.5 a frame) has gone round once; B2 is the left member
    ASSERT_GT(run.x(Group::Background, 0), 512.0f);
    ASSERT_LT(run.x(Group::Background, 1), 512.0f);
    const float b2 = run.x(Group::Background, 1), s2 = run.x(Group::Props, 1);
    run.backdrop.step(kBackward, -1.0f);
    EXPECT_FLOAT_EQ(run.x(Group::Background, 1), b2 + 1.5f);
    EXPECT_FLOAT_EQ(run.x(Group::Props, 1), s2 + 1.5f);
    // B2 needs 118 steps from 336 to reach 513, so 400 are ample. The upper bound allows less than
    // one step of overshoot.
    run.steps(400, kBackward, -1.0f);
    const float stopped = run.x(Group::Background, 1);
    EXPECT_GE(stopped, 512.0f);
    EXPECT_LT(stopped, 512.0f + 1.5f);
}

TEST(Backdrop, NothingMovesWhenBlockedOrWhenTheVelocityOpposesTheButton) {
    using M = MoveState;
    struct Case { MoveState state; float vx; };
    // Zero velocity is included in both directions: Forward needs a strictly positive one and
    // Backward a strictly negative one.
    const Case cases[] = {{M::Blocked, 2.0f}, {M::Blocked, -2.0f}, {M::NotDriven, 2.0f}, {M::Forward, -0.5f}, {M::Forward, 0.0f}, {M::Backward, 0.5f}, {M::Backward, 0.0f}};
    for (const auto& c : cases) {
        Scenery run(1, kScreens[1]);
        // At the first positions backing up is stopped anyway, so without this run the Backward
        // rows would pass for the wrong reason.
        run.steps(100, kForward, 1.0f);  // so that backing up could move things
        const auto before = run.all();
        run.steps(50, c.state, c.vx);
        EXPECT_EQ(run.all(), before) << "moveState " << int(c.state) << " vx " << c.vx;
    }
}

TEST(Backdrop, PairsStayEdgeToEdgeAndCoverTheScreenWithTheSameSprites) {
    for (int theme = 1; theme <= 8; ++theme) {
        Scenery run(theme, kScreens[1]);
        const float tile = 1024 * run.v;
        const auto sprites = run.backdrop.drawingOrder();
        const std::size_t children = run.layer->getChildrenCount();
        for (int frame = 0; frame < 6000; ++frame) {
            // Each 1000 frames hold 900 forward and 100 back. At 1.5 a frame that is a net 1200
            // points, or 7200 over the run, so tiles of 960 are recycled several times and
            // direction changes fall at varying offsets.
            run.backdrop.step(frame % 1000 < 900 ? kForward : kBackward, frame % 1000 < 900 ? 1.0f : -1.0f);
            for (Group g : {Group::Background, Group::Patch, Group::Candy}) {
                const auto& pair = run.backdrop.members(g);
                if (pair.empty()) continue;
                std::vector<float> xs;
                for (const auto* s : pair) xs.push_back(s->getPositionX());
                // Recycling changes which member is leftmost, so neighbours are found by position
                // and not by index.
                std::sort(xs.begin(), xs.end());
                for (std::size_t i = 1; i < xs.size(); ++i)
                    ASSERT_NEAR(xs[i] - xs[i - 1], tile, 0.05f) << "theme " << theme << " frame " << frame;
                // Together these bounds keep the row over the screen: a tile whose right edge
                // reaches x = 0 must already have moved, backing up may bare at most one 1.5-point
                // step at the left, and the right end has to reach the screen's edge.
                ASSERT_GT(xs.front(), -tile / 2) << "theme " << theme << " frame " << frame;
                ASSERT_LE(xs.front(), tile / 2 + 1.5f) << "theme " << theme << " frame " << frame;
                ASSERT_GE(xs.back() + tile / 2, run.w) << "theme " << theme << " frame " << frame;
            }
        }
        // Recycling moves the existing sprites; it neither creates new ones nor changes their
        // depth.
        EXPECT_EQ(run.backdrop.drawingOrder(), sprites);
        EXPECT_EQ(run.layer->getChildrenCount(), children);
    }
}

TEST(Backdrop, ARingMemberPastTheLeftEdgeReentersAfterItsPredecessorOnTheSameFrame) {
    struct Case {
        int theme;
        Group group;
        // These are the distances at re-entry, which may differ from the first layout: the hill
        // theme's far members start 100 apart but re-enter 1024 after their predecessor. For the
        // jungle props the sums agree: 512 plus the last six gaps is 3944, the last prop's first
        // position.
        std::vector<float> gaps;    // member 1 after the last, member i after member i − 1 (design units)
        // The heights are not tied to a member: a returning sprite may take any from the list.
        std::vector<float> heights; // allowed re-entry heights (design units); empty: keeps its own
    };
    const Case cases[] = {
        {1, Group::Props, {718, 606, 542, 547, 518, 605, 614}, {}},
        {2, Group::Props, {701, 700, 798}, {}},
        {1, Group::Far, {1024, 1024, 1024, 1024}, {}},
        {4, Group::Far, {1024, 1024, 1024, 1024}, {}},
        {5, Group::Far, {683, 700, 316, 284, 180, 173}, {565, 580, 565, 555, 530, 505}},
        {6, Group::Far, {683, 700, 316, 284}, {650, 650, 675, 650}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "theme " << c.theme << " group " << int(c.group));
        Scenery run(c.theme, kScreens[1]);
        const auto& ring = run.backdrop.members(c.group);
        ASSERT_EQ(ring.size(), c.gaps.size());
        const std::size_t n = ring.size();
        int reentries = 0;
        std::vector<float> seenHeights;
        // 12000 points of travel, enough for each listed ring to go round at least twice, as the
        // count below demands.
        for (int frame = 0; frame < 8000; ++frame) {
            const auto before = run.backdrop.positions(c.group);
            run.backdrop.step(kForward, 1.0f);
            for (std::size_t i = 0; i < n; ++i) {
                // Where the member would be without wrapping. At -640 or further left on the wide
                // screen it has to re-enter in this very frame.
                const float moved = before[i].x - 1.5f;
                const float now = ring[i]->getPositionX();
                if (moved > -run.w / 2) {
                    ASSERT_NEAR(now, moved, 1e-3f) << "frame " << frame << " #" << i;
                    ASSERT_FLOAT_EQ(ring[i]->getPositionY(), before[i].y);
                    continue;
                }
                ++reentries;
                // Read after the step, so the gap is measured from the predecessor's new position;
                // using the old one would be 1.5 off. For member 0 the modulo picks the last
                // member.
                const float previous = ring[(i + n - 1) % n]->getPositionX();
                ASSERT_NEAR(now, previous + c.gaps[i] * run.h, 1e-3f) << "frame " << frame << " #" << i;
                // Back to design units, to be comparable with the table.
                const float y = ring[i]->getPositionY() / run.v;
                if (c.heights.empty()) {
                    ASSERT_FLOAT_EQ(ring[i]->getPositionY(), before[i].y);
                } else {
                    ASSERT_TRUE(std::any_of(c.heights.begin(), c.heights.end(),
                                            [y](float hgt) { return std::fabs(hgt - y) < 1e-3f; }))
                        << y;
                    seenHeights.push_back(y);
                }
            }
        }
        EXPECT_GE(reentries, int(2 * n));
        if (!c.heights.empty()) {
            // std::unique removes adjacent duplicates only, so the heights are sorted first. More
            // than one distinct value must remain; the candy clouds have just two to offer, 650
            // and 675.
            std::sort(seenHeights.begin(), seenHeights.end());
            EXPECT_GT(std::unique(seenHeights.begin(), seenHeights.end()) - seenHeights.begin(), 1)
                << "re-entry heights vary within the band";
        }
    }
}

TEST(Backdrop, AJunglePropSlidesNinetyPointsASecondAndWrapsAtMinusHalfAScreen) {
    Scenery run(1, kScreens[0]);
    run.steps(60, kForward, 1.0f);
    EXPECT_FLOAT_EQ(run.x(Group::Props, 0), 512.0f - 90.0f);
    EXPECT_FLOAT_EQ(run.x(Group::Patch, 0), 512.0f - 60.0f);
    // S1 reaches −512 after 1024 / 1.5 frames: still there after frame 682, wrapped on frame 683.
    run.steps(622, kForward, 1.0f);
    EXPECT_FLOAT_EQ(run.x(Group::Props, 0), 512.0f - 682 * 1.5f);
    run.backdrop.step(kForward, 1.0f);
    EXPECT_FLOAT_EQ(run.x(Group::Props, 0), run.x(Group::Props, 6) + 718.0f);
}

TEST(Backdrop, TheSceneryGoesDownWithTheRoadWhenTheCameraRisesAndBackWhenItFalls) {
    Scenery s(5, eng::Size(1024, 768));  // the mountain's far layer re-enters at varied heights
    const auto before = s.all();
    const float sky = s.backdrop.members(Group::Sky)[0]->getPositionY();
    s.backdrop.follow(-120.0f);
    std::size_t k = 0;
    for (const auto* sprite : s.backdrop.drawingOrder()) {
        const bool far = std::find(s.backdrop.members(Group::Far).begin(), s.backdrop.members(Group::Far).end(), sprite) !=
                         s.backdrop.members(Group::Far).end();
        // The sky stays, the far layer takes half of the shift, and all else goes down with the
        // road in full, which gives the impression of depth.
        const float expected = sprite == s.backdrop.members(Group::Sky)[0] ? 0.0f : far ? -60.0f : -120.0f;
        EXPECT_FLOAT_EQ(sprite->getPositionY() - before[k].y, expected) << k;
        EXPECT_FLOAT_EQ(sprite->getPositionX(), before[k].x) << k;
        ++k;
    }
    EXPECT_FLOAT_EQ(s.backdrop.members(Group::Sky)[0]->getPositionY(), sky);

    // A far hill recycled while the road is low comes back at its height, shifted like the rest.
    s.steps(2000, kForward, 1.0f);
    for (const auto* hill : s.backdrop.members(Group::Far)) {
        // Undoes the far layer's half shift; a hill put back without the shift would end up 60 too
        // high here and match no listed height.
        const float base = hill->getPositionY() + 60.0f;
        const float heights[] = {565, 580, 565, 555, 530, 505};
        EXPECT_TRUE(std::any_of(std::begin(heights), std::end(heights), [&](float y) { return std::fabs(y - base) < 0.01f; }))
            << base;
    }
    // The argument is the total shift, not a change to the current one: 0 after -120 restores the
    // first state.
    s.backdrop.follow(0.0f);
    EXPECT_FLOAT_EQ(s.backdrop.roadShift(), 0.0f);
    // 505 is the lowest height in the list.
    for (const auto* hill : s.backdrop.members(Group::Far)) EXPECT_GE(hill->getPositionY(), 505.0f - 0.01f);
}
