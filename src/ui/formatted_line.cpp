/*
 * Keeps a line as one string plus a list of run ends, each tagged with a role. Runs are built by
 * appending and read back with each_run, which is also how put_formatted_line draws them run by
 * run.
 */
#include "ui/formatted_line.h"

#include "text/width.h"

namespace kelvo {

void FormattedLine::add(std::string_view more, StyleRole role) {
    // Skipping empty text means no run ever has zero length.
    if (more.empty()) return;
    text += more;
    const auto end = static_cast<std::uint32_t>(text.size());
    // Example: add("ab", Normal) and then add("cd", Normal) give one run ending at 4; add("e",
    // Key) then adds a run ending at 5.
    if (!runs.empty() && runs.back().role == role) {
        runs.back().end = end;
    } else {
        runs.push_back(RoleRun{end, role});
    }
}

// Each run goes through add, so a first run whose role matches this line's last run merges into
// it.
void FormattedLine::add(const FormattedLine& line) {
    line.each_run([this](std::string_view piece, StyleRole role) { add(piece, role); });
}

std::size_t FormattedLine::width() const { return text_width(text); }

void FormattedLine::shrink_to_fit() {
    text.shrink_to_fit();
    runs.shrink_to_fit();
}

int put_formatted_line(Screen& screen, int column, int row, int limit, const FormattedLine& line, int look) {
    bool cut = false;
    line.each_run([&](std::string_view piece, StyleRole role) {
        if (cut) return;
        const int end = put_text_until(screen, column, row, limit, piece, style_for(look, role));
        // put_text_until stops at the first character that does not fit; so does the line.
        cut = end < column + static_cast<int>(text_width(piece));
        column = end;
    });
    return column;
}

}  // namespace kelvo
