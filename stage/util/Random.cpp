#include "stage/util/Random.h"

#include "stage/util/Log.h"

#include <cmath>
#include <utility>

namespace stage {

void Random::reseed(std::uint64_t seed) {
    // One fixed stream (54, as in the reference generator's demo, so its published numbers check
    // ours); the seed picks the starting point.
    inc_ = (54ULL << 1u) | 1u;
    state_ = 0;
    next();
    state_ += seed;
    next();
}

std::uint32_t Random::next() {
    std::uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<std::uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int Random::randomInt(int a, int b) {
    if (a > b) {
        logWarning("random: randomInt(%d, %d) has its bounds the wrong way round; swapped", a, b);
        std::swap(a, b);
    }
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a) + 1;
    if (span > 0xffffffffULL)
        return static_cast<int>(static_cast<std::int64_t>(a) + next());
    // Multiply-and-reject: no modulo bias, and the common case costs one multiplication.
    auto s = static_cast<std::uint32_t>(span);
    std::uint64_t m = static_cast<std::uint64_t>(next()) * s;
    auto low = static_cast<std::uint32_t>(m);
    if (low < s) {
        std::uint32_t threshold = (0u - s) % s;
        while (low < threshold) {
            m = static_cast<std::uint64_t>(next()) * s;
            low = static_cast<std::uint32_t>(m);
        }
    }
    return static_cast<int>(static_cast<std::int64_t>(a) + static_cast<std::int64_t>(m >> 32));
}

double Random::randomReal(double a, double b) {
    if (a > b) {
        logWarning("random: randomReal(%g, %g) has its bounds the wrong way round; swapped", a, b);
        std::swap(a, b);
    }
    if (a == b)
        return a;
    // 53 random bits: every double in [0, 1) on the grid of 2^-53 is equally likely.
    std::uint64_t hi = next() >> 5;
    std::uint64_t lo = next() >> 6;
    double u = static_cast<double>((hi << 26) | lo) * (1.0 / 9007199254740992.0);
    double r = a + (b - a) * u;
    // Rounding can reach b itself when the range is wide; the range is half-open.
    return r < b ? r : std::nextafter(b, a);
}

Random& Random::shared() {
    static Random r;
    return r;
}

int randomInt(int a, int b) {
    return Random::shared().randomInt(a, b);
}

double randomReal(double a, double b) {
    return Random::shared().randomReal(a, b);
}

} // namespace stage
