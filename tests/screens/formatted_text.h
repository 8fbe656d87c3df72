// Formatted lines written out for comparisons: the plain text, or every segment with its role.
#pragma once

#include <string>
#include <vector>

#include "ui/formatted_line.h"

namespace kelvo::testing {

// Gives each listed style role a short lowercase label for describe(). Roles not listed here, such
// as Accent or Key, all print as "other", so two of them cannot be told apart in a description.
inline const char* role_name(StyleRole role) {
    switch (role) {
        case StyleRole::Normal: return "normal";
        case StyleRole::Dim: return "dim";
        case StyleRole::Heading: return "heading";
        case StyleRole::Code: return "code";
        case StyleRole::Strong: return "strong";
        case StyleRole::Speaker: return "speaker";
        case StyleRole::Warn: return "warn";
        default: return "other";
    }
}

// "[dim]  • [normal]item": each segment after its role.
inline std::string describe(const FormattedLine& line) {
    std::string text;
    // each_run hands over the pieces in order, so the string is each role label followed by its
    // own text.
    line.each_run([&](std::string_view piece, StyleRole role) {
        text += std::string("[") + role_name(role) + "]";
        text += piece;
    });
    return text;
}

inline std::vector<std::string> describe(const std::vector<FormattedLine>& lines) {
    std::vector<std::string> out;
    for (const FormattedLine& line : lines) out.push_back(describe(line));
    return out;
}

inline std::vector<std::string> plain(const std::vector<FormattedLine>& lines) {
    std::vector<std::string> out;
    // plain() drops the roles, so these strings suit checks that care only about layout and
    // wording.
    for (const FormattedLine& line : lines) out.push_back(line.plain());
    return out;
}

}  // namespace kelvo::testing
