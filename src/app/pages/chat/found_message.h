// The message a search led to, in the chat view: scrolled into view once, and marked (a bar
// beside its lines, its matches in the highlight colour) while the chat stays open.
#pragma once

#include <cstddef>
#include <optional>

#include "app/pages/chat/open_chat.h"
#include "store/chat_search.h"
#include "ui/formatted_line.h"
#include "ui/glyphs.h"
#include "ui/screen.h"

namespace kelvo {

// The found message's lines in the chat's prepared conversation, from `first` up to `end`.
struct FoundLines {
    std::size_t first = 0;
    std::size_t end = 0;
    bool contains(std::size_t line) const { return line >= first && line < end; }
};
std::optional<FoundLines> found_lines(const OpenChat& chat);

// After the scroll is settled for a frame: forgets a found message that is gone, and scrolls to
// one just found so that it starts near the top of the view (`rows` high).
void settle_found_message(OpenChat& chat, int rows);

// Marks one drawn line of the found message: the bar at `bar_column`, and every match of the
// needle in the line drawn from `column` up to `limit`.
void mark_found_line(Screen& screen, int bar_column, int column, int row, int limit, const FormattedLine& line,
                     const SearchNeedle& needle, int look, const GlyphSet& glyphs);

}  // namespace kelvo
