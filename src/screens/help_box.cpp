/*
 * Draws the help overlay in the box that help_layout places. Both prepare_help_box and
 * draw_help_box rebuild the same lines from the context and screen size through box_text. Because
 * of that, the scroll that prepare clamps fits the line count that draw walks through.
 * draw_help_box does not clamp again, so prepare must run first for the same screen size.
 */
#include "screens/help_box.h"

#include "screens/help_layout.h"
#include "screens/help_sections.h"
#include "ui/box.h"
#include "ui/look.h"

namespace kelvo {
namespace {

// A role's foreground and flags on the dialog's background.
void draw_line(Screen& screen, const HelpBox& box, const HelpColumns& columns, int row, const HelpLine& line,
               int look) {
    // The text area's left and right limits; every line is cut at the right edge.
    const int left = box.text_column();
    const int right = box.text_column() + box.text_width();
    switch (line.kind) {
        // An empty line draws nothing but still takes its row.
        case HelpLineKind::Empty: break;
        case HelpLineKind::Title:
            put_text_until(screen, left, row, right, line.text, on_dialog(look, StyleRole::Heading));
            break;
        case HelpLineKind::Introduction:
            put_text_until(screen, left, row, right, line.text, on_dialog(look, StyleRole::Dim));
            break;
        case HelpLineKind::Row:
            put_text_until(screen, left, row, right, line.key, on_dialog(look, StyleRole::Key));
            // Descriptions start two columns past the key column. Continuation lines have an empty
            // key, so they line up under the first line's description.
            put_text_until(screen, left + columns.key + 2, row, right, line.text, on_dialog(look, StyleRole::Normal));
            break;
    }
}

// The help's lines laid out for the box.
struct HelpBoxText {
    HelpColumns columns;
    std::vector<HelpLine> lines;
};

HelpBoxText box_text(const HelpOverlay& help, const HelpBox& box, const GlyphSet& glyphs) {
    // The fields of a form under the help are passed in; for any other context the list is empty.
    const std::vector<HelpSection> sections = help_sections(help.context, fields_under_help(help));
    HelpBoxText text;
    text.columns = help_columns(sections, box.text_width());
    text.lines = help_lines(sections, box.text_width(), text.columns, glyphs.ellipsis);
    return text;
}

}  // namespace

void prepare_help_box(HelpOverlay& help, int screen_width, int screen_height, const GlyphSet& glyphs) {
    const HelpBox box = help_box(screen_width, screen_height);
    const HelpBoxText text = box_text(help, box, glyphs);
    // Uses the same line count and text rows that drawing will use, so the last page is the
    // furthest the help scrolls.
    help.scroll = clamp_help_scroll(help.scroll, static_cast<int>(text.lines.size()), box.text_rows());
}

void draw_help_box(Screen& screen, const HelpOverlay& help, int look, const GlyphSet& glyphs,
                   std::vector<ClickTarget>& targets) {
    targets.push_back(ClickTarget{0, 0, screen.width(), screen.height(), ClickNothing{}});
    const HelpBox box = help_box(screen.width(), screen.height());
    const std::string title = help_title(help.context);
    draw_box(screen, box.column, box.row, box.width, box.height, style_for(look, StyleRole::Dialog),
             style_for(look, StyleRole::Border), glyphs, BoxTitle{title, style_for(look, StyleRole::Title)});

    const HelpBoxText text = box_text(help, box, glyphs);
    const std::vector<HelpLine>& lines = text.lines;
    const int count = static_cast<int>(lines.size());
    const int rows = box.text_rows();
    const int scroll = help.scroll;  // settled when the frame was prepared
    // Draws only the lines that fit, starting at the scroll offset.
    for (int i = 0; i < rows && scroll + i < count; ++i) {
        draw_line(screen, box, text.columns, box.text_row() + i, lines[static_cast<std::size_t>(scroll + i)], look);
    }
    const Style marker = on_dialog(look, StyleRole::Dim);
    // The arrows go in the last column of the text area, over any text in that column.
    const int marker_column = box.text_column() + box.text_width() - 1;
    if (scroll > 0) put_char(screen, marker_column, box.text_row(), glyphs.up_arrow, marker);
    // The down arrow shows on the last text row only when lines remain below it.
    if (scroll + rows < count) {
        put_char(screen, marker_column, box.text_row() + rows - 1, glyphs.down_arrow, marker);
    }
}

}  // namespace kelvo
