// The request defaults as typed into the Settings page's forms.
#include <cstdint>

#include "app/pages/chat/commands/command_line.h"
#include "app/pages/chat/commands/set_command.h"
#include "app/pages/settings/settings_rows.h"
#include "text/utf8.h"

namespace kelvo {
namespace {

// A pointer to member lets one code path check and write any of the three whole-number fields of
// DataFile.
struct WholeRange {
    std::uint32_t DataFile::*field;
    std::uint32_t least;
    std::uint32_t most;
};

// Ranges are inclusive; rows without a whole-number form get nullopt.
std::optional<WholeRange> whole_range(SettingsRow row) {
    switch (row) {
        case SettingsRow::LongestReply: return WholeRange{&DataFile::max_tokens, 0, 10000000};
        case SettingsRow::Memory: return WholeRange{&DataFile::memory_messages, 0, 10000};
        case SettingsRow::TimeLimit: return WholeRange{&DataFile::timeout, 5, 86400};
        default: return std::nullopt;
    }
}

// For example, Time limit is refused with "Type a number of seconds from 5 to 86400."
std::string whole_refusal(SettingsRow row, const WholeRange& range) {
    const std::string most = std::to_string(range.most);
    if (row == SettingsRow::LongestReply) return "Type a whole number from 0 to " + most + " (0 lets the server decide).";
    if (row == SettingsRow::Memory) return "Type a whole number from 0 to " + most + " (0 sends the whole chat).";
    return "Type a number of seconds from " + std::to_string(range.least) + " to " + most + ".";
}

// The range 0..most is inclusive. On refusal the field keeps its old value.
std::optional<std::string> set_decimal(double DataFile::*field, double most, std::string_view text, DataFile& data) {
    const std::optional<double> number = read_decimal(text);
    if (!number || *number < 0 || *number > most) return "Type a number from 0 to " + shortest_decimal(most) + ".";
    // Adding 0.0 turns -0 into 0.
    data.*field = *number + 0.0;
    return std::nullopt;
}

}  // namespace

std::optional<std::string> set_typed_setting(SettingsRow row, std::string_view text, DataFile& data) {
    // Trimming happens before every branch, so "  1.5 " is accepted for Temperature and
    // instructions are stored without surrounding white space; empty instructions are accepted.
    text = trim_white_space(text);
    if (row == SettingsRow::Temperature) return set_decimal(&DataFile::temperature, 2.0, text, data);
    if (row == SettingsRow::TopP) return set_decimal(&DataFile::top_p, 1.0, text, data);
    if (row == SettingsRow::Instructions) {
        data.system_prompt = std::string(text);
        return std::nullopt;
    }
    const std::optional<WholeRange> range = whole_range(row);
    // Rows with a menu accept any text and change nothing.
    if (!range) return std::nullopt;
    // Read as 64-bit, so a huge typed number is refused by the range check instead of wrapping;
    // the narrowing below cannot lose digits because no range goes past 10000000.
    const std::optional<std::uint64_t> number = read_whole_number(text);
    if (!number || *number < range->least || *number > range->most) return whole_refusal(row, *range);
    data.*range->field = static_cast<std::uint32_t>(*number);
    return std::nullopt;
}

// Gives the stored value in the form set_typed_setting reads; rows without a form give an empty
// string.
std::string typed_setting_text(SettingsRow row, const DataFile& data) {
    switch (row) {
        case SettingsRow::Temperature: return shortest_decimal(data.temperature);
        case SettingsRow::TopP: return shortest_decimal(data.top_p);
        case SettingsRow::LongestReply: return std::to_string(data.max_tokens);
        case SettingsRow::Memory: return std::to_string(data.memory_messages);
        case SettingsRow::TimeLimit: return std::to_string(data.timeout);
        case SettingsRow::Instructions: return data.system_prompt;
        default: return "";
    }
}

std::string_view typed_setting_label(SettingsRow row) {
    switch (row) {
        case SettingsRow::Temperature: return "Temperature";
        case SettingsRow::TopP: return "Top-p";
        case SettingsRow::LongestReply: return "Tokens";
        case SettingsRow::Memory: return "Messages";
        case SettingsRow::TimeLimit: return "Seconds";
        case SettingsRow::Instructions: return "Instructions";
        default: return "";
    }
}

}  // namespace kelvo
