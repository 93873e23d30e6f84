// Stable hashes of texts: the same text gives the same value on every
// machine and at every run (names of cards, the published resources' hash).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace hollin {

// 128 bits of two 64-bit FNV-1a runs with different seeds.
struct THash128 {
    uint64_t high, low;
};
THash128 Fnv128(std::string_view text);

// Fnv128 as 32 lower-case hex digits.
std::string ContentHash(std::string_view text);

}  // namespace hollin
