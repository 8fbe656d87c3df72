// A line of text made of pieces in different style roles: how formatted conversation text is
// kept between frames and handed to the screen.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ui/look.h"
#include "ui/screen.h"

namespace kelvo {

struct LineSegment {
    std::string text;
    StyleRole role = StyleRole::Normal;

    bool operator==(const LineSegment&) const = default;
};

struct FormattedLine {
    std::vector<LineSegment> segments;

    // Appends text in a role; joins it to the last segment when that has the same role.
    void add(std::string_view text, StyleRole role);
    void add(const FormattedLine& line);

    // The text without styles, and its width in columns.
    std::string plain() const;
    std::size_t width() const;
    bool empty() const;

    bool operator==(const FormattedLine&) const = default;
};

// Draws the line from the column on, each character only while it fits before `limit`.
// Returns the column after the last character drawn.
int put_formatted_line(Screen& screen, int column, int row, int limit, const FormattedLine& line, int look);

}  // namespace kelvo
