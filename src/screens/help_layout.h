// Where the help box goes and how its sections turn into lines: pure arithmetic on the screen
// size, so it is tested without drawing.
#pragma once

#include <string>
#include <vector>

#include "screens/help_sections.h"

namespace kelvo {

struct HelpBox {
    int column = 0;
    int row = 0;
    int width = 0;
    int height = 0;

    // The text area inside the frame.
    int text_column() const { return column + 2; }
    int text_row() const { return row + 1; }
    int text_width() const { return width - 4; }
    int text_rows() const { return height - 2; }
};

// Nearly the whole screen, at most 96 columns wide, centred.
HelpBox help_box(int screen_width, int screen_height);

struct HelpColumns {
    int key = 8;           // the key column
    int description = 8;   // descriptions wrap to this; they start key + 2 columns in
};

// The key column fits the widest key of all sections, within limits set by the text width.
HelpColumns help_columns(const std::vector<HelpSection>& sections, int area_width);

enum class HelpLineKind { Empty, Title, Introduction, Row };

// One line of the help. A row's first line carries its key; later lines of a long description
// have an empty key and continue in the description column.
struct HelpLine {
    HelpLineKind kind = HelpLineKind::Empty;
    std::string key;   // Row: already cut to the key column
    std::string text;  // the title, a line of the introduction, or a line of the description
};

std::vector<HelpLine> help_lines(const std::vector<HelpSection>& sections, int area_width, const HelpColumns& columns,
                                 char32_t ellipsis);

// The offset cut so the last page is the furthest the text goes (never below 0).
int clamp_help_scroll(int scroll, int line_count, int text_rows);

}  // namespace kelvo
