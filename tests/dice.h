// Dice for the seeded tests: splitmix64, small, quick, and the same numbers
// everywhere for one seed, so a seed replays a run exactly.
#ifndef TESTS_DICE_H
#define TESTS_DICE_H

#include <cstdint>

class Dice {
public:
    explicit Dice(std::uint64_t seed) : state_(seed) { }

    // A whole number from low to high, both included.
    int between(int low, int high)
    {
        return low + int(next() % std::uint64_t(std::int64_t(high) - low + 1));
    }
    bool chance(int percent) { return between(1, 100) <= percent; }

private:
    std::uint64_t state_;

    std::uint64_t next()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
};

#endif
