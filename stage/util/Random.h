#pragma once

#include <cstdint>

namespace stage {

/// A small seedable generator (32-bit PCG) with its own range mapping, so a seed gives the same
/// numbers on every platform and standard library. The process-wide instance (`shared`) is the one
/// the game draws from; `seed` resets it (the runner's `--seed`). Not thread-safe.
class Random {
  public:
    static constexpr std::uint64_t kDefaultSeed = 0x5eed;

    explicit Random(std::uint64_t seed = kDefaultSeed) { reseed(seed); }

    /// Restarts the sequence: the same seed gives the same numbers again.
    void reseed(std::uint64_t seed);
    /// The next raw 32-bit number.
    std::uint32_t next();
    /// Uniform integer in the closed range [a, b], unbiased. Bounds given the wrong way round are
    /// swapped (and logged).
    int randomInt(int a, int b);
    /// Uniform real in [a, b); a when a == b. Bounds given the wrong way round are swapped (and logged).
    double randomReal(double a, double b);

    /// The process-wide generator.
    static Random& shared();
    /// Reseeds the process-wide generator.
    static void seed(std::uint64_t n) { shared().reseed(n); }

  private:
    std::uint64_t state_ = 0;
    std::uint64_t inc_ = 0;
};

/// Draws from `Random::shared()`.
int randomInt(int a, int b);
double randomReal(double a, double b);

} // namespace stage
