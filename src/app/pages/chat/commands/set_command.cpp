/*
 * Parses "/set name value" and changes one request default in the data file. The name is looked
 * up, by either of its names, in a table of decimal settings and a table of whole-number settings;
 * "stream" takes a switch word. Decimal values are clamped to their range, while whole numbers
 * outside theirs are refused. set_command saves the data file only when the change was made, and
 * shows the message as a notice or as a problem.
 */
#include "app/pages/chat/commands/set_command.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>

#include "app/pages/chat/commands/command_line.h"
#include "app/saving.h"
#include "text/ascii.h"

namespace kelvo {
namespace {

constexpr std::string_view kUsage = "Usage: /set temperature|top_p|max_tokens|memory|timeout|stream <value>";

// Settings whose value is a decimal number, clamped into 0 to `most`.
struct DecimalSetting {
    std::string_view name;
    std::string_view other_name;
    // Points at the member of DataFile that the setting writes.
    double DataFile::*field;
    double most;
    // The upper bound as written in the refusal message.
    std::string_view most_text;
};

// temperature runs from 0 to 2 and top_p from 0 to 1.
constexpr std::array<DecimalSetting, 2> kDecimalSettings{{
    {"temperature", "temp", &DataFile::temperature, 2.0, "2"},
    {"top_p", "top-p", &DataFile::top_p, 1.0, "1"},
}};

// Settings whose value is a whole number; one out of range is refused rather than clamped.
struct WholeSetting {
    std::string_view name;
    std::string_view other_name;
    std::uint32_t DataFile::*field;
    std::uint32_t least;
    // The range from least to most includes both ends.
    std::uint32_t most;
    std::string_view unit;     // after the number in the confirmation
    std::string_view refusal;  // empty: made from the range
};

// Only timeout leaves its refusal empty; the message made from the range speaks of seconds.
constexpr std::array<WholeSetting, 3> kWholeSettings{{
    {"max_tokens", "max-tokens", &DataFile::max_tokens, 0, 10000000, "",
     "max_tokens needs a whole number (0 = server default)"},
    {"memory", "memory", &DataFile::memory_messages, 0, 10000, " messages (0 = all)",
     "memory needs a whole number (0 = all)"},
    {"timeout", "timeout", &DataFile::timeout, 5, 86400, " s", ""},
}};

std::optional<bool> read_switch(std::string_view text) {
    const std::string word = ascii_lower(text);
    // The words are compared after ASCII lower-casing, so "ON" and "Yes" count too.
    for (std::string_view on : {"on", "yes", "true", "1"}) {
        if (word == on) return true;
    }
    for (std::string_view off : {"off", "no", "false", "0"}) {
        if (word == off) return false;
    }
    return std::nullopt;
}

template <typename Setting>
const Setting* find_setting(const auto& table, std::string_view name) {
    for (const Setting& setting : table) {
        if (name == setting.name || name == setting.other_name) return &setting;
    }
    return nullptr;
}

// Out-of-range numbers are clamped, not refused: "/set temperature 3" stores 2 and reports
// "temperature = 2", and "-0.5" stores 0.
SettingChange change_decimal(DataFile& data, const DecimalSetting& setting, std::string_view value) {
    const std::string name(setting.name);
    const std::optional<double> number = read_decimal(value);
    if (!number) return {name + " needs a number between 0 and " + std::string(setting.most_text), false};
    // Adding 0.0 turns -0 into 0, so "-0" is shown as 0.
    const double stored = std::clamp(*number, 0.0, setting.most) + 0.0;
    data.*setting.field = stored;
    return {name + " = " + shortest_decimal(stored), true};
}

SettingChange change_whole(DataFile& data, const WholeSetting& setting, std::string_view value) {
    const std::optional<std::uint64_t> number = read_whole_number(value);
    if (!number || *number < setting.least || *number > setting.most) {
        if (!setting.refusal.empty()) return {std::string(setting.refusal), false};
        return {std::string(setting.name) + " needs a number of seconds from " + std::to_string(setting.least) +
                    " to " + std::to_string(setting.most),
                false};
    }
    // The range check keeps the number within every setting's most, at or below 10,000,000, before
    // it is narrowed to 32 bits.
    data.*setting.field = static_cast<std::uint32_t>(*number);
    return {std::string(setting.name) + " = " + std::to_string(*number) + std::string(setting.unit), true};
}

}  // namespace

std::optional<double> read_decimal(std::string_view text) {
    // std::from_chars does not take a leading "+", so it is removed here. A second sign right
    // after it is refused, so "+-1" is not read as -1.
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        if (text.starts_with('+') || text.starts_with('-')) return std::nullopt;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used ("1.5x" fails), and infinity or NaN, which from_chars can read,
    // are refused.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::string shortest_decimal(double value) {
    // Enough for any double written out in full without an exponent.
    std::array<char, 400> buffer{};
    // Fixed format without a precision writes the shortest digits that read back as the same
    // value, so 0.7 gives "0.7" and 2.0 gives "2".
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
    return std::string(buffer.data(), result.ptr);
}

SettingChange change_request_default(DataFile& data, std::string_view argument) {
    // The setting name is lower-cased by split_first_word, so "TEMP" works like "temp".
    const CommandLine line = split_first_word(argument);
    if (const DecimalSetting* setting = find_setting<DecimalSetting>(kDecimalSettings, line.word)) {
        return change_decimal(data, *setting, line.argument);
    }
    if (const WholeSetting* setting = find_setting<WholeSetting>(kWholeSettings, line.word)) {
        return change_whole(data, *setting, line.argument);
    }
    if (line.word == "stream") {
        const std::optional<bool> on = read_switch(line.argument);
        if (!on) return {"stream needs on or off", false};
        data.stream = *on;
        return {std::string("stream = ") + (*on ? "on" : "off"), true};
    }
    // An unknown or missing name gets the usage line and changes nothing.
    return {std::string(kUsage), false};
}

void set_command(App& app, std::string_view argument) {
    SettingChange change = change_request_default(app.stored.data, argument);
    // Only a change is saved; a refusal leaves the data file as it was and is shown as a problem.
    if (change.changed) {
        save_data_file(app);
        set_status(app, std::move(change.text), StatusKind::Notice);
    } else {
        set_status(app, std::move(change.text), StatusKind::Problem);
    }
}

}  // namespace kelvo
