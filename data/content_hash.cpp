// FNV-1a: cheap, byte-order free, and enough to tell changed content apart
// (not meant against someone forging a collision).
#include "data/content_hash.h"

#include <cstdio>

namespace hollin {

namespace {

uint64_t Fnv1a64(std::string_view text, uint64_t seed) {
    uint64_t hash = seed;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

}  // namespace

THash128 Fnv128(std::string_view text) {
    return {Fnv1a64(text, 0xcbf29ce484222325ULL), Fnv1a64(text, 0x84222325cbf29ce4ULL)};
}

std::string ContentHash(std::string_view text) {
    const THash128 hash = Fnv128(text);
    char hex[40];
    std::snprintf(hex, sizeof hex, "%016llx%016llx", static_cast<unsigned long long>(hash.high),
                  static_cast<unsigned long long>(hash.low));
    return hex;
}

}  // namespace hollin
