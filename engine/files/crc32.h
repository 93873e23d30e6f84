// CRC-32C (Castagnoli) over byte ranges, with the SSE 4.2 instruction where
// the processor has it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace larch {

// Continues `crc` (0 to start) over `count` bytes.
uint32_t Crc32(const void* data, std::size_t count, uint32_t crc = 0);

// The two ways Crc32 computes, each reachable on its own so tests can hold
// both to the same known answers: the byte table, and the processor's crc32
// instruction (nullopt where the processor has none).
uint32_t Crc32ByTable(const void* data, std::size_t count, uint32_t crc = 0);
std::optional<uint32_t> Crc32ByInstruction(const void* data, std::size_t count, uint32_t crc = 0);

}  // namespace larch
