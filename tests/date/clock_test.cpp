/*
 * Tests for the application clock: how start settings (a demo flag, a dump flag, and the
 * KELVO_TODAY and KELVO_TIME values) become a Clock, how now, today and top_bar_text read it, and
 * how measure_offset learns the local offset from the system's date program. A Clock combines a
 * replaceable system_clock that returns UTC seconds, an offset in seconds added to it, and an
 * optional test_date and test_time that replace the date and the time of day. The tests stop the
 * system clock at a known moment through stopped_at so every output can be compared exactly.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "sys/search_path.h"
#include "date/clock.h"
#include "date/date_program.h"

namespace kelvo {
namespace {

// Parses a timestamp the test itself writes; a malformed one records a failure and falls back to 0
// rather than throwing.
std::int64_t at(std::string_view timestamp) {
    const std::optional<std::int64_t> seconds = parse_timestamp(timestamp);
    EXPECT_TRUE(seconds) << timestamp;
    return seconds.value_or(0);
}

// The returned system clock reports the same UTC second on every call.
SystemClock stopped_at(std::string_view timestamp) {
    const std::int64_t seconds = at(timestamp);
    return [seconds] { return seconds; };
}

// One row: the two flags and two environment values passed to clock_from_settings, and the test
// date and time expected back.
struct SettingsCase {
    bool demo = false;
    bool dump = false;
    std::optional<std::string_view> kelvo_today;
    std::optional<std::string_view> kelvo_time;
    std::optional<CivilDate> date;
    std::optional<TimeOfDay> time;
};

// A malformed date drops both values, because a time is only kept together with a valid date,
// while a malformed time keeps the date. With both flags on, the demo moment is used unless
// KELVO_TODAY parses, and then KELVO_TIME is read as usual. Either flag alone has no effect.
TEST(Clock, StartSettingsTakeOnlyExactDatesAndTimes) {
    const CivilDate leap_day{2024, 2, 29};
    const std::vector<SettingsCase> cases = {
        {false, false, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {false, false, "2024-02-29", std::nullopt, leap_day, std::nullopt},
        {false, false, "2026-10-21", "07:05", CivilDate{2026, 10, 21}, TimeOfDay{7, 5}},
        {false, false, "2024-02-29", "00:00", leap_day, TimeOfDay{0, 0}},
        {false, false, "2024-02-29", "23:59", leap_day, TimeOfDay{23, 59}},
        // Ignored dates.
        {false, false, "2023-02-29", std::nullopt, std::nullopt, std::nullopt},
        {false, false, "2100-02-29", std::nullopt, std::nullopt, std::nullopt},
        {false, false, "2024-2-9", std::nullopt, std::nullopt, std::nullopt},
        {false, false, "", std::nullopt, std::nullopt, std::nullopt},
        {false, false, " 2024-02-29", std::nullopt, std::nullopt, std::nullopt},
        {false, false, "2024-02-29\n", std::nullopt, std::nullopt, std::nullopt},
        {false, false, "2024-02-\xff\xfe", std::nullopt, std::nullopt, std::nullopt},
        // Ignored times, and a time without a date.
        {false, false, "2024-02-29", "24:00", leap_day, std::nullopt},
        {false, false, "2024-02-29", "12:60", leap_day, std::nullopt},
        {false, false, "2024-02-29", "7:05", leap_day, std::nullopt},
        {false, false, "2024-02-29", "", leap_day, std::nullopt},
        {false, false, "2024-02-29", "07:\xc3\xa9", leap_day, std::nullopt},
        {false, false, std::nullopt, "07:05", std::nullopt, std::nullopt},
        {false, false, "2023-02-29", "07:05", std::nullopt, std::nullopt},
        // A demo printed by a dump has its own moment unless KELVO_TODAY gives a date.
        {true, true, std::nullopt, std::nullopt, kDemoDumpDate, kDemoDumpTime},
        {true, true, std::nullopt, "07:05", kDemoDumpDate, kDemoDumpTime},
        {true, true, "nonsense", "07:05", kDemoDumpDate, kDemoDumpTime},
        {true, true, "2024-02-29", std::nullopt, leap_day, std::nullopt},
        {true, true, "2024-02-29", "07:05", leap_day, TimeOfDay{7, 5}},
        {true, false, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {false, true, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const SettingsCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "demo " << c.demo << ", dump " << c.dump << ", KELVO_TODAY "
                                          << c.kelvo_today.value_or("(unset)") << ", KELVO_TIME "
                                          << c.kelvo_time.value_or("(unset)"));
        const Clock clock = clock_from_settings(c.demo, c.dump, c.kelvo_today, c.kelvo_time);
        EXPECT_EQ(clock.test_date, c.date);
        EXPECT_EQ(clock.test_time, c.time);
        // Settings never set an offset; in these tests only measure_offset does.
        EXPECT_EQ(clock.offset, 0);
    }
}

// Sets an environment variable for one test and puts the old value back.
class EnvironmentValue {
public:
    // The old value is copied into a string at once, since a later setenv may overwrite the memory
    // getenv returned. The name is kept as a bare pointer, so it must outlive this object; the
    // tests pass string literals.
    EnvironmentValue(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value, 1);
    }
    ~EnvironmentValue() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// start_clock reads both variables from the environment, so now is the test moment with seconds at
// zero.
TEST(Clock, StartClockReadsTheEnvironment) {
    const EnvironmentValue today_value("KELVO_TODAY", "2026-10-21");
    const EnvironmentValue time_value("KELVO_TIME", "07:05");
    const Clock clock = start_clock(false, false);
    EXPECT_EQ(now(clock), "2026-10-21T07:05:00");
    EXPECT_EQ(clock.offset, 0);
}

// The system's own `date` reads the zone from TZ, here given in the POSIX form that needs no
// zone files ("-" is east of Greenwich).
TEST(Clock, MeasuresTheOffsetWithTheSystemDate) {
    const char* path = std::getenv("PATH");
    // Falls back to a fixed search path when PATH is unset, and skips rather than fails on systems
    // with no date program.
    if (!find_program("date", std::string(path != nullptr ? path : "/usr/bin:/bin"))) GTEST_SKIP() << "no date program";
    const struct {
        const char* tz;
        std::int64_t offset;
    } cases[] = {{"UTC0", 0}, {"KLV-05:30", 5 * 3600 + 30 * 60}, {"KLV+03", -3 * 3600}};
    for (const auto& c : cases) {
        // Declared inside the loop, so TZ goes back to its earlier value after each case.
        const EnvironmentValue tz("TZ", c.tz);
        Clock clock;
        measure_offset(clock);
        EXPECT_EQ(clock.offset, c.offset) << c.tz;
    }
}

TEST(Clock, TestDateAndTimeFixNow) {
    Clock clock = clock_from_settings(false, false, "2026-10-21", "07:05");
    // The stopped system clock is far from the test moment, which shows it is consulted for
    // neither the date nor the time when both are set.
    clock.system_clock = stopped_at("2031-05-06T22:33:44");
    EXPECT_EQ(now(clock), "2026-10-21T07:05:00");
    EXPECT_EQ(today(clock), "2026-10-21");
    // The 12-hour style prints the hour without padding, and two spaces separate the date from the
    // time.
    EXPECT_EQ(top_bar_text(clock, ClockStyle::H12, true), "Wed 21 Oct 2026  7:05 AM");
}

TEST(Clock, TestDateAloneKeepsTheUtcTimeOfDay) {
    Clock clock = clock_from_settings(false, false, "2024-02-29", std::nullopt);
    clock.system_clock = stopped_at("2031-05-06T22:33:44");
    // Only the date is replaced; the hours, minutes and seconds still come from the system clock,
    // here 22:33:44.
    EXPECT_EQ(now(clock), "2024-02-29T22:33:44");
    EXPECT_EQ(today(clock), "2024-02-29");
    // With no test time, every style shows the date alone, and the narrow form drops the year.
    for (ClockStyle style : {ClockStyle::Off, ClockStyle::H24, ClockStyle::H12}) {
        EXPECT_EQ(top_bar_text(clock, style, true), "Thu 29 Feb 2024");
        EXPECT_EQ(top_bar_text(clock, style, false), "Thu 29 Feb");
    }
}

// The offset is added to the UTC seconds before they are split into date and time, so it can cross
// a day boundary. 23:30 plus two hours is 01:30 the next day, and 02:00 on January 1 minus five
// hours is 21:00 on December 31 of the year before.
TEST(Clock, OffsetMovesTheSystemClockToLocalTime) {
    const struct {
        std::string_view utc;
        std::int64_t offset;
        std::string_view now;
        std::string_view top_bar;  // 24-hour clock, wide
    } cases[] = {
        {"2026-10-21T10:24:00", 0, "2026-10-21T10:24:00", "Wed 21 Oct 2026  10:24"},
        {"2026-10-21T23:30:00", 2 * 3600, "2026-10-22T01:30:00", "Thu 22 Oct 2026  01:30"},
        {"2026-01-01T02:00:00", -5 * 3600, "2025-12-31T21:00:00", "Wed 31 Dec 2025  21:00"},
        {"2024-02-28T20:00:00", 5 * 3600 + 45 * 60, "2024-02-29T01:45:00", "Thu 29 Feb 2024  01:45"},
    };
    for (const auto& c : cases) {
        Clock clock;
        clock.system_clock = stopped_at(c.utc);
        clock.offset = c.offset;
        EXPECT_EQ(now(clock), c.now) << c.utc;
        // today is the date part of now, its first ten characters.
        EXPECT_EQ(today(clock), c.now.substr(0, 10)) << c.utc;
        EXPECT_EQ(top_bar_text(clock, ClockStyle::H24, true), c.top_bar) << c.utc;
    }
}

// In the 12-hour style hour 0 shows as 12 AM, 12 as 12 PM and 13 as 1 PM. The 24-hour style pads
// the hour to two digits, and Off shows no time at all.
TEST(Clock, TopBarShowsTheClockAsSet) {
    const struct {
        TimeOfDay time;
        ClockStyle style;
        bool wide;
        std::string_view text;
    } cases[] = {
        {{7, 5}, ClockStyle::H12, true, "Wed 21 Oct 2026  7:05 AM"},
        {{7, 5}, ClockStyle::H12, false, "Wed 21 Oct  7:05 AM"},
        {{0, 0}, ClockStyle::H12, true, "Wed 21 Oct 2026  12:00 AM"},
        {{0, 59}, ClockStyle::H12, true, "Wed 21 Oct 2026  12:59 AM"},
        {{1, 0}, ClockStyle::H12, true, "Wed 21 Oct 2026  1:00 AM"},
        {{11, 59}, ClockStyle::H12, true, "Wed 21 Oct 2026  11:59 AM"},
        {{12, 0}, ClockStyle::H12, true, "Wed 21 Oct 2026  12:00 PM"},
        {{13, 5}, ClockStyle::H12, true, "Wed 21 Oct 2026  1:05 PM"},
        {{23, 59}, ClockStyle::H12, true, "Wed 21 Oct 2026  11:59 PM"},
        {{9, 5}, ClockStyle::H24, true, "Wed 21 Oct 2026  09:05"},
        {{0, 0}, ClockStyle::H24, false, "Wed 21 Oct  00:00"},
        {{23, 59}, ClockStyle::H24, true, "Wed 21 Oct 2026  23:59"},
        {{9, 5}, ClockStyle::Off, true, "Wed 21 Oct 2026"},
        {{9, 5}, ClockStyle::Off, false, "Wed 21 Oct"},
    };
    for (const auto& c : cases) {
        Clock clock;
        clock.test_date = CivilDate{2026, 10, 21};
        clock.test_time = c.time;
        EXPECT_EQ(top_bar_text(clock, c.style, c.wide), c.text);
    }
    Clock clock;
    clock.test_date = CivilDate{2027, 1, 3};
    clock.test_time = TimeOfDay{6, 0};
    // The day of the month is never padded, so 3 January prints as "3".
    EXPECT_EQ(top_bar_text(clock, ClockStyle::H24, true), "Sun 3 Jan 2027  06:00");  // no padded day
}

}  // namespace
}  // namespace kelvo
