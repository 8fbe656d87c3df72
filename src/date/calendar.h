// Date arithmetic on the proleptic Gregorian calendar, with no time-zone database: times are
// seconds since 1970-01-01 00:00:00 of a wall clock, and the text form of a timestamp is
// "YYYY-MM-DDTHH:MM:SS", fixed width so that comparing texts orders them in time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelvo {

struct CivilDate {
    int year = 1970;
    int month = 1;  // 1 to 12
    int day = 1;    // 1 to 31
    bool operator==(const CivilDate&) const = default;
};

struct TimeOfDay {
    int hour = 0;    // 0 to 23
    int minute = 0;  // 0 to 59
    bool operator==(const TimeOfDay&) const = default;
};

bool is_leap_year(int year);
int days_in_month(int year, int month);  // 0 for a month outside 1 to 12
bool is_real_date(const CivilDate& date);

// Days since 1970-01-01 (negative before it), and back.
std::int64_t days_from_civil(const CivilDate& date);
CivilDate civil_from_days(std::int64_t days);

// 0 for Monday to 6 for Sunday.
int weekday_from_days(std::int64_t days);
std::string_view weekday_name(int weekday);  // "Mon" to "Sun"
std::string_view month_name(int month);      // "Jan" to "Dec"

// Whole days and the seconds into the last one; floors, so times before 1970 work too.
std::int64_t days_of(std::int64_t seconds);
int seconds_into_day(std::int64_t seconds);

// "YYYY-MM-DDTHH:MM:SS" for seconds since 1970 of a wall clock.
std::string format_timestamp(std::int64_t seconds);
// "YYYY-MM-DD".
std::string format_date(const CivilDate& date);

// The wall-clock time of an exact-form timestamp ('T' or a space between date and time;
// second 60 allowed for a leap second) taken as UTC, or nothing when the text is not one.
std::optional<std::int64_t> parse_timestamp(std::string_view text);
// Exactly "YYYY-MM-DD", a date that exists.
std::optional<CivilDate> parse_date(std::string_view text);
// Exactly "HH:MM", hour below 24 and minute below 60.
std::optional<TimeOfDay> parse_time_of_day(std::string_view text);

}  // namespace kelvo
