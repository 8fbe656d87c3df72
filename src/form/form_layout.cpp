/*
 * Works out where a form's box, label and value columns, help lines and visible fields sit on a
 * screen of a given size, and where an open list box goes, without drawing anything. form_layout
 * sizes the box from the form's asked width and splits the inner width between labels and values.
 * It sets aside five rows plus the help and error rows, gives what is left to the fields, then
 * picks the first field shown so that the focused one fits. list_box puts a dropdown below its
 * field, or above it when it would pass the screen's bottom.
 */
#include "form/form_layout.h"

#include <algorithm>

#include "text/width.h"
#include "text/wrap.h"

namespace kelvo {
namespace {

constexpr int kMaxHelpLines = 3;
constexpr int kMaxListEntries = 8;

int box_width(int asked, int screen_width) {
    // The asked width is raised to kFormMinWidth and capped two columns short of the screen. The
    // outer max then keeps at least 24 columns, or the whole screen when it is narrower. Example:
    // asking for 100 on an 80-column screen gives 78; on a 20-column screen it gives 20.
    const int width = std::min(std::max(asked, kFormMinWidth), screen_width - 2);
    return std::max(width, std::min(24, screen_width));
}

std::vector<std::string> help_lines(const Form& form, int width) {
    // A negative focus means no field has the focus.
    if (form.focus < 0 || form.on_button()) return {};
    const std::string& help = form.fields[static_cast<std::size_t>(form.focus)].help;
    if (help.empty()) return {};
    // The width is floored at 1, so a box narrower than its margins never asks wrap for zero
    // columns.
    std::vector<std::string> lines = wrap(help, static_cast<std::size_t>(std::max(width, 1)));
    if (lines.size() > kMaxHelpLines) lines.resize(kMaxHelpLines);
    return lines;
}

// The earliest field from which the fields up to the focused one (the last one while a button has
// the focus) fit in the rows.
int first_shown_field(const Form& form, int rows) {
    if (form.fields.empty()) return 0;
    // The focused field always counts, even when it is taller than rows. Earlier fields are added
    // while they still fit. Example: heights 1, 3, 1, focus 2 and 4 rows: used 1, then 1+3=4 fits,
    // then 4+1=5 does not, so the result is 1.
    const int last = std::min(form.focus, static_cast<int>(form.fields.size()) - 1);
    int first = last;
    int used = field_height(form.fields[static_cast<std::size_t>(last)]);
    while (first > 0) {
        const int more = field_height(form.fields[static_cast<std::size_t>(first - 1)]);
        if (used + more > rows) break;
        used += more;
        --first;
    }
    return first;
}

}  // namespace

// A long text field takes its own row count, at least one; every other kind takes one row.
int field_height(const FormField& field) { return field.kind == FieldKind::LongText ? std::max(field.rows, 1) : 1; }

FormLayout form_layout(const Form& form, int screen_width, int screen_height) {
    FormLayout layout;
    layout.width = box_width(form.width, screen_width);
    layout.inner = layout.width - 5;
    std::size_t widest = 0;
    for (const FormField& field : form.fields) widest = std::max(widest, text_width(field.label));
    // Labels get the widest label's width, but at most half the inner width; a negative inner
    // width counts as zero.
    layout.label_width = std::min(std::max(layout.inner, 0) / 2, static_cast<int>(widest));
    // The value box gets what is left after the label and two more columns, never under 4, even
    // when that overruns the box.
    layout.value_width = std::max(layout.inner - layout.label_width - 2, 4);

    layout.help = help_lines(form, layout.inner);
    const int fixed = 5 + static_cast<int>(layout.help.size()) + (form.error ? 1 : 0);
    int needed = 0;
    for (const FormField& field : form.fields) needed += field_height(field);
    // Example: a 24-row screen with one help line and no error gives fixed 6 and room max(22,7)-6
    // = 16.
    const int room = std::max(std::max(screen_height - 2, 7) - fixed, 0);
    // At least one field row even when room is 0; the height below is then clamped to the screen.
    layout.field_rows = std::max(std::min(room, needed), 1);
    layout.height = std::min(fixed + layout.field_rows, screen_height);
    layout.x = (screen_width - layout.width) / 2;
    layout.y = (screen_height - layout.height) / 2;
    layout.first_field = first_shown_field(form, layout.field_rows);
    return layout;
}

ListBox list_box(const std::vector<std::string>& entries, int matches, int column, int row, int box_right,
                 int screen_height) {
    std::size_t widest = 0;
    for (const std::string& entry : entries) widest = std::max(widest, text_width(entry));
    ListBox box;
    box.x = column;
    // The widest entry plus 4 columns, at least 14.
    box.width = std::max(static_cast<int>(widest) + 4, 14);
    // Capped at the space up to box_right, but never under 10 columns, even if that passes the
    // form box.
    box.width = std::max(std::min(box.width, box_right - column), 10);
    box.shown = std::clamp(matches, 1, kMaxListEntries);
    box.height = box.shown + 2;
    // Example: row 20, 8 entries shown (height 10), screen 24: 20+1+10 = 31 > 24, so the box opens
    // above at y = 10.
    box.y = row + 1 + box.height <= screen_height ? row + 1 : row - box.height;
    return box;
}

}  // namespace kelvo
