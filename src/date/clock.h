// The program's sense of "now": the system clock plus the local offset measured with the
// `date` program, or a fixed test date (and time) so that runs can be repeated exactly.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "date/calendar.h"
#include "date/clock_style.h"

namespace kelvo {

// Seconds since 1970-01-01 00:00:00 UTC.
using SystemClock = std::function<std::int64_t()>;
std::int64_t read_system_clock();

// A demo printed in dump mode shows this moment, so its pages are the same on every run.
inline constexpr CivilDate kDemoDumpDate{2026, 10, 21};
inline constexpr TimeOfDay kDemoDumpTime{10, 24};

struct Clock {
    std::optional<CivilDate> test_date;
    std::optional<TimeOfDay> test_time;  // only used together with a test date
    std::int64_t offset = 0;             // local time minus UTC in seconds, whole minutes
    SystemClock system_clock = read_system_clock;
};

// The test date and time from the start-up options and the values of KELVO_TODAY and
// KELVO_TIME (nullopt when unset). Values that are not exactly a real date or time are
// ignored without a message. The offset is left unmeasured.
Clock clock_from_settings(bool demo, bool dump, std::optional<std::string_view> kelvo_today,
                          std::optional<std::string_view> kelvo_time);

// clock_from_settings with the process environment, then measure_offset.
Clock start_clock(bool demo, bool dump);

// Sets the offset by comparing the `date` program's local time with the system clock; 0 when
// that fails. Does nothing but keep the offset 0 when there is a test date. The second form
// searches the given PATH-style list instead of PATH.
void measure_offset(Clock& clock);
void measure_offset(Clock& clock, std::string_view search_path);

// The local timestamp, "2026-10-21T10:24:00".
std::string now(const Clock& clock);
// The local date, "2026-10-21".
std::string today(const Clock& clock);

// "09:05" or "9:05 AM"; empty when the clock is off.
std::string clock_text(const TimeOfDay& time, ClockStyle style);

// The date and clock at the top of the screen, "Wed 21 Oct 2026  7:05 AM"; the narrow form
// leaves out the year. A test date without a test time shows no clock.
std::string top_bar_text(const Clock& clock, ClockStyle style, bool wide);

}  // namespace kelvo
