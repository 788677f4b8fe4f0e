#pragma once
// Stars earned at the flag: one for finishing, more for the share of the level's coins picked.
// The best a level ever earned is kept in the store; a world's total sums its nine levels.
// Main thread only.

/// Most stars one level can give.
inline constexpr int kMaxStars = 3;

/// Stars for a finished level (1..3) from the coins picked of those the level lays out before its
/// flag; a level with no coins gives all three. `picked` beyond `total` counts as `total`.
int starsForCoins(int picked, int total);
/// Best stars kept for that level, 0..3 (0: never finished since stars were counted).
int bestStars(int theme, int level);
/// Keeps `stars` for that level when it beats the best so far (never lowers it); returns the best.
int keepStars(int theme, int level, int stars);
/// Sum of the best stars of a world's nine levels, 0..27.
int worldStars(int theme);
