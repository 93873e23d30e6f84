// The one place that reads the wall clock, as calendar parts in local time and
// in UTC of the same instant.
#pragma once

#include <ctime>

namespace hollin {

struct TWallClockReading {
    std::tm local{};
    std::tm utc{};
    int milliseconds = 0;  // 0..999 past local.tm_sec
};

TWallClockReading ReadWallClock();

}  // namespace hollin
