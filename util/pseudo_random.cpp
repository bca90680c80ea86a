/*
 * Holds one 32-bit state shared by all calls, starting at 1. PseudoRandom steps it as state ×
 * 214013 + 2531011, wrapping modulo 2^32 through unsigned arithmetic, and returns bits 16 to 30,
 * hence 0 to 32767.
 */
#include "util/pseudo_random.h"

#include <chrono>
#include <cstdint>
#include <random>
#include <unistd.h>

namespace {
std::uint32_t state = 1;
}

void SeedPseudoRandom(unsigned seed) { state = seed; }

void SeedPseudoRandom() {
    auto steady = std::chrono::steady_clock::now().time_since_epoch().count();
    auto wall = std::chrono::system_clock::now().time_since_epoch().count();
    std::uint64_t mixed = static_cast<std::uint64_t>(steady) * 0x9E3779B97F4A7C15ull;
    mixed ^= static_cast<std::uint64_t>(wall) + 0x7F4A7C159E3779B9ull + (mixed << 6) + (mixed >> 2);
    mixed ^= static_cast<std::uint64_t>(getpid()) << 32;
    try {
        std::random_device entropy;
        mixed ^= (static_cast<std::uint64_t>(entropy()) << 16) ^ entropy();
    } catch (const std::exception&) {
        // No entropy source: the clocks and the process id still differ per run.
    }
    // XOR of the two halves folds the 64-bit mix into 32 bits, so the high bits still affect the
    // seed.
    state = static_cast<std::uint32_t>(mixed ^ (mixed >> 32));
}

int PseudoRandom() {
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFF);
}
