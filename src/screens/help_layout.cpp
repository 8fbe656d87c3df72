/*
 * Does the help's layout arithmetic: it sizes and centres the box and picks the key and
 * description column widths. It then flattens sections into typed lines, wrapping introductions
 * and descriptions, and clamps the scroll offset to the line count.
 */
#include "screens/help_layout.h"

#include <algorithm>

#include "text/width.h"
#include "text/wrap.h"

namespace kelvo {

HelpBox help_box(int screen_width, int screen_height) {
    // On an 80 by 24 screen the box is 74 by 20, at column 3 and row 2.
    const int width = std::min(96, std::max(10, std::min(std::max(screen_width - 6, 40), screen_width - 2)));
    const int height = std::max(5, std::min(std::max(screen_height - 4, 8), screen_height - 2));
    return {(screen_width - width) / 2, (screen_height - height) / 2, width, height};
}

HelpColumns help_columns(const std::vector<HelpSection>& sections, int area_width) {
    // Starts at 8, so the key column is at least 8 wide unless a third of the area is less.
    int widest = 8;
    for (const HelpSection& section : sections) {
        for (const HelpRow& row : section.rows) widest = std::max(widest, static_cast<int>(text_width(row.key)));
    }
    HelpColumns columns;
    // For an area of 70 columns and a widest key of 30: min(30, 23, 24) = 23, so longer keys are
    // cut with an ellipsis.
    columns.key = std::min({widest, area_width / 3, 24});
    // The two columns between key and description are taken from the area; the description is
    // never narrower than 8.
    columns.description = std::max(area_width - columns.key - 2, 8);
    return columns;
}

std::vector<HelpLine> help_lines(const std::vector<HelpSection>& sections, int area_width, const HelpColumns& columns,
                                 char32_t ellipsis) {
    std::vector<HelpLine> lines;
    const std::size_t intro_width = static_cast<std::size_t>(std::max(area_width, 1));
    const std::size_t key_width = static_cast<std::size_t>(std::max(columns.key, 0));
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const HelpSection& section = sections[i];
        // A blank line separates each section from the one before.
        if (i > 0) lines.push_back({});
        lines.push_back({HelpLineKind::Title, "", section.title});
        if (!section.introduction.empty()) {
            for (std::string& part : wrap(section.introduction, intro_width)) {
                lines.push_back({HelpLineKind::Introduction, "", std::move(part)});
            }
            // A blank line follows an introduction, but only when there is one.
            lines.push_back({});
        }
        for (const HelpRow& row : section.rows) {
            std::vector<std::string> parts = wrap(row.description, static_cast<std::size_t>(columns.description));
            lines.push_back({HelpLineKind::Row, fit_width(row.key, key_width, ellipsis), std::move(parts.front())});
            for (std::size_t part = 1; part < parts.size(); ++part) {
                // Further lines of a long description carry no key.
                lines.push_back({HelpLineKind::Row, "", std::move(parts[part])});
            }
        }
    }
    return lines;
}

int clamp_help_scroll(int scroll, int line_count, int text_rows) {
    // With 30 lines and 18 text rows, the offset stays between 0 and 12.
    return std::clamp(scroll, 0, std::max(0, line_count - std::max(text_rows, 0)));
}

}  // namespace kelvo
