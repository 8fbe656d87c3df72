/*
 * Lays out and draws the Settings page: headings and a rule, a scrolling window of setting rows,
 * another rule, the highlighted row's wrapped help and, when all of it fits, a block of paths and
 * the version. settings_place wraps the help and computes the layout from the content height and
 * the stored first row. prepare_settings_page saves that first row before the frame, and
 * draw_settings_page computes the layout again from it, so both agree. Each drawn row adds a click
 * target.
 */
#include "app/pages/settings/settings_draw.h"

#include <algorithm>

#include "app/pages/settings/settings_rows.h"
#include "product.h"
#include "text/width.h"
#include "text/wrap.h"
#include "ui/glyphs.h"
#include "ui/look.h"

namespace kelvo {
namespace {

constexpr int kHelpLinesWhenShort = 2;
// The headings and their rule above the rows.
constexpr int kHeadingRows = 2;
// The rule under the rows, the empty row above the information block and its three lines.
constexpr int kRowsAroundInfo = 5;

struct SettingsPainter {
    Screen& screen;
    int look;
    const GlyphSet& glyphs;
    int x;
    int width;
    int bottom;

    Style style(StyleRole role) const { return style_for(look, role); }
    int right() const { return x + width; }
    void rule(int row) const {
        for (int column = x; column < right(); ++column) put_char(screen, column, row, glyphs.horizontal, style(StyleRole::Border));
    }
};

void draw_row(const SettingsPainter& p, int row, int y, bool highlighted, const App& app) {
    const SettingsRow setting = settings_row(row);
    const int label_columns = settings_label_columns(p.width);
    // The value gets the width left after the label, the two columns before the label and two
    // more; for example, width 80 gives a 30-column label and 46 columns for the value, and width
    // 40 gives 20 and 16.
    const std::size_t value_columns = static_cast<std::size_t>(std::max(0, p.width - label_columns - 4));
    const std::string value =
        fit_width(settings_row_value(setting, app.stored.screen, app.stored.data), value_columns, p.glyphs.ellipsis);
    // Labels start two columns in, after the pointer and a space, and are cut at the label width.
    const int label_end = p.x + 2 + label_columns;
    // The highlighted row is filled across the whole width and marked with the pointer, and its
    // value is padded with a space on each side.
    if (highlighted) {
        const Style selected = p.style(StyleRole::Selected);
        for (int column = p.x; column < p.right(); ++column) put_char(p.screen, column, y, U' ', selected);
        put_char(p.screen, p.x, y, p.glyphs.pointer, selected);
        put_text_until(p.screen, p.x + 2, y, label_end, settings_row_label(setting), selected);
        put_text_right(p.screen, p.right(), y, " " + value + " ", p.style(StyleRole::SelectedCell));
    } else {
        put_text_until(p.screen, p.x + 2, y, label_end, settings_row_label(setting), p.style(StyleRole::Normal));
        put_text_right(p.screen, p.right(), y, value + " ", p.style(StyleRole::Accent));
    }
}

void draw_info(const SettingsPainter& p, int y, const App& app) {
    // Values line up a third of the width in, at most 15 columns; for example, width 30 puts them
    // 10 columns after the labels start.
    const int indent = std::min(p.width / 3, 15);
    const std::size_t value_columns = static_cast<std::size_t>(std::max(0, p.width - indent - 2));
    for (const SettingsInfoLine& line : settings_info(app)) {
        if (y >= p.bottom) return;
        put_text(p.screen, p.x + 2, y, line.label, p.style(StyleRole::Dim));
        put_text(p.screen, p.x + 2 + indent, y, fit_width(line.value, value_columns, p.glyphs.ellipsis),
                 p.style(StyleRole::Normal));
        ++y;
    }
}

}  // namespace

SettingsLayout settings_layout(int room, int help_lines, int highlight, int first) {
    SettingsLayout layout;
    // Everything fits when room covers the help, every row and the 5 rows taken by the rule, the
    // blank line and the info block.
    if (room >= help_lines + kSettingsRowCount + kRowsAroundInfo) {
        layout.rows = kSettingsRowCount;
        layout.help_lines = help_lines;
        layout.info = true;
    } else {
        // A short page keeps help only when it has room for 4 rows, and then at most 2 lines; for
        // example, room 6 with 3 help lines gives min(2, 3, 2) = 2 help lines and max(6 - 2 - 1,
        // 3) = 3 rows. Rows stay at 3 even when they no longer fit, and the drawing loop stops at
        // the bottom.
        layout.help_lines = room < 4 ? 0 : std::min({kHelpLinesWhenShort, help_lines, room - 4});
        layout.rows = std::min(std::max(room - layout.help_lines - 1, 3), kSettingsRowCount);
    }
    const int shown = layout.rows;
    // First never passes the highlight or leaves empty rows at the end. For example, with 5 rows
    // shown, first 0 and highlight 7 become first 3, so rows 3 to 7 show with the highlight last,
    // while highlight 2 with first 4 becomes first 2.
    first = std::min({first, kSettingsRowCount - shown, highlight});
    if (highlight >= first + shown) first = highlight - shown + 1;
    layout.first = std::max(first, 0);
    return layout;
}

int settings_label_columns(int width) { return width < 60 ? width / 2 : 30; }

// Demo data is never saved, so no paths are shown; an empty settings path also shows as not saved.
std::vector<SettingsInfoLine> settings_info(const App& app) {
    std::vector<SettingsInfoLine> lines;
    lines.push_back(
        {"Data files", app.run.demo ? "(none: demo data is not saved)"
                                    : app.run.paths.data_file + "  and the chats in " + app.run.paths.sessions_folder});
    lines.push_back({"Settings file", app.run.demo || app.run.paths.settings_file.empty()
                                          ? "(not saved)"
                                          : app.run.paths.settings_file});
    lines.push_back({"Version", std::string(kProductName) + " " + kShortVersion + " (alpha, built " + kBuildDate + ")"});
    return lines;
}

namespace {

struct SettingsPlace {
    std::vector<std::string> help;  // the highlighted row's help, wrapped
    SettingsLayout layout;
};

// Shared by prepare and draw so both compute the same layout. The highlight is clamped to a real
// row, and the help wraps two columns narrower than the content, but never below 10, because it
// starts two columns in.
SettingsPlace settings_place(const App& app, const FrameLayout& frame) {
    const int highlight = std::clamp(app.pages.settings.highlight, 0, kSettingsRowCount - 1);
    const std::size_t help_width = static_cast<std::size_t>(std::max(10, frame.content_width - 2));
    SettingsPlace place;
    place.help = wrap(settings_row_help(settings_row(highlight)), help_width);
    // Room is the content height less the headings and their rule.
    place.layout = settings_layout(frame.content_bottom - frame.content_y - kHeadingRows,
                                   static_cast<int>(place.help.size()), highlight, app.pages.settings.first);
    return place;
}

}  // namespace

void prepare_settings_page(App& app, const FrameLayout& frame) {
    // Same empty-area check as the drawing; first is left untouched when nothing can be drawn.
    if (frame.content_width <= 0 || frame.content_y >= frame.content_bottom) return;
    // Saved here because drawing takes the App as const and cannot move first itself.
    app.pages.settings.first = settings_place(app, frame).layout.first;
}

void draw_settings_page(const App& app, Screen& screen, const FrameLayout& frame, std::vector<ClickTarget>& targets) {
    const SettingsPainter p{screen,        effective_look(app), GlyphSet::choose(app.run.caps.unicode),
                    frame.content_x, frame.content_width, frame.content_bottom};
    const int top = frame.content_y;
    if (p.width <= 0 || top >= p.bottom) return;
    put_text(screen, p.x + 2, top, "Setting", p.style(StyleRole::Heading));
    put_text_right(screen, p.right(), top, "Value", p.style(StyleRole::Heading));
    if (top + 1 < p.bottom) p.rule(top + 1);

    const int highlight = std::clamp(app.pages.settings.highlight, 0, kSettingsRowCount - 1);
    const auto [help, layout] = settings_place(app, frame);

    int y = top + kHeadingRows;
    for (int row = layout.first; row < layout.first + layout.rows && row < kSettingsRowCount; ++row, ++y) {
        if (y >= p.bottom) break;
        draw_row(p, row, y, row == highlight, app);
        // One full-width, one-row target per drawn row, carrying the setting's index.
        ClickTarget& target = targets.emplace_back();
        target.column = p.x;
        target.row = y;
        target.width = p.width;
        target.height = 1;
        target.action.emplace<ClickListRow>(ClickListRow{row});
    }
    if (y < p.bottom) p.rule(y);
    // Steps past the rule's row even when the rule was not drawn, so the help starts under it.
    ++y;
    for (int line = 0; line < layout.help_lines && y < p.bottom; ++line, ++y) {
        put_text(screen, p.x + 2, y, help[static_cast<std::size_t>(line)], p.style(StyleRole::Dim));
    }
    // The + 1 leaves the blank row above the info block that kRowsAroundInfo counts.
    if (layout.info) draw_info(p, y + 1, app);
}

}  // namespace kelvo
