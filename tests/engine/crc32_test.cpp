#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/files/crc32.h"

namespace larch {
namespace {

struct KnownAnswer {
    const char* name;
    std::vector<uint8_t> bytes;
    uint32_t crc;
};

std::vector<uint8_t> Bytes(std::size_t count, int first, int step) {
    std::vector<uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(first + step * static_cast<int>(i));
    return bytes;
}

// RFC 3720, B.4, and the common check value of "123456789".
std::vector<KnownAnswer> KnownAnswers() {
    const char* digits = "123456789";
    const std::vector<uint8_t> readCommand = {0x01, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                              0x00, 0x00, 0x00, 0x00, 0x14, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00,
                                              0x00, 0x00, 0x00, 0x14, 0x00, 0x00, 0x00, 0x18, 0x28, 0x00, 0x00, 0x00,
                                              0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    return {
        {"32 zeros", Bytes(32, 0, 0), 0x8A9136AAu},
        {"32 x FF", Bytes(32, 0xFF, 0), 0x62A8AB43u},
        {"0 to 31", Bytes(32, 0, 1), 0x46DD794Eu},
        {"31 to 0", Bytes(32, 31, -1), 0x113FDB5Cu},
        {"iSCSI read command", readCommand, 0xD9963A56u},
        {"123456789", std::vector<uint8_t>(digits, digits + 9), 0xE3069283u},
        {"nothing", {}, 0u},
    };
}

TEST(Crc32c, BothWaysGiveTheKnownAnswers) {
    const bool hasInstruction = Crc32ByInstruction("", 0).has_value();
    for (const KnownAnswer& c : KnownAnswers()) {
        EXPECT_EQ(Crc32ByTable(c.bytes.data(), c.bytes.size()), c.crc) << c.name;
        EXPECT_EQ(Crc32(c.bytes.data(), c.bytes.size()), c.crc) << c.name;
        if (hasInstruction) {
            EXPECT_EQ(*Crc32ByInstruction(c.bytes.data(), c.bytes.size()), c.crc) << c.name;
        }
    }
    if (!hasInstruction) GTEST_SKIP() << "this processor has no crc32 instruction; the table was checked alone";
}

TEST(Crc32c, ContinuingOverPiecesEqualsOneRunAtEveryCutAndAlignment) {
    // The instruction takes eight bytes a step: cuts and starts off the
    // eight-byte grid exercise its tail loop.
    const std::vector<uint8_t> bytes = Bytes(45, 7, 13);
    const uint32_t whole = Crc32ByTable(bytes.data(), bytes.size());
    for (std::size_t start = 0; start < 9; ++start) {
        const uint32_t expected = Crc32ByTable(bytes.data() + start, bytes.size() - start);
        for (std::size_t cut = start; cut <= bytes.size(); ++cut) {
            const uint32_t first = Crc32(bytes.data() + start, cut - start);
            EXPECT_EQ(Crc32(bytes.data() + cut, bytes.size() - cut, first), expected) << start << " " << cut;
        }
    }
    EXPECT_EQ(Crc32(bytes.data(), bytes.size()), whole);
}

}  // namespace
}  // namespace larch
