#pragma once
// Local dates and times of the device (wall-clock values with no zone attached), and the short
// date text the save record keeps.
//
// The device culture is the invariant/US style: the short date is "M/d/yyyy" (7/3/2023).
#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace game {

class DateTime {
public:
    /// 1970-01-01 00:00 local.
    DateTime() = default;
    /// A wall-clock time; out-of-range parts are normalised the way the calendar carries them.
    static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0,
                              int second = 0, int microsecond = 0);
    /// Microseconds of wall-clock time after 1970-01-01 00:00 local.
    static DateTime FromMicros(int64_t micros) {
        DateTime d;
        d.micros_ = micros;
        return d;
    }

    /// The device's local time now, from the installed clock (the system clock by default).
    static DateTime Now();
    /// Today at 00:00.
    static DateTime Today() { return Now().Date(); }
    /// Replaces the clock behind Now(); none restores the system clock. Tests and replays use it.
    static void SetClock(std::function<DateTime()> clock);

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    /// The same day at 00:00.
    DateTime Date() const;
    DateTime AddDays(int days) const { return FromMicros(micros_ + int64_t(days) * kMicrosPerDay); }
    DateTime AddSeconds(double seconds) const {
        return FromMicros(micros_ + int64_t(seconds * 1e6));
    }
    int64_t micros() const { return micros_; }

    /// "M/d/yyyy", the device's short date text.
    std::string ToShortDateString() const;
    /// Reads a date text: the short date "M/d/yyyy" or the ISO-like "yyyy-M-d" (the save
    /// record's default "2023-7-3" is written that way). None for anything else or a day that
    /// does not exist.
    static std::optional<DateTime> TryParse(std::string_view text);

    auto operator<=>(const DateTime&) const = default;

    static constexpr int64_t kMicrosPerSecond = 1000000;
    static constexpr int64_t kMicrosPerDay = 86400 * kMicrosPerSecond;

private:
    int64_t micros_ = 0;
};

}  // namespace game
