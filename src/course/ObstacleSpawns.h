#pragma once
// What each theme drops ahead of the car when a coin opens the obstacle gate: how the variant is
// chosen, and for every variant its sprites, bodies, outlines, fixture presets and freezes.

#include <array>
#include <cstddef>
#include <string_view>

#include "course/ObstacleShapes.h"

namespace course {

/// How a theme picks its obstacle variant.
enum class VariantRule {
    Random,    ///< eng::randomInt(1, count)
    Toggle,    ///< the stored city/desert alternation: 1, 2, 1, 2, ...
    TwoDraws,  ///< randomInt(1, count) for the variant, then randomInt(1, setCount) for the umbrella set
};

/// One theme's variant rule.
struct ThemeObstacleRule {
    VariantRule rule;
    int count;     ///< number of variants
    int setCount;  ///< number of umbrella sets (TwoDraws only, else 0)
};

/// Variant rules of themes 1..8, index theme − 1.
inline constexpr std::array<ThemeObstacleRule, 8> kThemeObstacleRules = {{
    {VariantRule::Random, 3, 0},    // 1 jungle
    {VariantRule::Toggle, 2, 0},    // 2 city
    {VariantRule::Toggle, 2, 0},    // 3 desert
    {VariantRule::Random, 3, 0},    // 4 hill
    {VariantRule::Random, 3, 0},    // 5 mountain
    {VariantRule::Random, 2, 0},    // 6 candy
    {VariantRule::Random, 4, 0},    // 7 ice
    {VariantRule::TwoDraws, 3, 2},  // 8 beach
}};
static_assert(kThemeObstacleRules.size() == 8, "one rule per theme");

/// Unit of a body's x offset ahead of the car.
enum class OffsetUnit {
    Metres,
    Points,        ///< course points, divided by 32
    ScaledPoints,  ///< course points times `scaleX`, divided by 32
};

/// Fixture settings of an obstacle body.
enum class Preset { Rock, Light, Ball };

/// Density, friction and restitution of a preset (a ball's restitution comes from its body row).
struct PresetValues {
    float density;
    float friction;
    float restitution;
};

/// Presets in the order of `Preset`.
inline constexpr std::array<PresetValues, 3> kPresetValues = {{
    {100.0f, 1.0f, 0.0f},  // rock
    {0.01f, 0.4f, 0.1f},   // light
    {0.15f, 1.0f, 0.0f},   // ball (restitution per body)
}};
static_assert(kPresetValues.size() == 3, "one row per preset");

/// Which slots a variant fills: the four single-obstacle slots A..D or the ten ball slots.
enum class SlotKind { Obstacle, Ball };

/// One sprite and its body.
struct SpawnBody {
    std::string_view picture;
    int slot = 0;  ///< A..D = 0..3, or a ball slot index
    float offset = 0.0f;
    OffsetUnit unit = OffsetUnit::Metres;
    Preset preset = Preset::Rock;
    float restitution = 0.0f;  ///< for Preset::Ball
    bool freezes = false;
    bool animated = false;  ///< runs the "beach_rock4_1.png" animation
};

/// Most bodies in one variant.
inline constexpr int kMaxSpawnBodies = 6;

/// One variant of one theme.
struct SpawnVariant {
    int theme = 0;
    int variant = 0;
    int umbrellaSet = 0;  ///< 0: any draw of the second number
    SlotKind slots = SlotKind::Obstacle;
    int bodyCount = 0;
    std::array<SpawnBody, kMaxSpawnBodies> bodies{};
    float freezeDelay = 0.0f;  ///< seconds from the spawn to the freeze of the bodies that freeze
    bool freezeEach = false;   ///< one freeze per body instead of one call for all of them
};

namespace detail {
constexpr SpawnBody rock(int slot, std::string_view picture, float offset, bool freezes,
                         OffsetUnit unit = OffsetUnit::Metres) {
    return SpawnBody{picture, slot, offset, unit, Preset::Rock, 0.0f, freezes, false};
}
constexpr SpawnBody light(int slot, std::string_view picture, float offset, bool freezes,
                          OffsetUnit unit = OffsetUnit::Metres) {
    return SpawnBody{picture, slot, offset, unit, Preset::Light, 0.0f, freezes, false};
}
constexpr SpawnBody ball(int slot, std::string_view picture, float offset, float restitution, bool freezes = false,
                         OffsetUnit unit = OffsetUnit::Metres) {
    return SpawnBody{picture, slot, offset, unit, Preset::Ball, restitution, freezes, false};
}
constexpr SpawnBody animated(SpawnBody body) {
    body.animated = true;
    return body;
}
constexpr int kA = 0, kB = 1, kC = 2, kD = 3;
constexpr OffsetUnit kPt = OffsetUnit::Points;
constexpr OffsetUnit kScaled = OffsetUnit::ScaledPoints;

template <class... Bodies>
constexpr SpawnVariant variant(int theme, int number, int set, SlotKind slots, float freezeDelay, bool freezeEach,
                               Bodies... bodies) {
    return SpawnVariant{theme, number, set, slots, int(sizeof...(bodies)), {bodies...}, freezeDelay, freezeEach};
}
constexpr SlotKind kObst = SlotKind::Obstacle;
constexpr SlotKind kBall = SlotKind::Ball;
}  // namespace detail

/// Number of variant rows (the beach umbrellas count once per set).
inline constexpr std::size_t kSpawnVariantCount = 23;

/// Every variant of every theme.
inline constexpr std::array<SpawnVariant, kSpawnVariantCount> kSpawnVariants = [] {
    using namespace detail;
    return std::array<SpawnVariant, kSpawnVariantCount>{{
        // clang-format off
        variant(1, 1, 0, kObst, 2.0f, false, rock(kA, "rock1.png", 31, true)),
        variant(1, 2, 0, kObst, 2.0f, false, rock(kA, "rock2.png", 31, true)),
        variant(1, 3, 0, kObst, 2.0f, false, rock(kA, "rock3.png", 31, true)),

        variant(2, 1, 0, kObst, 0.0f, false, rock(kA, "city_rock1.png", 31, false),
                                             rock(kB, "city_rock1.png", 42, false)),
        variant(2, 2, 0, kObst, 0.0f, false, light(kA, "city_rock2.png", 31, false)),

        variant(3, 1, 0, kObst, 2.0f, false, rock(kA, "desert_rock1.png", 700, true, kScaled),
                                             rock(kB, "desert_rock2.png", 1200, true, kScaled),
                                             rock(kC, "desert_rock3.png", 2000, true, kScaled)),
        variant(3, 2, 0, kObst, 1.0f, false, light(kA, "desert_rock4.png", 900, true, kScaled),
                                             rock(kB, "desert_rock5.png", 1350, true, kScaled)),

        variant(4, 1, 0, kObst, 2.0f, false, rock(kA, "hill_rock1.png", 31, true)),
        variant(4, 2, 0, kObst, 2.0f, false, rock(kA, "hill_rock2.png", 31, true)),
        variant(4, 3, 0, kObst, 0.0f, false, ball(kA, "hill_rock3.png", 28, 0.2f),
                                             ball(kB, "hill_rock3.png", 37, 0.2f),
                                             ball(kC, "hill_rock3.png", 46, 0.2f)),

        variant(5, 1, 0, kObst, 2.0f, false, rock(kA, "mountain_rock1.png", 31, true),
                                             rock(kB, "mountain_rock2.png", 42, true)),
        variant(5, 2, 0, kObst, 2.0f, false, ball(kA, "mountain_rock3.png", 37, 0.4f),
                                             rock(kB, "mountain_rock4.png", 28, true)),
        variant(5, 3, 0, kObst, 0.0f, false, ball(kA, "mountain_rock5.png", 28, 0.4f),
                                             ball(kB, "mountain_rock5.png", 32, 0.4f),
                                             ball(kC, "mountain_rock5.png", 37, 0.4f),
                                             ball(kD, "mountain_rock5.png", 42, 0.4f)),

        variant(6, 1, 0, kObst, 2.0f, false, rock(kA, "candy_rock1.png", 34, true),
                                             rock(kB, "candy_rock2.png", 28, true),
                                             rock(kC, "candy_rock2.png", 46, true)),
        variant(6, 2, 0, kObst, 2.0f, false, rock(kA, "candy_rock3.png", 21, true),
                                             ball(kB, "candy_rock4.png", 31, 0.7f),
                                             ball(kC, "candy_rock4.png", 40, 0.7f)),

        variant(7, 1, 0, kObst, 2.0f, false, rock(kA, "ice_rock1.png", 34, true)),
        variant(7, 2, 0, kObst, 2.0f, false, rock(kA, "ice_rock2.png", 34, true)),
        variant(7, 3, 0, kObst, 0.0f, false, ball(kA, "ice_rock3.png", 21, 0.7f),
                                             ball(kB, "ice_rock3.png", 34, 0.7f)),
        variant(7, 4, 0, kBall, 1.0f, true,  ball(0, "snowball-icon.png", 720, 0.0f, true, kPt),
                                             ball(1, "snowball-icon.png", 760, 0.0f, true, kPt),
                                             ball(2, "snowball-icon.png", 800, 0.0f, true, kPt),
                                             ball(3, "snowball-icon.png", 840, 0.0f, true, kPt),
                                             ball(4, "snowball-icon.png", 880, 0.0f, true, kPt),
                                             ball(5, "snowball-icon.png", 920, 0.0f, true, kPt)),

        variant(8, 1, 0, kObst, 2.0f, false, rock(kA, "beach_rock3.png", 37, true),
                                             animated(rock(kB, "beach_rock4_1.png", 28, true)),
                                             rock(kC, "beach_rock5.png", 46, true)),
        variant(8, 2, 0, kBall, 0.0f, false, ball(1, "beach_rock1.png", 720, 0.8f, false, kPt),
                                             ball(2, "beach_rock2.png", 920, 0.8f, false, kPt),
                                             ball(3, "beach_rock1.png", 1120, 0.8f, false, kPt),
                                             ball(4, "beach_rock2.png", 1320, 0.8f, false, kPt)),
        variant(8, 3, 1, kObst, 2.0f, false, rock(kA, "Umbrella1.png", 31, true),
                                             rock(kB, "Umbrella2.png", 34, true),
                                             rock(kC, "Umbrella3.png", 37, true)),
        variant(8, 3, 2, kObst, 2.0f, false, rock(kA, "Umbrella4.png", 31, true),
                                             rock(kB, "Umbrella5.png", 34, true),
                                             rock(kC, "Umbrella6.png", 37, true)),
        // clang-format on
    }};
}();

/// Slots of each kind the course holds.
inline constexpr int kObstacleSlotCount = 4;
inline constexpr int kBallSlotCount = 10;

/// Index of the row for a theme's variant (and umbrella set, where the variant has sets), or -1.
constexpr int spawnVariantIndex(int theme, int variant, int umbrellaSet) {
    for (std::size_t i = 0; i < kSpawnVariants.size(); ++i) {
        const SpawnVariant& row = kSpawnVariants[i];
        if (row.theme == theme && row.variant == variant && (row.umbrellaSet == 0 || row.umbrellaSet == umbrellaSet))
            return int(i);
    }
    return -1;
}

/// The row for a theme's variant (and umbrella set, where the variant has sets), or null.
constexpr const SpawnVariant* findSpawnVariant(int theme, int variant, int umbrellaSet) {
    const int i = spawnVariantIndex(theme, variant, umbrellaSet);
    return i < 0 ? nullptr : &kSpawnVariants[std::size_t(i)];
}

namespace detail {
constexpr bool spawnTableIsSound() {
    for (int theme = 1; theme <= 8; ++theme) {
        const ThemeObstacleRule& rule = kThemeObstacleRules[theme - 1];
        for (int v = 1; v <= rule.count; ++v)
            for (int set = 1; set <= (rule.setCount > 0 ? rule.setCount : 1); ++set)
                if (spawnVariantIndex(theme, v, set) < 0) return false;
    }
    for (const SpawnVariant& row : kSpawnVariants) {
        if (row.bodyCount < 1 || row.bodyCount > kMaxSpawnBodies) return false;
        int freezing = 0;
        for (int i = 0; i < row.bodyCount; ++i) {
            const SpawnBody& body = row.bodies[i];
            const int outlineIndex = obstacleOutlineIndex(body.picture);
            if (outlineIndex < 0) return false;
            const bool circle = kObstacleOutlines[std::size_t(outlineIndex)].isCircle();
            if (circle != (body.preset == Preset::Ball)) return false;
            if (row.slots == SlotKind::Ball && !circle) return false;
            const int slots = row.slots == SlotKind::Obstacle ? kObstacleSlotCount : kBallSlotCount;
            if (body.slot < 0 || body.slot >= slots) return false;
            for (int j = 0; j < i; ++j)
                if (row.bodies[j].slot == body.slot) return false;
            if (body.freezes) ++freezing;
        }
        if ((freezing > 0) != (row.freezeDelay > 0.0f)) return false;
        if (!row.freezeEach && freezing > 3) return false;
    }
    return true;
}
static_assert(spawnTableIsSound(),
              "every variant of every theme has a row; bodies have outlines, distinct slots, and at most three "
              "freeze together");
}  // namespace detail

}  // namespace course
