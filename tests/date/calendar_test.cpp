/*
 * Unit tests for the civil-date helpers: conversion between dates and a signed day count from
 * 1970-01-01, leap-year checks, weekday and month names, and strict parsing of timestamps, dates
 * and times of day. The day-count test is the anchor: once days_from_civil and civil_from_days
 * agree with a plain walk, the weekday and timestamp tests build on those counts, and the
 * round-trip test checks that format_timestamp reverses parse_timestamp.
 */
#include <gtest/gtest.h>

#include "date/calendar.h"

namespace kelvo {
namespace {

// Walks the calendar one day at a time with nothing but month lengths, and checks both
// directions of the day count against it, across leap centuries and before 1970.
TEST(Calendar, DayCountsMatchADayByDayWalk) {
    CivilDate date{1600, 1, 1};
    std::int64_t days = days_from_civil(date);
    EXPECT_EQ(days_from_civil({1970, 1, 1}), 0);
    EXPECT_EQ(days_from_civil({1969, 12, 31}), -1);
    // 2000-03-01 is 30 years of 365 days plus 7 leap days (1972 to 1996) after the epoch, giving
    // 10957, then 31 January days and 29 February days: 11017.
    EXPECT_EQ(days_from_civil({2000, 3, 1}), 11017);
    // The walk passes 1600 and 2000, which are leap centuries, and 1700, 1800, 1900 and 2100,
    // which are not, up to the end of 2499. ASSERT stops at the first mismatch instead of flooding
    // the log.
    while (date.year < 2500) {
        ASSERT_EQ(days_from_civil(date), days) << format_date(date);
        // The same counter is checked in reverse, so each count must map back to exactly the date
        // the walk reached.
        ASSERT_EQ(civil_from_days(days), date) << days;
        // The date steps on month lengths alone, so an error in the day-count arithmetic cannot
        // hide here; only days_in_month has to be right.
        if (++date.day > days_in_month(date.year, date.month)) {
            date.day = 1;
            if (++date.month > 12) {
                date.month = 1;
                ++date.year;
            }
        }
        ++days;
    }
}

// 2000 is divisible by 400 and so is a leap year, while 2100 is divisible by 100 only and is not.
// Month 0 and day 0 are rejected just like values that are too large.
TEST(Calendar, LeapYearsFollowTheGregorianRule) {
    EXPECT_TRUE(is_real_date({2000, 2, 29}));
    EXPECT_TRUE(is_real_date({2024, 2, 29}));
    EXPECT_FALSE(is_real_date({2100, 2, 29}));
    EXPECT_FALSE(is_real_date({2023, 2, 29}));
    EXPECT_FALSE(is_real_date({2024, 4, 31}));
    EXPECT_FALSE(is_real_date({2024, 13, 1}));
    EXPECT_FALSE(is_real_date({2024, 0, 1}));
    EXPECT_FALSE(is_real_date({2024, 1, 0}));
}

TEST(Calendar, WeekdaysCountFromAThursday) {
    const struct {
        CivilDate date;
        std::string_view name;
    } cases[] = {
        {{1970, 1, 1}, "Thu"},  {{1970, 1, 4}, "Sun"},  {{1970, 1, 5}, "Mon"},   {{1969, 12, 31}, "Wed"},
        {{1969, 12, 29}, "Mon"}, {{1900, 1, 1}, "Mon"}, {{2000, 1, 1}, "Sat"},  {{2026, 10, 21}, "Wed"},
    };
    for (const auto& c : cases) {
        // Day 0 is a Thursday, so day -1 must come out as Wednesday; the weekday step has to round
        // negative counts down rather than toward zero.
        EXPECT_EQ(weekday_name(weekday_from_days(days_from_civil(c.date))), c.name) << format_date(c.date);
    }
    EXPECT_EQ(month_name(1), "Jan");
    EXPECT_EQ(month_name(12), "Dec");
}

TEST(Calendar, ParsesOnlyExactTimestamps) {
    // Seconds per day. Worked case: 2000-02-29 is day 11016, one before the 11017 checked above,
    // and 11016 × 86400 + 12 × 3600 = 951825600. A "T" or a single space separates date and time,
    // second 60 rolls into the next day, and year 0000 is accepted. Anything else, including a
    // lowercase "t", a zone suffix, a sign or surrounding space, gives nullopt.
    const std::int64_t day = 86400;
    const struct {
        std::string text;
        std::optional<std::int64_t> seconds;
    } cases[] = {
        {"1970-01-01T00:00:00", 0},
        {"1970-01-01 00:00:01", 1},
        {"1969-12-31T23:59:59", -1},
        {"2026-10-21T10:24:00", days_from_civil({2026, 10, 21}) * day + 10 * 3600 + 24 * 60},
        {"2000-02-29T12:00:00", 951825600},
        {"2024-02-29T23:59:60", days_from_civil({2024, 3, 1}) * day},  // a leap second
        {"0000-01-01T00:00:00", -62167219200},
        {"9999-12-31T23:59:59", 253402300799},
        {"2100-02-29T00:00:00", std::nullopt},
        {"2023-02-29T00:00:00", std::nullopt},
        {"2024-04-31T00:00:00", std::nullopt},
        {"2024-00-10T00:00:00", std::nullopt},
        {"2024-13-10T00:00:00", std::nullopt},
        {"2024-01-00T00:00:00", std::nullopt},
        {"2024-01-01T24:00:00", std::nullopt},
        {"2024-01-01T23:60:00", std::nullopt},
        {"2024-01-01T23:59:61", std::nullopt},
        {"2024-01-01t00:00:00", std::nullopt},
        {"2024-01-01_00:00:00", std::nullopt},
        {"2024/01/01T00:00:00", std::nullopt},
        {"2024-01-01T00.00.00", std::nullopt},
        {"2024-1-01T00:00:00", std::nullopt},
        {"2024-01-01T0:00:00", std::nullopt},
        {"2024-01-01T00:00:00Z", std::nullopt},
        {"2024-01-01T00:00:0", std::nullopt},
        {"2024-01-01T00:00", std::nullopt},
        {" 2024-01-01T00:00:00", std::nullopt},
        {"+024-01-01T00:00:00", std::nullopt},
        {"2024-01-01T-1:00:00", std::nullopt},
        {"2024-01-01T00:00:+1", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parse_timestamp(c.text), c.seconds) << c.text;
    }
}

TEST(Calendar, FormatsWhatItParses) {
    // Each text is already in the canonical form with "T", so formatting the parsed seconds must
    // return the same characters, including before 1970 and at both ends of the four-digit year
    // range.
    for (const std::string text : {"1970-01-01T00:00:00", "1969-12-31T23:59:59", "2000-02-29T09:05:07",
                                   "0001-01-01T00:00:00", "2026-10-21T10:24:00", "9999-12-31T23:59:59"}) {
        const std::optional<std::int64_t> seconds = parse_timestamp(text);
        ASSERT_TRUE(seconds) << text;
        EXPECT_EQ(format_timestamp(*seconds), text);
    }
}

TEST(Calendar, ReadsTestDatesAndTimes) {
    // Dates and times of day are just as strict: zero-padded fields, one separator and no
    // surrounding space. A time of day has hours and minutes only, up to 23:59.
    EXPECT_EQ(parse_date("2024-02-29"), (CivilDate{2024, 2, 29}));
    for (const std::string text : {"2023-02-29", "2024-2-9", "", " 2024-02-29", "2024-02-29 ", "2024-02-29T00",
                                   "20240229", "2024_02_29"}) {
        EXPECT_EQ(parse_date(text), std::nullopt) << text;
    }
    EXPECT_EQ(parse_time_of_day("00:00"), (TimeOfDay{0, 0}));
    EXPECT_EQ(parse_time_of_day("23:59"), (TimeOfDay{23, 59}));
    for (const std::string text : {"24:00", "12:60", "7:05", "07:5", "07:05 ", "07-05", "07:05:00", ""}) {
        EXPECT_EQ(parse_time_of_day(text), std::nullopt) << text;
    }
}

}  // namespace
}  // namespace kelvo
