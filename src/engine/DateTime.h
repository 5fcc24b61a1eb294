// Wall-clock moments as the game keeps them: 100-ns ticks since 0001-01-01 00:00 of the
// calendar, in local time, with the local offset from UTC in minutes.
#pragma once
#include <compare>
#include <cstdint>

namespace puka {

constexpr std::int64_t kTicksPerSecond = 10'000'000;

struct CivilTime {
    int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    int fraction = 0;  // ticks within the second, 0..9,999,999
};

struct DateTime {
    std::int64_t ticks = 0;  // local time
    int offsetMinutes = 0;   // local minus UTC

    [[nodiscard]] static DateTime fromCivil(const CivilTime& c, int offsetMinutes = 0);
    [[nodiscard]] CivilTime civil() const;
    [[nodiscard]] DateTime addSeconds(double s) const;
    /// Seconds from `other` to this moment, both taken as local times.
    [[nodiscard]] double secondsSince(const DateTime& other) const;
    auto operator<=>(const DateTime& o) const { return ticks <=> o.ticks; }
    bool operator==(const DateTime& o) const { return ticks == o.ticks; }
};

[[nodiscard]] bool isValidCivil(const CivilTime& c);

/// The device's local wall clock. Game code reads wall time only through this.
class DeviceClock {
public:
    virtual ~DeviceClock() = default;
    [[nodiscard]] virtual DateTime now() const = 0;
};

/// A clock that moves only when told: tests and scripted sessions.
class FakeClock final : public DeviceClock {
public:
    explicit FakeClock(DateTime start = DateTime::fromCivil({2026, 1, 1, 12, 0, 0})) : now_(start) {}
    [[nodiscard]] DateTime now() const override { return now_; }
    void set(DateTime t) { now_ = t; }
    void advance(double seconds) { now_ = now_.addSeconds(seconds); }

private:
    DateTime now_;
};

}  // namespace puka
