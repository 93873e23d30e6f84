#include "base/clock.h"

#include <chrono>

namespace hollin {

TWallClockReading ReadWallClock() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    TWallClockReading reading;
    localtime_r(&seconds, &reading.local);
    gmtime_r(&seconds, &reading.utc);
    reading.milliseconds =
        static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    return reading;
}

}  // namespace hollin
