/*
 * Turns the system clock's microseconds since the epoch into local civil time with its UTC offset
 * in minutes.
 */
#include "platform/SystemClock.h"

#include <algorithm>
#include <chrono>
#include <ctime>

namespace puka {

DateTime SystemClock::now() const {
    auto t = std::chrono::system_clock::now();
    auto us = std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch()).count();
    std::time_t secs = static_cast<std::time_t>(us / 1000000);
    std::tm local{};
    localtime_r(&secs, &local);
    // A leap second (60) is stored as 59. Microseconds times 10 gives units of 100 ns: 250000
    // becomes 2500000.
    CivilTime c{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                std::min(local.tm_sec, 59), static_cast<int>(us % 1000000) * 10};
    return DateTime::fromCivil(c, static_cast<int>(local.tm_gmtoff / 60));
}

}  // namespace puka
