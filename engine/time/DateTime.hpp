#pragma once
// A moment as a 64-bit tick count: 100-nanosecond units since 0001-01-01 00:00 of the proleptic
// Gregorian calendar. Stored profile moments use exactly this count, in decimal text.
#include <cstdint>
#include <string>

namespace fr {

class DateTime {
  public:
    static constexpr int64_t TicksPerSecond = 10'000'000;
    static constexpr int64_t TicksPerDay = 86'400 * TicksPerSecond;
    // Ticks of 1970-01-01 00:00.
    static constexpr int64_t UnixEpochTicks = 621'355'968'000'000'000;

    constexpr DateTime() = default;
    constexpr explicit DateTime(int64_t ticks) : ticks_(ticks) {}

    static DateTime FromCivil(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    static DateTime FromUnixSeconds(int64_t seconds) {
        return DateTime(UnixEpochTicks + seconds * TicksPerSecond);
    }

    constexpr int64_t Ticks() const { return ticks_; }
    int64_t ToUnixSeconds() const { return (ticks_ - UnixEpochTicks) / TicksPerSecond; }

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const { return static_cast<int>((ticks_ % TicksPerDay) / (3600 * TicksPerSecond)); }
    int Minute() const {
        return static_cast<int>((ticks_ % (3600 * TicksPerSecond)) / (60 * TicksPerSecond));
    }
    int Second() const { return static_cast<int>((ticks_ % (60 * TicksPerSecond)) / TicksPerSecond); }
    // 0 = Sunday … 6 = Saturday.
    int DayOfWeek() const { return static_cast<int>((ticks_ / TicksPerDay + 1) % 7); }
    // The same day at midnight.
    DateTime Date() const { return DateTime(ticks_ - ticks_ % TicksPerDay); }

    DateTime AddSeconds(double seconds) const {
        return DateTime(ticks_ + static_cast<int64_t>(seconds * TicksPerSecond));
    }
    DateTime AddDays(int days) const { return DateTime(ticks_ + days * TicksPerDay); }
    double SecondsSince(DateTime earlier) const {
        return static_cast<double>(ticks_ - earlier.ticks_) / TicksPerSecond;
    }

    // The default date-time text, "MM/dd/yyyy HH:mm:ss" (used in day stamps).
    std::string ToString() const;
    // "yyyy-MM-dd HH:mm:ss", for logs and analytics.
    std::string ToIsoString() const;

    friend constexpr auto operator<=>(DateTime a, DateTime b) = default;

  private:
    int64_t ticks_ = 0;
};

}  // namespace fr
