#include "engine/base/Random.h"

#include <random>

namespace eng {

namespace {
// mt19937_64's output sequence is fixed by the standard; the mappings below are ours, so a seed
// gives the same draws with every standard library.
std::mt19937_64& generator() {
    static std::mt19937_64 engine(1);
    return engine;
}

// Uniform in [0, bound) by rejection, so no value is favoured.
std::uint64_t below(std::uint64_t bound) {
    const std::uint64_t limit = ~std::uint64_t(0) - (~std::uint64_t(0) % bound);
    std::uint64_t draw;
    do draw = generator()(); while (draw >= limit);
    return draw % bound;
}
}  // namespace

void randomSeed(std::uint64_t seed) { generator().seed(seed); }

int randomInt(int min, int max) {
    if (max <= min) return min;
    const std::uint64_t span = std::uint64_t(std::int64_t(max) - std::int64_t(min)) + 1;
    return int(std::int64_t(min) + std::int64_t(below(span)));
}

float randomFloat(float min, float max) {
    if (!(max > min)) return min;
    // 53 random bits over 2^53 - 1 steps: both ends are reachable.
    const double unit = double(generator()() >> 11) / double((std::uint64_t(1) << 53) - 1);
    const float value = float(double(min) + (double(max) - double(min)) * unit);
    return value > max ? max : (value < min ? min : value);
}

}  // namespace eng
