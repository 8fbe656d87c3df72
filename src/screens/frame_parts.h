// What the pieces of the frame share while one frame is drawn. Internal to the frame's drawing.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "app/app.h"
#include "app/click_target.h"
#include "screens/frame_counters.h"
#include "ui/frame_extras.h"
#include "ui/frame_layout.h"
#include "ui/glyphs.h"
#include "ui/look.h"
#include "ui/screen.h"

namespace kelvo {

struct FramePainter {
    const App& app;
    const FrameExtras& extras;
    const FrameCounters& counters;
    const FrameLayout& layout;
    Screen& screen;
    std::vector<ClickTarget>& targets;
    const GlyphSet& glyphs;
    int look = 0;

    Style style(StyleRole role) const { return style_for(look, role); }
    int width() const { return screen.width(); }
    int height() const { return screen.height(); }
    // Registers a click target one row high. Built in place, alternative by alternative: moving a
    // whole ClickAction draws a false maybe-uninitialized warning from g++ 12.
    template <class Action>
    void target(int column, int row, int width, Action action) const {
        ClickTarget& added = targets.emplace_back();
        added.column = column;
        added.row = row;
        added.width = width;
        added.height = 1;
        added.action.template emplace<Action>(std::move(action));
    }
    // Draws in the role and returns the column after the text.
    int put(int column, int row, std::string_view text, StyleRole role) const {
        return put_text(screen, column, row, text, style(role));
    }
};

void draw_page_bar(const FramePainter& painter);
void draw_date_row(const FramePainter& painter);
// The alert counter (as plan_page_bar words it) at the right end of row 0, in either layout.
void draw_alert_counter(const FramePainter& painter, const std::string& text);
void draw_sidebar(const FramePainter& painter);
void draw_status_rows(const FramePainter& painter);
void draw_hint_row(const FramePainter& painter);

}  // namespace kelvo
