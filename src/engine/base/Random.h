#pragma once
// The one seedable random generator of the game. Every random draw goes through it so a run
// with a given seed is reproducible.

#include <cstdint>

namespace eng {

/// Reseeds the generator (default seed 1 at start-up).
void randomSeed(std::uint64_t seed);
/// A uniform integer in the closed range [min, max]; min when max < min.
int randomInt(int min, int max);
/// A uniform float in the closed range [min, max]; min when max < min.
float randomFloat(float min, float max);

}  // namespace eng
