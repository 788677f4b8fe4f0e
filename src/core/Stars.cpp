#include "core/Stars.h"

#include <algorithm>
#include <iterator>

#include "core/GameState.h"

namespace {
// Share of the level's coins (percent, at least) for each number of stars. Holding the pedal
// and jumping the hurdles picks up 77-97 % of them (10-12 of level 1's 13, 30-32 of level 3's
// 33, in every world), so a child who keeps going gets three and one who misses a bunch two.
struct StarRow {
    int stars;
    int percent;
};
constexpr StarRow kStarRows[] = {
    {3, 75},
    {2, 40},
    {1, 0},
};
static_assert(std::size(kStarRows) == kMaxStars, "one row per number of stars");

constexpr int kLevels = 9;
}  // namespace

int starsForCoins(int picked, int total) {
    if (total <= 0) return kMaxStars;
    const long long got = std::clamp(picked, 0, total);
    for (const StarRow& row : kStarRows)
        if (got * 100 >= static_cast<long long>(row.percent) * total) return row.stars;
    return 1;
}

int bestStars(int theme, int level) { return std::clamp(stored::levelStars(theme, level).get(), 0, kMaxStars); }

int keepStars(int theme, int level, int stars) {
    stars = std::clamp(stars, 0, kMaxStars);
    const int best = bestStars(theme, level);
    if (stars <= best) return best;
    stored::levelStars(theme, level).set(stars);
    return stars;
}

int worldStars(int theme) {
    int sum = 0;
    for (int level = 1; level <= kLevels; ++level) sum += bestStars(theme, level);
    return sum;
}
