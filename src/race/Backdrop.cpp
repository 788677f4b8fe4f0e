#include "race/Backdrop.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>

#include "core/CoverPicture.h"
#include "core/Layout.h"
#include "engine/base/Log.h"

namespace {

using Group = Backdrop::Group;

constexpr int kMaxRow = 7;
/// Forward speed of the patch pair, points a frame.
constexpr float kPatchForward = 1.0f;
/// Forward speed of the prop row, the far layer and the candy pair, points a frame.
constexpr float kLayerForward = 1.5f;
/// Backward speed of every group, points a frame.
constexpr float kBackward = 1.5f;
/// How much of the road's vertical shift the far layer follows (the rest follow all of it).
constexpr float kFarFollow = 0.5f;

float followShare(Group g) {
    switch (g) {
        case Group::Sky: return 0.0f;
        case Group::Far: return kFarFollow;
        default: return 1.0f;
    }
}

/// A row of numbered pictures: far layer or props. x values are design units times scaleX (a
/// screen width is 1024 of them), y values design units times scaleY.
struct Row {
    const char* pattern = nullptr;
    int count = 0;
    float firstX = 0.0f;
    /// Placement: member i sits this far right of member i − 1 (index 0 unused).
    float place[kMaxRow] = {};
    /// Recycling: member 0 re-enters this far right of the last member, member i of member i − 1.
    float ring[kMaxRow] = {};
    float y[kMaxRow] = {};
    /// Scaled by scaleMin (clouds, props) rather than scaleY (distant hills).
    bool uniformScale = true;
    /// Members a screen wide that join edge to edge: their gaps follow the pictures' own scale
    /// (scaleY) rather than scaleX, so on a screen of any shape they still join.
    bool joined = false;
    /// A recycled member re-enters at the next of the first-placement heights instead of its own.
    bool varyHeight = false;
};

/// A prop row: placement gaps are the recycling gaps of members 2 onward.
constexpr Row props(const char* pattern, int count, float firstGap, std::array<float, kMaxRow - 1> gaps,
                    std::array<float, kMaxRow> ys) {
    Row row;
    row.pattern = pattern;
    row.count = count;
    row.firstX = 512.0f;
    row.ring[0] = firstGap;
    for (int i = 1; i < count; ++i) row.place[i] = row.ring[i] = gaps[i - 1];
    for (int i = 0; i < count; ++i) row.y[i] = ys[i];
    return row;
}

constexpr std::array<float, kMaxRow> kScreenRing{1024, 1024, 1024, 1024, 1024, 1024, 1024};

/// A far layer.
constexpr Row far(const char* pattern, int count, bool clouds, float firstX, std::array<float, kMaxRow - 1> place,
                  std::array<float, kMaxRow> ys, std::array<float, kMaxRow> ring = kScreenRing,
                  bool varyHeight = false, bool joined = false) {
    Row row;
    row.pattern = pattern;
    row.count = count;
    row.firstX = firstX;
    for (int i = 1; i < count; ++i) row.place[i] = place[i - 1];
    for (int i = 0; i < count; ++i) {
        row.y[i] = ys[i];
        row.ring[i] = ring[i];
    }
    row.uniformScale = clouds;
    row.varyHeight = varyHeight;
    row.joined = joined;
    return row;
}

struct ThemeBackdrop {
    const char* sky;
    const char* background[2];
    const char* patch;
    bool patchHidden;
    float backgroundY;
    float patchY;
    /// Points a frame the background pair slides left while driving forward.
    float backgroundSpeed;
    bool candyPair;
    float candyY;
    Row far;
    Row props;
    /// Back to front after the sky.
    std::array<Group, 5> order;
    int orderCount;
};

/// A screen width and half of one, in design units times scaleX.
constexpr float W = kDesignWidth;
constexpr float Half = kDesignWidth / 2.0f;

constexpr ThemeBackdrop kThemes[] = {
    // 1 jungle
    {"jungle_sky.png", {"jungle_bg.png", "jungle_bg.png"}, "patch_jungle.png", false, 475, 70, 1.5f, false, 0,
     far("cloud%d.png", 4, true, Half, {W, W, W}, {690, 650, 675, 725}),
     props("jungle_scene%d.png", 7, 718, {606, 542, 547, 518, 605, 614}, {384, 455, 405, 455, 380, 380, 350}),
     {Group::Patch, Group::Far, Group::Background, Group::Props}, 4},
    // 2 city
    {"city_sky.png", {"city_bg.png", "city_bg.png"}, "patch_city.png", false, 475, 150, 1.0f, false, 0,
     far("city_cloud%d.png", 4, true, Half, {W, W, W}, {690, 600, 650, 600}),
     props("city_scene%d.png", 3, 701, {700, 798}, {480, 450, 470}),
     {Group::Background, Group::Props, Group::Patch, Group::Far}, 4},
    // 3 desert
    {"desert_sky.png", {"desert_bg.png", "desert_bg.png"}, "patch_desert.png", false, 285, 100, 1.5f, false, 0,
     far("desert_hill_%d.png", 4, false, Half, {W, W, W}, {540, 550, 575, 590}, kScreenRing, false, true),
     props("desert_scene%d.png", 7, 350, {149, 116, 176, 442, 369, 202}, {300, 370, 385, 375, 380, 375, 375}),
     {Group::Patch, Group::Far, Group::Background, Group::Props}, 4},
    // 4 hill
    {"hill_sky.png", {"hill_bg.png", "hill_bg.png"}, "patch_hill.png", false, 485, 30, 1.5f, false, 0,
     far("hill_%d.png", 4, false, 100, {100, 100, W}, {636, 636, 636, 636}),
     props("hill_scene%d.png", 6, 605, {541, 473, 420, 354, 469}, {290, 245, 250, 205, 255, 250}),
     {Group::Far, Group::Background, Group::Props, Group::Patch}, 4},
    // 5 mountain
    {"mountain_sky.png", {"mountain_bg.png", "mountain_bg.png"}, "mountain_bg.png", true, 300, 100, 1.5f, false, 0,
     far("mountain_hill_%d.png", 6, false, Half, {678, 316, 284, 220, 230}, {565, 580, 565, 555, 530, 505},
         {683, 700, 316, 284, 180, 173}, true),
     props("mountain_scene%d.png", 7, 914, {843, 802, 812, 520, 344, 606}, {260, 200, 250, 270, 195, 205, 205}),
     {Group::Far, Group::Background, Group::Props, Group::Patch}, 4},
    // 6 candy
    {"candy_sky.png", {"candy_hill_1.png", "candy_hill_2.png"}, "patch_candyland.png", false, 490, -50, 1.5f, true, 300,
     far("candy_cloud%d.png", 4, true, Half, {Half, Half, Half}, {650, 650, 675, 650}, {683, 700, 316, 284}, true),
     props("candy_scene%d.png", 7, 450, {444, 432, 373, 331, 330, 515}, {400, 385, 400, 400, 400, 400, 380}),
     {Group::Far, Group::Background, Group::Props, Group::Candy, Group::Patch}, 5},
    // 7 ice
    {"ice_sky.png", {"ice_bg.png", "ice_bg.png"}, "patch-snow.png", false, 468, 100, 1.5f, false, 0,
     far("cloud%d.png", 4, true, Half, {W, W, W}, {636, 656, 656, 656}),
     props("ice_scene%d.png", 7, 235, {316, 353, 353, 260, 133, 106}, {215, 215, 215, 215, 215, 215, 215}),
     {Group::Far, Group::Background, Group::Props, Group::Patch}, 4},
    // 8 beach
    {"beach_sky.png", {"beach_bg.png", "beach_bg.png"}, "patch_beach.png", false, 330, 70, 1.5f, false, 0,
     far("cloud%d.png", 4, true, Half, {W, W, W}, {636, 656, 656, 656}),
     props("beach_scene%d.png", 7, 555, {738, 691, 709, 539, 598, 605}, {400, 400, 400, 400, 400, 400, 400}),
     {Group::Far, Group::Patch, Group::Background, Group::Props}, 4},
};
static_assert(std::size(kThemes) == 8, "one backdrop row per theme");

/// Every member of a row has a height and, after the first, a placement gap; every member has a
/// recycling gap; nothing is filled past the member count.
constexpr bool rowComplete(const Row& row) {
    if (row.count < 1 || row.count > kMaxRow) return false;
    for (int i = 0; i < kMaxRow; ++i) {
        const bool member = i < row.count;
        if ((row.y[i] != 0) != member || (row.ring[i] != 0) != member) return false;
        if (i > 0 && (row.place[i] != 0) != member) return false;
    }
    return true;
}

constexpr bool themesComplete() {
    for (const auto& t : kThemes) {
        if (!rowComplete(t.far) || !rowComplete(t.props) || t.orderCount != (t.candyPair ? 5 : 4)) return false;
        for (int i = 0; i < t.orderCount; ++i)
            if (std::count(t.order.begin(), t.order.begin() + t.orderCount, t.order[i]) != 1) return false;
    }
    return true;
}
static_assert(themesComplete(), "every theme names each member's gaps and heights and each group once");

eng::Sprite* makeSprite(const std::string& file, float scale) {
    auto* sprite = eng::Sprite::create(file);
    sprite->setScale(scale);
    return sprite;
}

/// Members of a pair group laid edge to edge: enough to cover the screen with one member off it,
/// an even number so a group of two alternating pictures keeps alternating.
int tileCount(float screenWidth, float tileWidth) {
    if (tileWidth <= 0.0f) return 2;
    const int n = int(std::ceil(screenWidth / tileWidth - 1e-4f)) + 1;
    return std::max(2, n + (n & 1));
}

std::string numbered(const char* pattern, int n) {
    char name[64];
    std::snprintf(name, sizeof name, pattern, n);
    return name;
}

}  // namespace

void Backdrop::build(eng::Node* raceLayer, int theme, const eng::Size& visibleSize) {
    if (!raceLayer) return;
    if (theme < 1 || theme > 8) {
        eng::warn("race", "backdrop: no theme %d, showing theme 1", theme);
        theme = 1;
    }
    theme_ = theme;
    width_ = visibleSize.width;
    const LayoutFactors layout = layoutFactors(visibleSize);
    scaleX_ = layout.scaleX;
    scaleY_ = layout.scaleY;
    const float scaleMin = layout.scaleMin;
    const float h = scaleX_;
    const float v = scaleY_;
    const ThemeBackdrop& t = kThemes[theme - 1];

    for (auto& g : groups_) g.clear();
    tileWidth_.fill(0.0f);
    ringStep_.fill(h);
    drawingOrder_.clear();
    shift_ = 0.0f;
    farReentries_ = 0;

    // The sky keeps its top: its lower part is behind the hills.
    auto* sky = eng::Sprite::create(t.sky);
    coverScreen(sky, visibleSize, cover::kTop);
    group(Group::Sky).push_back(sky);

    // Scaled by scaleY, so each layer keeps its height and its place against the road, and laid
    // edge to edge from the screen's left edge in as many members as cover any width.
    auto makePair = [&](Group g, const char* first, const char* second, float y) {
        auto& pair = group(g);
        pair.push_back(makeSprite(first, v));
        const float tile = pair[0]->getContentSize().width * v;
        const int n = tileCount(width_, tile);
        for (int i = 1; i < n; ++i) pair.push_back(makeSprite(i % 2 ? second : first, v));
        tileWidth_[index(g)] = tile;
        for (int i = 0; i < n; ++i) pair[std::size_t(i)]->setPosition(tile / 2.0f + float(i) * tile, y * v);
    };
    makePair(Group::Background, t.background[0], t.background[1], t.backgroundY);
    makePair(Group::Patch, t.patch, t.patch, t.patchY);
    if (t.patchHidden)
        for (auto* s : group(Group::Patch)) s->setVisible(false);
    if (t.candyPair) makePair(Group::Candy, "candy_bg.png", "candy_bg.png", t.candyY);

    auto makeRow = [&](Group g, const Row& row) {
        auto& members = group(g);
        const float scale = row.uniformScale ? scaleMin : v;
        const float step = row.joined ? v : h;
        float x = row.firstX * step;
        float widest = 0.0f;
        for (int i = 0; i < row.count; ++i) {
            if (i > 0) x += row.place[i] * step;
            auto* s = makeSprite(numbered(row.pattern, i + 1), scale);
            s->setPosition(x, row.y[i] * v);
            widest = std::max(widest, s->getContentSize().width * scale);
            members.push_back(s);
        }
        tileWidth_[index(g)] = widest;
        ringStep_[index(g)] = step;
    };
    makeRow(Group::Far, t.far);
    makeRow(Group::Props, t.props);

    auto add = [&](Group g) {
        for (auto* s : group(g)) {
            raceLayer->addChild(s);
            drawingOrder_.push_back(s);
        }
    };
    add(Group::Sky);
    for (int i = 0; i < t.orderCount; ++i) add(t.order[i]);
}

std::vector<eng::Vec2> Backdrop::positions(Group g) const {
    std::vector<eng::Vec2> out;
    for (const auto* s : members(g)) out.push_back(s->getPosition());
    return out;
}

void Backdrop::moveGroup(Group g, float dx) {
    for (auto* s : group(g)) s->setPositionX(s->getPositionX() + dx);
}

void Backdrop::step(MoveState moveState, float carVelocityX) {
    if (theme_ == 0) return;
    const ThemeBackdrop& t = kThemes[theme_ - 1];
    // A pair group still covers the screen while its leftmost member's left edge is left of the
    // screen's; moving it further right would open a gap on the left, since nothing recycles leftward.
    auto coversLeft = [this](Group g) {
        const auto& pair = group(g);
        float left = pair[0]->getPositionX();
        for (const auto* s : pair) left = std::min(left, s->getPositionX());
        return left < tileWidth_[index(g)] / 2.0f;
    };

    if (moveState == MoveState::Backward && carVelocityX < 0.0f) {
        if (coversLeft(Group::Background)) {
            for (Group g : {Group::Background, Group::Props, Group::Far, Group::Candy}) moveGroup(g, kBackward);
        }
        // The candy pair moves with the background pair only. A second 1.5 with the patches would
        // send it back twice as fast as it came, past the middle, baring the screen's left side.
        if (coversLeft(Group::Patch)) moveGroup(Group::Patch, kBackward);
    } else if (moveState == MoveState::Forward && carVelocityX > 0.0f) {
        moveGroup(Group::Background, -t.backgroundSpeed);
        moveGroup(Group::Patch, -kPatchForward);
        for (Group g : {Group::Props, Group::Far, Group::Candy}) moveGroup(g, -kLayerForward);
    }

    for (Group g : {Group::Patch, Group::Background, Group::Candy}) recyclePair(g);
    recycleRing(Group::Props, t.props.ring, nullptr);
    recycleRing(Group::Far, t.far.ring, t.far.varyHeight ? t.far.y : nullptr);
}

void Backdrop::follow(float roadShiftY) {
    if (theme_ == 0 || roadShiftY == shift_) return;
    const float delta = roadShiftY - shift_;
    shift_ = roadShiftY;
    for (std::size_t g = 0; g < kGroupCount; ++g) {
        const float share = followShare(static_cast<Group>(g));
        if (share == 0.0f) continue;
        for (auto* s : groups_[g]) s->setPositionY(s->getPositionY() + delta * share);
    }
}

void Backdrop::recyclePair(Group g) {
    auto& pair = group(g);
    const std::size_t n = pair.size();
    if (n < 2) return;
    const float tile = tileWidth_[index(g)];
    for (std::size_t i = 0; i < n; ++i)
        if (pair[i]->getPositionX() <= -tile / 2.0f) pair[i]->setPositionX(pair[(i + n - 1) % n]->getPositionX() + tile);
}

void Backdrop::recycleRing(Group g, const float* ringGaps, const float* reentryHeights) {
    auto& row = group(g);
    const std::size_t n = row.size();
    // Half a screen off, or wider members' half width where a member is wider than the screen.
    const float limit = -std::max(width_, tileWidth_[index(g)]) / 2.0f;
    for (std::size_t i = 0; i < n; ++i) {
        if (row[i]->getPositionX() > limit) continue;
        const eng::Sprite* previous = row[(i + n - 1) % n];
        row[i]->setPositionX(previous->getPositionX() + ringGaps[i] * ringStep_[index(g)]);
        if (reentryHeights)
            row[i]->setPositionY(reentryHeights[farReentries_++ % n] * scaleY_ + shift_ * followShare(g));
    }
}
