/*
 * Converts between calendar parts, one signed count of microseconds from 1970-01-01 00:00, and
 * short date text. FromParts builds the count, and DayParts and MicrosOfDay split it again for the
 * getters and the text. Now asks the installed clock first and otherwise turns system time into
 * local parts. TryParse reads its numbers with ReadNumber and passes them through ValidDate before
 * a value is built.
 */
#include "game/core/date_time.h"

#include <chrono>
#include <ctime>

namespace game {
namespace {

// A local static is built on first use, so the clock can be set or read during static
// initialisation. An empty function means the system clock.
std::function<DateTime()>& Clock() {
    static std::function<DateTime()> clock;
    return clock;
}

// Calendar parts of a day count (days after 1970-01-01).
std::chrono::year_month_day DayParts(int64_t micros) {
    int64_t days = micros / DateTime::kMicrosPerDay;
    // Division truncates toward zero, so times before 1970 need rounding down: -1 microsecond
    // gives day 0 with a negative remainder, corrected to day -1, 1969-12-31.
    if (micros % DateTime::kMicrosPerDay < 0) --days;
    return std::chrono::year_month_day{std::chrono::sys_days{std::chrono::days{days}}};
}

// Stays within 0 and one day less a microsecond for negative counts too: -1 becomes 86399999999,
// or 23:59:59.999999. This matches the rounding in DayParts, so date and time agree.
int64_t MicrosOfDay(int64_t micros) {
    int64_t r = micros % DateTime::kMicrosPerDay;
    return r < 0 ? r + DateTime::kMicrosPerDay : r;
}

// Reads an unsigned decimal of 1 to `maxDigits` digits at `pos`.
bool ReadNumber(std::string_view s, size_t& pos, int maxDigits, int& out) {
    int digits = 0;
    out = 0;
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9' && digits < maxDigits) {
        out = out * 10 + (s[pos] - '0');
        ++pos;
        ++digits;
    }
    // A digit straight after the number means it was too long: "123" with a limit of 2 stops after
    // 12 and is refused because 3 follows.
    return digits > 0 && (pos == s.size() || s[pos] < '0' || s[pos] > '9');
}

std::optional<DateTime> ValidDate(int year, int month, int day) {
    std::chrono::year_month_day ymd{std::chrono::year{year},
                                    std::chrono::month{static_cast<unsigned>(month)},
                                    std::chrono::day{static_cast<unsigned>(day)}};
    // Has to come before FromParts, which carries instead of refusing: 2/30/2023 fails ok() here
    // but would otherwise become 3/2/2023.
    if (year < 1 || year > 9999 || !ymd.ok()) return std::nullopt;
    return DateTime::FromParts(year, month, day);
}

}  // namespace

DateTime DateTime::FromParts(int year, int month, int day, int hour, int minute, int second,
                             int microsecond) {
    using namespace std::chrono;
    // Month overflow carries into the year; day overflow through the day count.
    int m0 = month - 1;
    // Rounds down for months below 1 as well. Month 14 of 2023 gives m0 = 13 and y = 2024, leaving
    // 1, February; month 0 gives m0 = -1 and y = 2022, leaving 11, December.
    int y = year + (m0 >= 0 ? m0 / 12 : (m0 - 11) / 12);
    m0 -= (y - year) * 12;
    sys_days first{year_month_day{std::chrono::year{y}, std::chrono::month{unsigned(m0 + 1)},
                                  std::chrono::day{1}}};
    // Counting from the first of the month lets any day number carry: day 0 is the last day of the
    // month before.
    int64_t days = first.time_since_epoch().count() + (day - 1);
    return FromMicros(days * kMicrosPerDay +
                      (int64_t(hour) * 3600 + int64_t(minute) * 60 + second) * kMicrosPerSecond +
                      microsecond);
}

DateTime DateTime::Now() {
    if (Clock()) return Clock()();
    auto now = std::chrono::system_clock::now();
    auto us = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
    std::time_t secs = std::time_t(us / kMicrosPerSecond);
    std::tm local{};
    localtime_r(&secs, &local);
    // localtime_r works in whole seconds, so the microseconds are added back from the system
    // count. Its years count from 1900 and its months from 0.
    return FromParts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                     local.tm_min, local.tm_sec, int(us % kMicrosPerSecond));
}

void DateTime::SetClock(std::function<DateTime()> clock) {
    Clock() = std::move(clock);
}

int DateTime::Year() const {
    return int(DayParts(micros_).year());
}
int DateTime::Month() const {
    return int(unsigned(DayParts(micros_).month()));
}
int DateTime::Day() const {
    return int(unsigned(DayParts(micros_).day()));
}
int DateTime::Hour() const {
    return int(MicrosOfDay(micros_) / (3600 * kMicrosPerSecond));
}
int DateTime::Minute() const {
    return int(MicrosOfDay(micros_) / (60 * kMicrosPerSecond) % 60);
}
int DateTime::Second() const {
    return int(MicrosOfDay(micros_) / kMicrosPerSecond % 60);
}
DateTime DateTime::Date() const {
    return FromMicros(micros_ - MicrosOfDay(micros_));
}

std::string DateTime::ToShortDateString() const {
    auto ymd = DayParts(micros_);
    return std::to_string(unsigned(ymd.month())) + "/" + std::to_string(unsigned(ymd.day())) + "/" +
           std::to_string(int(ymd.year()));
}

std::optional<DateTime> DateTime::TryParse(std::string_view text) {
    size_t pos = 0;
    int a = 0, b = 0, c = 0;
    // The first and last numbers may have four digits, because the year leads in one layout and
    // ends the other.
    if (!ReadNumber(text, pos, 4, a) || pos >= text.size()) return std::nullopt;
    char sep = text[pos];
    if (sep != '/' && sep != '-') return std::nullopt;
    ++pos;
    // The second separator must match the first, so "7/3-2023" is refused.
    if (!ReadNumber(text, pos, 2, b) || pos >= text.size() || text[pos] != sep) return std::nullopt;
    ++pos;
    // The text must end here, so a date followed by a time is refused.
    if (!ReadNumber(text, pos, 4, c) || pos != text.size()) return std::nullopt;
    if (sep == '/') return ValidDate(c, a, b);  // M/d/yyyy
    return ValidDate(a, b, c);                  // yyyy-M-d
}

}  // namespace game
