/*
 * Converts between calendar dates, day counts since 1970 and fixed-width text. Days are split from
 * seconds with floor division, so negative counts fall on the day before instead of rounding
 * toward zero. days_from_civil and civil_from_days undo each other. Each parser checks fixed
 * positions first, then ranges, then, for dates, that the day exists in its month.
 */
#include "date/calendar.h"

#include <array>
#include <cstdio>

namespace kelvo {
namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    // Rounds toward minus infinity: floor_div(-1, 86400) is -1, where plain division gives 0.
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The decimal value of text[at, at + count), or -1 unless every character there is a digit.
int digits_at(std::string_view text, std::size_t at, std::size_t count) {
    // Callers check the text length first, so at + count is always within it. A non-digit gives
    // -1, which each caller's range check rejects.
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::optional<CivilDate> date_at_start(std::string_view text) {
    // Only the first ten characters are read; each caller decides the full length.
    if (text.size() < 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    const CivilDate date{digits_at(text, 0, 4), digits_at(text, 5, 2), digits_at(text, 8, 2)};
    // A -1 from digits_at fails here in every field. As a year it is caught directly. As a month
    // it fails because days_in_month gives 0. As a day it fails the lower bound.
    if (date.year < 0 || !is_real_date(date)) return std::nullopt;
    return date;
}

}  // namespace

bool is_leap_year(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int days_in_month(int year, int month) {
    static constexpr std::array<int, 12> kLengths = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && is_leap_year(year) ? 29 : kLengths[static_cast<std::size_t>(month - 1)];
}

bool is_real_date(const CivilDate& date) {
    return date.day >= 1 && date.day <= days_in_month(date.year, date.month);
}

// The era-based rules below count in 400-year cycles starting on 1 March, so that the leap
// day falls at the end of each counted year.
std::int64_t days_from_civil(const CivilDate& date) {
    // January and February count as months 10 and 11 of the year before.
    const std::int64_t year = static_cast<std::int64_t>(date.year) - (date.month <= 2 ? 1 : 0);
    const std::int64_t era = floor_div(year, 400);
    const std::int64_t year_of_era = year - era * 400;                               // 0 to 399
    const std::int64_t month_from_march = (date.month + 9) % 12;                      // 0 to 11
    // From March, month lengths repeat 31, 30, 31, 30, 31, so (153 * m + 2) / 5 gives each month's
    // first day: 0 for March, 31 for April, 306 for January.
    const std::int64_t day_of_year = (153 * month_from_march + 2) / 5 + date.day - 1;  // 0 to 365
    const std::int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    // 146097 days make 400 Gregorian years. For 1970-01-01, the sum above is era 4 times 146097
    // plus 135080, which is 719468, so that date is day 0.
    return era * 146097 + day_of_era - 719468;
}

CivilDate civil_from_days(std::int64_t days) {
    // Traced from day 0: era 4, day_of_era 135080, year_of_era 369, day_of_year 306,
    // month_from_march 10. That gives day 1 of month 1 in year 369 + 1600 + 1.
    days += 719468;
    const std::int64_t era = floor_div(days, 146097);
    const std::int64_t day_of_era = days - era * 146097;  // 0 to 146096
    const std::int64_t year_of_era =
        (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const std::int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const std::int64_t month_from_march = (5 * day_of_year + 2) / 153;
    const int day = static_cast<int>(day_of_year - (153 * month_from_march + 2) / 5 + 1);
    const int month = static_cast<int>(month_from_march < 10 ? month_from_march + 3 : month_from_march - 9);
    const std::int64_t year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
    return {static_cast<int>(year), month, day};
}

// Day -1 gives 2, a Wednesday. Day -4 gives -1 from %, which is raised to 6, a Sunday.
int weekday_from_days(std::int64_t days) {
    // 1970-01-01 was a Thursday, weekday 3 when Monday is 0.
    const std::int64_t weekday = (days + 3) % 7;
    return static_cast<int>(weekday < 0 ? weekday + 7 : weekday);
}

std::string_view weekday_name(int weekday) {
    static constexpr std::array<std::string_view, 7> kNames = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    return weekday >= 0 && weekday < 7 ? kNames[static_cast<std::size_t>(weekday)] : std::string_view();
}

std::string_view month_name(int month) {
    static constexpr std::array<std::string_view, 12> kNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return month >= 1 && month <= 12 ? kNames[static_cast<std::size_t>(month - 1)] : std::string_view();
}

std::int64_t days_of(std::int64_t seconds) { return floor_div(seconds, kSecondsPerDay); }

int seconds_into_day(std::int64_t seconds) {
    // With floored days this stays within 0 to 86399; -1 second gives 86399.
    return static_cast<int>(seconds - days_of(seconds) * kSecondsPerDay);
}

std::string format_date(const CivilDate& date) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", date.year, date.month, date.day);
    return buffer;
}

std::string format_timestamp(std::int64_t seconds) {
    const int in_day = seconds_into_day(seconds);
    char buffer[48];
    // For example, 3725 seconds into the day prints as T01:02:05.
    std::snprintf(buffer, sizeof buffer, "T%02d:%02d:%02d", in_day / 3600, in_day / 60 % 60, in_day % 60);
    return format_date(civil_from_days(days_of(seconds))) + buffer;
}

std::optional<std::int64_t> parse_timestamp(std::string_view text) {
    if (text.size() != 19 || (text[10] != 'T' && text[10] != ' ') || text[13] != ':' || text[16] != ':') {
        return std::nullopt;
    }
    const std::optional<CivilDate> date = date_at_start(text);
    const int hour = digits_at(text, 11, 2);
    const int minute = digits_at(text, 14, 2);
    const int second = digits_at(text, 17, 2);
    if (!date || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 60) {
        return std::nullopt;
    }
    // A second of 60 gives the same count as second 0 of the next minute.
    return days_from_civil(*date) * kSecondsPerDay + hour * 3600 + minute * 60 + second;
}

std::optional<CivilDate> parse_date(std::string_view text) {
    if (text.size() != 10) return std::nullopt;
    return date_at_start(text);
}

std::optional<TimeOfDay> parse_time_of_day(std::string_view text) {
    if (text.size() != 5 || text[2] != ':') return std::nullopt;
    const TimeOfDay time{digits_at(text, 0, 2), digits_at(text, 3, 2)};
    if (time.hour < 0 || time.hour > 23 || time.minute < 0 || time.minute > 59) return std::nullopt;
    return time;
}

}  // namespace kelvo
