// The Chat page's message box: how the text being written is laid out in it, how tall it grows,
// and drawing it with its cursor.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/click_target.h"
#include "ui/glyphs.h"
#include "ui/render.h"
#include "ui/screen.h"

namespace kelvo {

inline constexpr int kMessageBoxMaxLines = 6;

// The text as the box shows it: broken at line feeds and wherever a line has reached the text
// width (no word wrapping), with the cursor's line and column in that layout.
struct MessageBoxText {
    std::vector<std::string> lines;  // never empty
    std::size_t cursor_line = 0;
    int cursor_column = 0;
};

MessageBoxText lay_out_message_text(std::string_view text, std::size_t cursor_offset, int text_width);

// The columns a line of the box holds in a content area `content_width` wide.
int message_text_width(int content_width);

// Inner lines of the box: one for an empty text; else as many as the text has, up to a third of
// the rows below the chat header (`rows_below_rule`), at most 6, and 1 in very small areas.
int message_box_lines(int rows_below_rule, std::size_t text_lines, bool text_empty);

struct MessageBoxPlace {
    int x = 0;
    int top = 0;     // the top border's row
    int width = 0;
    int bottom = 0;  // the row below the bottom border
    bool has_keys = false;
};

// Draws the box with the part of the text around the cursor and records its click target.
// Returns where the terminal cursor goes while the box has the keys.
std::optional<CursorPos> draw_message_box(Screen& screen, const MessageBoxPlace& place, const MessageBoxText& text,
                                          bool text_empty, int look, const GlyphSet& glyphs,
                                          std::vector<ClickTarget>& targets);

}  // namespace kelvo
