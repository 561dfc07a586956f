#pragma once
// The game's random numbers with the engine's ranges: integer ranges exclude the upper bound,
// float ranges include it. Seeded from the operating system unless a seed is given, so any
// seeded run (tests, simulator, benchmarks) can be replayed. The arithmetic is our own, not a
// standard distribution, so that a seed gives the same run with every compiler.
#include <cstdint>
#include <random>

namespace fr {

class Random {
  public:
    Random();  // seeded from the operating system
    explicit Random(uint64_t seed) { Seed(seed); }

    void Seed(uint64_t seed);
    uint64_t seed() const { return seed_; }

    // [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // [minInclusive, maxInclusive].
    float Range(float minInclusive, float maxInclusive);
    // [0, 1].
    float Value();
    uint64_t NextU64() { return engine_(); }

  private:
    uint64_t seed_ = 0;
    std::mt19937_64 engine_;
};

}  // namespace fr
