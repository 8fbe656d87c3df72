#include "ui/formatted_line.h"

#include "text/width.h"

namespace kelvo {

void FormattedLine::add(std::string_view text, StyleRole role) {
    if (text.empty()) return;
    if (!segments.empty() && segments.back().role == role) {
        segments.back().text += text;
    } else {
        segments.push_back(LineSegment{std::string(text), role});
    }
}

void FormattedLine::add(const FormattedLine& line) {
    for (const LineSegment& segment : line.segments) add(segment.text, segment.role);
}

std::string FormattedLine::plain() const {
    std::string text;
    for (const LineSegment& segment : segments) text += segment.text;
    return text;
}

std::size_t FormattedLine::width() const {
    std::size_t width = 0;
    for (const LineSegment& segment : segments) width += text_width(segment.text);
    return width;
}

bool FormattedLine::empty() const {
    for (const LineSegment& segment : segments) {
        if (!segment.text.empty()) return false;
    }
    return true;
}

int put_formatted_line(Screen& screen, int column, int row, int limit, const FormattedLine& line, int look) {
    for (const LineSegment& segment : line.segments) {
        const int end = put_text_until(screen, column, row, limit, segment.text, style_for(look, segment.role));
        // put_text_until stops at the first character that does not fit; so does the line.
        if (end < column + static_cast<int>(text_width(segment.text))) return end;
        column = end;
    }
    return column;
}

}  // namespace kelvo
