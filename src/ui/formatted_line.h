// A line of text made of pieces in different style roles: how formatted conversation text is
// kept between frames and handed to the screen.
#pragma once

#include <cstdint>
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

// Where a stretch of a line in one role ends, in bytes of the line's text.
struct RoleRun {
    std::uint32_t end = 0;
    StyleRole role = StyleRole::Normal;

    bool operator==(const RoleRun&) const = default;
};

// The text is kept whole with the roles beside it, not as a string per piece: a long chat keeps
// a hundred thousand of these between frames, and each piece's own string cost more than its text.
struct FormattedLine {
    std::string text;
    std::vector<RoleRun> runs;  // in order; each starts where the one before ends

    // Appends text in a role; joins it to the last run when that has the same role.
    void add(std::string_view text, StyleRole role);
    void add(const FormattedLine& line);

    // Calls visit(std::string_view, StyleRole) for each run, in order.
    template <class Visit>
    void each_run(Visit&& visit) const {
        std::uint32_t start = 0;
        for (const RoleRun& run : runs) {
            visit(std::string_view(text).substr(start, run.end - start), run.role);
            start = run.end;
        }
    }

    // The text without styles, and its width in columns.
    const std::string& plain() const { return text; }
    std::size_t width() const;
    bool empty() const { return text.empty(); }

    // Gives back the room kept for growing, for lines that are finished and kept long.
    void shrink_to_fit();

    bool operator==(const FormattedLine&) const = default;
};

// Draws the line from the column on, each character only while it fits before `limit`.
// Returns the column after the last character drawn.
int put_formatted_line(Screen& screen, int column, int row, int limit, const FormattedLine& line, int look);

}  // namespace kelvo
