/*
 * Works out the current local date and time for display and for timestamps. A Clock is built from
 * settings first. Then measure_offset runs the date program once and keeps the whole-minute gap
 * between its local time and the system clock. Readings without a test date add that offset to
 * system_clock, so no time-zone data is read.
 */
#include "date/clock.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "date/date_program.h"
#include "text/utf8.h"

namespace kelvo {
namespace {

// Where execvp would look when PATH is unset.
constexpr std::string_view kDefaultSearchPath = "/usr/bin:/bin";

// An unset variable gives nullopt; one that is set but empty gives an empty view.
std::optional<std::string_view> environment_value(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string_view(value);
}

// Text that is not valid UTF-8 is treated as if the variable were unset.
std::optional<std::string_view> valid_text(std::optional<std::string_view> value) {
    if (value && !is_valid_utf8(*value)) return std::nullopt;
    return value;
}

std::int64_t offset_from_date_program(const SystemClock& system_clock, std::string_view search_path) {
    // The two readings bracket the moment the date program printed its time.
    const std::int64_t before = system_clock();
    const std::optional<std::string> output = read_date_program(search_path);
    const std::int64_t after = system_clock();
    // Text that is not UTF-8 could not be a timestamp after lenient decoding either.
    if (!output || !is_valid_utf8(*output)) return 0;
    const std::optional<std::int64_t> local = parse_timestamp(trim_white_space(*output));
    if (!local) return 0;
    // Compared with the middle of the run; zones differ from UTC by whole minutes.
    const double difference = static_cast<double>(*local) - (static_cast<double>(before) + static_cast<double>(after)) / 2;
    // Before 1000, after 1002, and the date program showing 1001 + 3629 seconds gives 60.48
    // minutes, rounded to 60, an offset of 3600.
    return static_cast<std::int64_t>(std::llround(difference / 60)) * 60;
}

TimeOfDay time_of_day(std::int64_t seconds) {
    const int in_day = seconds_into_day(seconds);
    // Seconds are dropped. The day is floored, so times before 1970 work too.
    return {in_day / 3600, in_day / 60 % 60};
}

}  // namespace

std::int64_t read_system_clock() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

Clock clock_from_settings(bool demo, bool dump, std::optional<std::string_view> kelvo_today,
                          std::optional<std::string_view> kelvo_time) {
    Clock clock;
    kelvo_today = valid_text(kelvo_today);
    kelvo_time = valid_text(kelvo_time);
    const std::optional<CivilDate> date = kelvo_today ? parse_date(*kelvo_today) : std::nullopt;
    // An ignored KELVO_TODAY counts as none, so a demo dump stays repeatable.
    if (demo && dump && !date) {
        // A demo dump ignores KELVO_TIME as well.
        clock.test_date = kDemoDumpDate;
        clock.test_time = kDemoDumpTime;
        return clock;
    }
    clock.test_date = date;
    // A time without a date is dropped. A time that does not parse leaves test_time empty.
    if (date && kelvo_time) clock.test_time = parse_time_of_day(*kelvo_time);
    return clock;
}

Clock start_clock(bool demo, bool dump) {
    // Settings come first because measure_offset reads test_date.
    Clock clock = clock_from_settings(demo, dump, environment_value("KELVO_TODAY"), environment_value("KELVO_TIME"));
    measure_offset(clock);
    return clock;
}

void measure_offset(Clock& clock) {
    measure_offset(clock, environment_value("PATH").value_or(kDefaultSearchPath));
}

void measure_offset(Clock& clock, std::string_view search_path) {
    clock.offset = clock.test_date ? 0 : offset_from_date_program(clock.system_clock, search_path);
}

std::string now(const Clock& clock) {
    if (!clock.test_date) return format_timestamp(clock.system_clock() + clock.offset);
    std::string text = format_date(*clock.test_date);
    if (clock.test_time) {
        char buffer[48];
        std::snprintf(buffer, sizeof buffer, "T%02d:%02d:00", clock.test_time->hour, clock.test_time->minute);
        return text + buffer;
    }
    // A test date alone keeps the real time of day, in UTC.
    return text + format_timestamp(clock.system_clock()).substr(10);
}

std::string today(const Clock& clock) {
    // Without a test date, this is the first ten characters of now, so the offset is included.
    return clock.test_date ? format_date(*clock.test_date) : now(clock).substr(0, 10);
}

std::string clock_text(const TimeOfDay& time, ClockStyle style) {
    char buffer[48];
    switch (style) {
        case ClockStyle::Off:
            return "";
        case ClockStyle::H24:
            std::snprintf(buffer, sizeof buffer, "%02d:%02d", time.hour, time.minute);
            return buffer;
        case ClockStyle::H12: {
            // Hour 0 shows 12 AM, hour 12 shows 12 PM and hour 13 shows 1 PM.
            const int hour = time.hour % 12 == 0 ? 12 : time.hour % 12;
            std::snprintf(buffer, sizeof buffer, "%d:%02d %s", hour, time.minute, time.hour < 12 ? "AM" : "PM");
            return buffer;
        }
    }
    return "";
}

std::string top_bar_text(const Clock& clock, ClockStyle style, bool wide) {
    CivilDate date;
    std::optional<TimeOfDay> time;
    if (clock.test_date) {
        date = *clock.test_date;
        time = clock.test_time;
    } else {
        // One reading for both, so that the date and the clock agree at midnight.
        const std::int64_t local = clock.system_clock() + clock.offset;
        date = civil_from_days(days_of(local));
        time = time_of_day(local);
    }
    // The weekday comes from turning the date into a day count, the same way for a test date as
    // for the system clock.
    std::string text(weekday_name(weekday_from_days(days_from_civil(date))));
    text += ' ' + std::to_string(date.day) + ' ' + std::string(month_name(date.month)) + ' ' +
            std::to_string(date.year);
    // Cuts at the last space, dropping the year along with its leading space.
    if (!wide) text.erase(text.rfind(' '));
    // Two spaces separate the date from the clock. With no time, or with the clock off, only the
    // date is shown.
    if (time && style != ClockStyle::Off) text += "  " + clock_text(*time, style);
    return text;
}

}  // namespace kelvo
