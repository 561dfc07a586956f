/*
 * Draws numbers from one 64-bit Mersenne Twister, so the same seed and the same order of calls
 * repeat the same results.
 */
#include "engine/random/Random.hpp"

namespace fr {

Random::Random() {
    std::random_device device;
    Seed((static_cast<uint64_t>(device()) << 32) ^ device());
}

void Random::Seed(uint64_t seed) {
    seed_ = seed;
    engine_.seed(seed);
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened to 64 bits because the difference may not fit an int. For -2 to 3 the span is 5,
    // giving -2 to 2.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(minInclusive + static_cast<int64_t>(engine_() % span));
}

float Random::Value() {
    // 24 random bits over 2^24 - 1 steps so that both 0 and 1 can come out.
    return static_cast<float>(engine_() >> 40) / 16777215.0f;
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

}  // namespace fr
