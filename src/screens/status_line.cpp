/*
 * Chooses the status row's message by priority and draws it on the second-to-last row. The page's
 * note is right-aligned there when it fits, and in the wide layout the description goes one row
 * higher. status_line decides what is shown; draw_status_rows places it using the painter's width
 * and layout mode.
 */
#include "screens/status_line.h"

#include <algorithm>

#include "app/saving.h"
#include "screens/frame_parts.h"
#include "text/width.h"

namespace kelvo {

// Every kind has a case; the final return covers only values outside the enum.
StyleRole status_role(StatusKind kind) {
    switch (kind) {
        case StatusKind::Done: return StyleRole::Good;
        case StatusKind::Notice: return StyleRole::Info;
        case StatusKind::Problem: return StyleRole::Bad;
    }
    return StyleRole::Info;
}

std::optional<PageLine> status_line(const App& app, const FrameExtras& extras, FrameMode mode) {
    if (app.status) return PageLine{app.status->text, status_role(app.status->kind)};
    // A failed save outranks the demo banner but yields to a message from the last action.
    if (!app.stored.save_failures.empty()) return PageLine{save_failure_text(app.stored.save_failures), StyleRole::Bad};
    if (app.run.demo) return PageLine{kDemoBanner, StyleRole::Warn};
    // In the wide layout the description has a row of its own below the table.
    if (mode == FrameMode::Normal && has_description_line(app.pages.shown) && extras.description) {
        return extras.description;
    }
    return std::nullopt;
}

void draw_status_rows(const FramePainter& painter) {
    const int width = painter.width();
    const int row = painter.height() - 2;
    const char32_t ellipsis = painter.glyphs.ellipsis;

    // A value of 1 means nothing was drawn; otherwise put returns the column after the drawn text.
    int end = 1;
    if (const std::optional<PageLine> line = status_line(painter.app, painter.extras, painter.layout.mode)) {
        // Keeps column 0 and the last column clear.
        const std::string text = fit_width(line->text, static_cast<std::size_t>(std::max(0, width - 2)), ellipsis);
        end = painter.put(1, row, text, line->role);
    }
    // The page's note keeps a space between itself and the status text, or is left out.
    const std::string& note = painter.extras.note;
    if (!note.empty()) {
        const int note_start = width - 1 - static_cast<int>(text_width(note));
        // For example, width 80 and a 10-cell note give note_start 69. Status text ending before
        // column 68 leaves the gap and the note shows. With no status text, the note only has to
        // start at column 1 or later.
        const bool clear = end == 1 ? note_start >= 1 : note_start > end;
        if (clear) put_text_right(painter.screen, width - 1, row, note, painter.style(StyleRole::Dim));
    }

    if (painter.layout.mode == FrameMode::Wide && has_description_line(painter.app.pages.shown) &&
        painter.extras.description) {
        const PageLine& line = *painter.extras.description;
        // The description is clipped to the content area and drawn at its left edge, one row above
        // the status row.
        const int room = std::max(0, painter.layout.content_width);
        painter.put(painter.layout.content_x, painter.height() - 3,
                    fit_width(line.text, static_cast<std::size_t>(room), ellipsis), line.role);
    }
}

}  // namespace kelvo
