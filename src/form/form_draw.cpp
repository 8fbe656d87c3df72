/*
 * Draws a Form onto the Screen and records where clicks land. draw_form builds a FormPainter,
 * which takes its layout from form_layout once. It draws the box, then the fields shown from
 * first_field on, the help and error, the buttons, the hint, and last the open list under the
 * focused field. It returns a FormDrawing holding the click regions and the cursor position.
 * focused_row_ is set while the fields are drawn and draw_list reads it, so the fields must be
 * drawn before the list. settle_form repeats the layout and list box sums through the same helpers
 * as the painter, so the stored scroll matches what is drawn.
 */
#include "form/form_draw.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "edit/text_motion.h"
#include "form/form_layout.h"
#include "text/ascii.h"
#include "text/lower_case.h"
#include "text/utf8.h"
#include "text/width.h"
#include "ui/box.h"
#include "ui/look.h"

namespace kelvo {
namespace {

// A role's foreground and flags on the form's background.
// Draws the columns skip to skip + width of the text from `left` on. A wide character cut by
// either edge is left out.
void put_scrolled(Screen& screen, int left, int row, int width, std::string_view text, std::size_t skip,
                  const Style& style) {
    // Display columns counted from the start of the text, not from skip.
    std::size_t column = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char32_t cp = decode_utf8(text, pos);
        const auto columns = static_cast<std::size_t>(char_width(cp));
        // Zero-width code points are never drawn.
        if (columns == 0) continue;
        // Characters before skip are not drawn, and neither is a wide character that starts before
        // skip and reaches past it.
        if (column >= skip) {
            // With width 5 and skip 0, a two-column character at column 4 needs 4 + 2 > 5 columns,
            // so drawing stops there.
            if (column + columns - skip > static_cast<std::size_t>(width)) break;
            put_char(screen, left + static_cast<int>(column - skip), row, cp, style);
        }
        column += columns;
    }
}

std::string bullets(std::size_t count, char32_t bullet) {
    std::string out;
    // One bullet per character, so a secret shows its length but not its text.
    for (std::size_t i = 0; i < count; ++i) append_utf8(out, bullet);
    return out;
}

// The code points of the entry that match the typed text, as [first, end).
std::pair<std::size_t, std::size_t> matched_part(std::string_view entry, std::string_view typed) {
    // An empty typed text marks nothing.
    if (typed.empty()) return {0, 0};
    const std::string lower = lower_case(entry);
    const std::string wanted = lower_case(typed);
    const std::size_t at = lower.find(wanted);
    if (at == std::string::npos) return {0, 0};
    // Lower-casing maps one code point to one, so positions carry over to the entry.
    const std::size_t first = code_point_count(std::string_view(lower).substr(0, at));
    return {first, first + code_point_count(wanted)};
}

// The first row of the focused field, when it is shown.
std::optional<int> focused_field_row(const Form& form, const FormLayout& l) {
    // The field area ends at the smaller of field_rows below the top border and the row above the
    // bottom border; draw_fields uses the same sum, and the two must stay alike.
    const int end = std::min(l.y + 1 + l.field_rows, l.y + l.height - 1);
    int row = l.y + 1;
    for (int index = l.first_field; index < form.save_button() && row < end; ++index) {
        if (index == form.focus) return row;
        // A field cut off at the end counts only the rows it has left. A focused field before
        // first_field or past the end gives no row.
        row += std::min(field_height(form.fields[static_cast<std::size_t>(index)]), end - row);
    }
    return std::nullopt;
}

// Uses focus as a field index, so this holds only while the focus is on a field and a list is
// open.
const std::vector<std::string>& list_entries(const Form& form) {
    const FormField& field = form.fields[static_cast<std::size_t>(form.focus)];
    return form.popup.kind == PopupKind::Choices ? field.choices : field.suggestions;
}

// The open list's box under the focused field's value box starting at `row`.
ListBox open_list_box(const Form& form, const FormLayout& layout, int row, int screen_height) {
    // The box starts at the value box's left edge and may reach the form's right edge; list_box
    // also gets the row and the screen height.
    return list_box(list_entries(form), static_cast<int>(form.popup.matches.size()), layout.x + layout.value_left(),
                    row, layout.x + layout.width, screen_height);
}

// The list's first entry shown: moved just enough to show the highlighted one.
int popup_scroll(const FormPopup& popup, int shown) {
    const int count = static_cast<int>(popup.matches.size());
    int scroll = popup.scroll;
    if (popup.highlight) {
        scroll = std::min(scroll, *popup.highlight);
        // With shown 5, a stored scroll of 0 and highlight 7, scroll becomes max(0, 3) = 3, so
        // rows 3 to 7 are shown.
        scroll = std::max(scroll, *popup.highlight - shown + 1);
    }
    // Clamped so the list never ends in empty rows; with fewer matches than rows it is 0.
    return std::clamp(scroll, 0, std::max(count - shown, 0));
}

class FormPainter {
public:
    // The layout is worked out once here, and every later step draws from it.
    FormPainter(Screen& screen, const Form& form, int look, const GlyphSet& glyphs)
        : screen_(screen), form_(form), look_(look), glyphs_(glyphs),
          layout_(form_layout(form, screen.width(), screen.height())) {}

    FormDrawing draw() {
        const FormLayout& l = layout_;
        draw_box(screen_, l.x, l.y, l.width, l.height, style_for(look_, StyleRole::Dialog),
                 style_for(look_, StyleRole::Border), glyphs_,
                 BoxTitle{form_.title, style_for(look_, StyleRole::Title)});
        draw_fields();
        draw_help_and_error();
        draw_buttons();
        put_text_until(screen_, l.x + 3, l.y + l.height - 2, l.x + l.width - 1, form_hint(form_, l.inner),
                       on_dialog(look_, StyleRole::Dim));
        // The list is drawn last so it covers the fields, help and buttons below it, and only when
        // the focused field's row was drawn.
        if (form_.popup.kind != PopupKind::None && focused_row_) draw_list();
        // The cursor set by draw_line or draw_long_text is dropped while a list is open or a
        // button has the focus.
        if (form_.popup.kind != PopupKind::None || form_.on_button()) drawing_.cursor.reset();
        return std::move(drawing_);
    }

private:
    // Turns a column within the box into a screen column.
    int column(int box_column) const { return layout_.x + box_column; }

    void draw_fields() {
        const FormLayout& l = layout_;
        // The field area ends where the box does when the screen is too low for it.
        const int end = std::min(l.y + 1 + l.field_rows, l.y + l.height - 1);
        int row = l.y + 1;
        // Fields are drawn from first_field until the Save index or until the area is full.
        for (int index = l.first_field; index < form_.save_button() && row < end; ++index) {
            const FormField& field = form_.fields[static_cast<std::size_t>(index)];
            const int rows = std::min(field_height(field), end - row);
            draw_field(field, index, row, rows);
            row += rows;
        }
    }

    void draw_field(const FormField& field, int index, int row, int rows) {
        const FormLayout& l = layout_;
        const bool focused = index == form_.focus;
        const Style background = style_for(look_, StyleRole::Dialog);
        for (int r = row; r < row + rows; ++r) {
            for (int c = column(1); c < column(l.width - 1); ++c) put_char(screen_, c, r, U' ', background);
            draw_value_box(r, focused);
            // Every row of the field gets a click region across the box's inner width, so a click
            // anywhere on its rows selects it.
            drawing_.clicks.push_back(FormClick{column(1), r, l.width - 2, 1, FormClickKind::Field, index});
        }
        if (focused) {
            put_char(screen_, column(1), row, glyphs_.pointer, on_dialog(look_, StyleRole::Accent));
            // Recorded for draw_list, which opens the list under this row.
            focused_row_ = row;
        }
        Style label = on_dialog(look_, StyleRole::Normal);
        if (focused) label = label.with_bold();
        // The label is cut to label_width with an ellipsis.
        put_text(screen_, column(3), row,
                 fit_width(field.label, static_cast<std::size_t>(l.label_width), glyphs_.ellipsis), label);

        switch (field.kind) {
            case FieldKind::Text:
            case FieldKind::Suggest: draw_line(field, focused, row); break;
            case FieldKind::LongText: draw_long_text(field, focused, row, rows); break;
            case FieldKind::Choice: draw_choice(field, focused, row); break;
        }
    }

    Style value_style(bool focused) const {
        return style_for(look_, focused ? StyleRole::FieldFocused : StyleRole::Field);
    }

    void draw_value_box(int row, bool focused) {
        const Style border = on_dialog(look_, StyleRole::Border);
        put_char(screen_, column(layout_.value_left()), row, U'[', border);
        for (int c = column(layout_.value_left() + 1); c < column(layout_.value_right()); ++c) {
            put_char(screen_, c, row, U' ', value_style(focused));
        }
        put_char(screen_, column(layout_.value_right()), row, U']', border);
    }

    // The small triangle that says a list opens from this field.
    void draw_list_mark(int row, bool focused) {
        const Style mark = style_for(look_, StyleRole::Dim).with_bg(value_style(focused).bg);
        put_char(screen_, column(layout_.value_right() - 1), row, glyphs_.small_down_triangle, mark);
    }

    void draw_line(const FormField& field, bool focused, int row) {
        const bool suggest = field.kind == FieldKind::Suggest;
        // Two columns less than the value box, and a third for a Suggest field's triangle; never
        // below 1.
        const int width = std::max(layout_.value_width - (suggest ? 3 : 2), 1);
        const std::string shown = field.secret ? bullets(field.editor.length(), glyphs_.bullet) : field.editor.text();
        // For a secret the cursor index is used, since each character shows as one bullet.
        const std::size_t cursor =
            field.secret ? field.editor.cursor_index() : field.editor.cursor_position().column;
        // Scrolled so that the cursor, which may stand after the last character, stays inside.
        const auto columns = static_cast<std::size_t>(width);
        // With width 10 and the cursor at 12, skip is 3 and the cursor lands at column 9, the last
        // one; a cursor at 9 needs no skip.
        const std::size_t skip = cursor >= columns ? cursor - columns + 1 : 0;
        // A selected value is drawn like a focused button, showing that typing replaces it.
        const Style style = field.selected ? style_for(look_, StyleRole::ButtonFocused) : value_style(focused);
        const int left = column(layout_.value_left() + 1);
        put_scrolled(screen_, left, row, width, shown, skip, style);
        if (suggest) draw_list_mark(row, focused);
        if (focused) drawing_.cursor = CursorPos{left + static_cast<int>(cursor - skip), row};
    }

    void draw_long_text(const FormField& field, bool focused, int row, int rows) {
        const int width = std::max(layout_.value_width - 2, 1);
        const std::string& text = field.editor.text();
        const CursorPosition cursor = field.editor.cursor_position();
        const std::size_t first = cursor.line + 1 > static_cast<std::size_t>(field.rows)
                                      ? cursor.line + 1 - static_cast<std::size_t>(field.rows)
                                      : 0;
        const int left = column(layout_.value_left() + 1);
        std::size_t line = 0;
        std::size_t start = 0;
        while (true) {
            // npos for the last line becomes the text's size.
            const std::size_t end = std::min(text.find('\n', start), text.size());
            if (line >= first) {
                const int r = row + static_cast<int>(line - first);
                // Stops once the field's rows, which may have been cut short, run out.
                if (r >= row + rows) break;
                const std::string_view piece = std::string_view(text).substr(start, end - start);
                put_text(screen_, left, r, fit_width(piece, static_cast<std::size_t>(width), glyphs_.ellipsis),
                         value_style(focused));
            }
            if (end == text.size()) break;
            start = end + 1;
            ++line;
        }
        const int cursor_row = row + static_cast<int>(cursor.line - first);
        if (focused && cursor_row < row + rows) {
            // Lines are cut with an ellipsis rather than scrolled, so the cursor column is capped
            // at the last column of the box.
            const int at = std::min(static_cast<int>(cursor.column), width - 1);
            drawing_.cursor = CursorPos{left + at, cursor_row};
        }
    }

    void draw_choice(const FormField& field, bool focused, int row) {
        if (!field.choices.empty()) {
            // chosen is clamped again before it indexes the labels.
            const std::string& label = field.choices[static_cast<std::size_t>(
                std::clamp(field.chosen, 0, static_cast<int>(field.choices.size()) - 1))];
            // Four columns less: the inner margins and the triangle mark with its gap.
            const auto width = static_cast<std::size_t>(std::max(layout_.value_width - 4, 0));
            put_text(screen_, column(layout_.value_left() + 1), row, fit_width(label, width, glyphs_.ellipsis),
                     value_style(focused));
        }
        // The mark is drawn even when there are no choices.
        draw_list_mark(row, focused);
    }

    void draw_help_and_error() {
        const FormLayout& l = layout_;
        // One empty row under the fields, then the help and the error.
        int row = l.y + 1 + l.field_rows + 1;
        const int limit = column(l.width - 1);
        for (const std::string& line : l.help) {
            put_text_until(screen_, column(3), row++, limit, line, on_dialog(look_, StyleRole::Dim));
        }
        if (form_.error) {
            // The error is cut to the inner width and takes one row.
            put_text_until(screen_, column(3), row, limit,
                           fit_width(*form_.error, static_cast<std::size_t>(std::max(l.inner, 0)), glyphs_.ellipsis),
                           on_dialog(look_, StyleRole::Bad));
        }
    }

    void draw_buttons() {
        const FormLayout& l = layout_;
        const int row = l.y + l.height - 3;
        const std::string save_text = "[ " + form_.save_label + " ]";
        const int save_width = static_cast<int>(text_width(save_text));
        // Centres both buttons: 12 covers Cancel's 10 columns and the 2-column gap. With width 60
        // and "[ Save ]" of 8 columns, Save starts at column 20.
        const int save = column(std::max(0, l.width - save_width - 12) / 2);
        const int cancel = save + save_width + 2;
        const auto style = [&](int button) {
            return style_for(look_, form_.focus == button ? StyleRole::Current : StyleRole::Field);
        };
        put_text(screen_, save, row, save_text, style(form_.save_button()));
        put_text(screen_, cancel, row, "[ Cancel ]", style(form_.cancel_button()));
        // The click regions use the same places and widths as the drawn buttons.
        drawing_.clicks.push_back(FormClick{save, row, save_width, 1, FormClickKind::SaveButton, 0});
        drawing_.clicks.push_back(FormClick{cancel, row, 10, 1, FormClickKind::CancelButton, 0});
    }

    void draw_list() {
        const FormPopup& popup = form_.popup;
        const FormField& field = form_.fields[static_cast<std::size_t>(form_.focus)];
        const bool choices = popup.kind == PopupKind::Choices;
        const std::vector<std::string>& entries = list_entries(form_);
        const int count = static_cast<int>(popup.matches.size());
        // draw() calls this only when focused_row_ holds a row.
        const ListBox box = open_list_box(form_, layout_, *focused_row_, screen_.height());
        const int scroll = popup_scroll(popup, box.shown);

        const Style menu = style_for(look_, StyleRole::Menu);
        std::optional<BoxTitle> title;
        // Only a choice list shows what was typed to narrow it, as its title.
        if (choices && !popup.narrowing.empty()) {
            title = BoxTitle{popup.narrowing, style_for(look_, StyleRole::Accent).with_bg(menu.bg)};
        }
        draw_box(screen_, box.x, box.y, box.width, box.height, menu, style_for(look_, StyleRole::Border), glyphs_,
                 title);
        // With no matches, the list shows "no match" and records no click regions.
        if (count == 0) {
            put_text_until(screen_, box.x + 2, box.y + 1, box.x + box.width - 1, "no match",
                           style_for(look_, StyleRole::Dim).with_bg(menu.bg));
            return;
        }
        // Choice entries are underlined where they match the narrowing text, suggestions where
        // they match the field's text.
        const std::string_view typed = choices ? std::string_view(popup.narrowing) : field.editor.text();
        for (int i = 0; i < box.shown && scroll + i < count; ++i) {
            const int position = scroll + i;
            const int row = box.y + 1 + i;
            const Style style =
                popup.highlight == position ? style_for(look_, StyleRole::MenuSelected) : menu;
            for (int c = box.x + 1; c < box.x + box.width - 1; ++c) put_char(screen_, c, row, U' ', style);
            const int index = popup.matches[static_cast<std::size_t>(position)];
            const std::string& entry = entries[static_cast<std::size_t>(index)];
            draw_entry(entry, typed, box.x + 2, row, box.width - 4, style);
            // The click records the position in matches, not the index into the entries.
            drawing_.clicks.push_back(
                FormClick{box.x + 1, row, box.width - 2, 1, FormClickKind::PopupEntry, position});
        }
    }

    // The entry fitted to the width, the part that matches the typed text underlined.
    void draw_entry(std::string_view entry, std::string_view typed, int left, int row, int width,
                    const Style& style) {
        const std::string fitted = fit_width(entry, static_cast<std::size_t>(std::max(width, 0)), glyphs_.ellipsis);
        auto [first, end] = matched_part(entry, typed);
        // The ellipsis of a cut entry is never part of the match.
        if (fitted != entry) end = std::min(end, code_point_count(fitted) - 1);
        std::size_t pos = 0;
        std::size_t index = 0;
        int x = left;
        while (pos < fitted.size()) {
            const char32_t cp = decode_utf8(fitted, pos);
            // index counts code points, the same unit that matched_part returns.
            const bool matched = index >= first && index < end;
            put_char(screen_, x, row, cp, matched ? style.with_underline() : style);
            // x moves by the character's width, so a wide character takes two columns.
            x += char_width(cp);
            ++index;
        }
    }

    Screen& screen_;
    const Form& form_;
    int look_;
    const GlyphSet& glyphs_;
    FormLayout layout_;
    FormDrawing drawing_;
    std::optional<int> focused_row_;  // the first row of the focused field, when it is shown
};

}  // namespace

// draw_form takes the form as const and cannot store the scroll it uses, so this writes it back
// with the same sums.
void settle_form(Form& form, int screen_width, int screen_height) {
    if (form.popup.kind == PopupKind::None) return;
    const FormLayout layout = form_layout(form, screen_width, screen_height);
    const std::optional<int> row = focused_field_row(form, layout);
    // When the focused field is not shown, the stored scroll stays as it was.
    if (!row) return;
    form.popup.scroll = popup_scroll(form.popup, open_list_box(form, layout, *row, screen_height).shown);
}

FormDrawing draw_form(Screen& screen, const Form& form, int look, const GlyphSet& glyphs) {
    return FormPainter(screen, form, look, glyphs).draw();
}

std::string form_hint(const Form& form, int width) {
    struct Hint {
        std::string full;
        std::string brief;
    };
    // The save label is put in lower case for the hint row.
    const std::string save = ascii_lower(form.save_label);
    Hint hint{"Tab move  Enter next/open  Ctrl-S " + save + "  Esc cancel",
              "Tab move  Enter next  ^S " + save + "  Esc cancel"};
    // An open list decides the hint first, then a button with the focus, then a long text field;
    // anything else keeps the default.
    if (form.popup.kind == PopupKind::Choices) {
        hint = {"Type to narrow  Up/Down move  Enter choose  Esc close", "Type to narrow  Enter choose  Esc close"};
    } else if (form.popup.kind == PopupKind::Suggestions) {
        hint = {"Up/Down highlight  Enter or Tab take  Esc close", "Up/Down  Enter takes  Esc close"};
    } else if (form.on_button()) {
        hint = {"Left/Right switch  Enter press  Ctrl-S " + save + "  Esc cancel", "Left/Right  Enter press  Esc cancel"};
    } else if (form.focus >= 0 && form.fields[static_cast<std::size_t>(form.focus)].kind == FieldKind::LongText) {
        hint = {"Tab move  Enter new line  Ctrl-S " + save + "  Esc cancel",
                "Tab move  Enter line  ^S " + save + "  Esc cancel"};
    }
    // The brief hint is returned whenever the full one is wider, even when the brief one does not
    // fit either.
    return text_width(hint.full) <= static_cast<std::size_t>(std::max(width, 0)) ? hint.full : hint.brief;
}

}  // namespace kelvo
