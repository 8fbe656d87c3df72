/*
 * Writes a reply's token counts and seconds into a JSON object, and reads such an object back only
 * when it matches the written form exactly. Anything else read gives none, so the caller can leave
 * that value as it was.
 */
#include "store/stored_usage.h"

#include <cmath>

namespace kelvo {
namespace {

// Below 2^53, so every whole count up to it is exact in a double.
constexpr double kMaxStoredCount = 1e15;

}  // namespace

JsonValue stored_usage(const Usage& usage) {
    JsonValue value = JsonValue::object();
    if (usage.prompt_tokens) set(value, "prompt_tokens", static_cast<double>(*usage.prompt_tokens));
    if (usage.completion_tokens) set(value, "completion_tokens", static_cast<double>(*usage.completion_tokens));
    if (usage.seconds) set(value, "seconds", stored_seconds(*usage.seconds));
    return value;
}

std::optional<Usage> read_stored_usage(const JsonValue& value) {
    if (!value.is_object()) return std::nullopt;
    Usage usage;
    for (const JsonMember& member : value.as_object()) {
        if (!member.value.is_number()) return std::nullopt;
        const double number = member.value.as_number();
        // Written negated so that NaN is refused as well.
        if (!(number >= 0 && number <= kMaxStoredCount)) return std::nullopt;
        const bool whole = std::floor(number) == number;
        // A repeated key, or a fractional count such as 9.5, falls through to the refusal below.
        if (member.key == "prompt_tokens" && whole && !usage.prompt_tokens) {
            usage.prompt_tokens = static_cast<std::uint64_t>(number);
        } else if (member.key == "completion_tokens" && whole && !usage.completion_tokens) {
            usage.completion_tokens = static_cast<std::uint64_t>(number);
        } else if (member.key == "seconds" && !usage.seconds) {
            usage.seconds = number;
        } else {
            return std::nullopt;
        }
    }
    // A usage with no figures is not returned.
    if (usage.empty()) return std::nullopt;
    return usage;
}

// 0.8234 seconds is kept as 0.823.
double stored_seconds(double seconds) { return std::round(seconds * 1000.0) / 1000.0; }

}  // namespace kelvo
