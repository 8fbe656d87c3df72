/*
 * Formats a reply's token count and its speed. The speed is whole from 9.95 up, where one decimal
 * would print "10.0". 312 tokens over 7.6 s is 41.05, shown as "41"; 19 tokens over 2 s shows
 * "9.5".
 */
#include "store/usage_text.h"

#include <cmath>
#include <cstdio>

#include "text/digit_groups.h"

namespace kelvo {

std::string token_count_text(std::uint64_t tokens) {
    return group_digits(tokens) + (tokens == 1 ? " token" : " tokens");
}

std::string usage_figures_text(const Usage& usage, std::string_view dot) {
    // Without a completion count there is no text at all, even when seconds are known.
    if (!usage.completion_tokens) return {};
    std::string text = token_count_text(*usage.completion_tokens);
    if (usage.seconds && *usage.seconds > 0 && *usage.completion_tokens > 0) {
        const double speed = static_cast<double>(*usage.completion_tokens) / *usage.seconds;
        char figure[32];
        if (speed >= 9.95) {
            std::snprintf(figure, sizeof figure, "%.0f", std::round(speed));
        } else {
            std::snprintf(figure, sizeof figure, "%.1f", speed);
        }
        text += ' ';
        text += dot;
        text += ' ';
        text += figure;
        text += " tok/s";
    }
    return text;
}

}  // namespace kelvo
