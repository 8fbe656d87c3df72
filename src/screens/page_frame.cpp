/*
 * Draws the frame in the layout chosen from the window size, the sidebar setting and the shown
 * page. draw_page_frame works out the layout and counters once and bundles them with the screen,
 * target list, glyph set and look into a FramePainter that every drawing helper takes. After the
 * fill, TooSmall draws only its message and returns. Wide draws the sidebar and a one-line header,
 * and Normal draws the page bar and date row; both then draw the status rows and the hint row.
 */
#include "screens/page_frame.h"

#include <algorithm>
#include <string>

#include "product.h"
#include "date/clock.h"
#include "screens/frame_counters.h"
#include "screens/frame_parts.h"
#include "screens/page_bar.h"

namespace kelvo {
namespace {

void draw_too_small(const FramePainter& painter) {
    // One row above the middle, clamped to 0, so the three lines sit about the centre even in a
    // very short window.
    const int row = std::max(0, painter.height() / 2 - 1);
    put_text_centered(painter.screen, row, "Window too small", painter.style(StyleRole::Bad));
    const std::string needs = std::string(kProductName) + " needs at least " + std::to_string(kMinFrameWidth) +
                              " x " + std::to_string(kMinFrameHeight);
    put_text_centered(painter.screen, row + 1, needs, painter.style(StyleRole::Dim));
    const std::string size =
        "(this window is " + std::to_string(painter.width()) + " x " + std::to_string(painter.height()) + ")";
    put_text_centered(painter.screen, row + 2, size, painter.style(StyleRole::Dim));
}

void draw_wide_header(const FramePainter& painter) {
    draw_sidebar(painter);
    const std::string date = top_bar_text(painter.app.run.clock, painter.app.stored.screen.clock, true);
    // In the wide layout the date starts past the sidebar and always takes its long form.
    put_text_until(painter.screen, kSidebarColumns, 0, painter.width() - 1, date, painter.style(StyleRole::Heading));
    // The counter is planned against the full window width, just as in the normal layout; only the
    // counter is used, since the page names live in the sidebar.
    draw_alert_counter(painter, plan_page_bar(painter.width(), painter.counters.alerts).counter);
}

}  // namespace

FrameLayout draw_page_frame(const App& app, const FrameExtras& extras, Screen& screen,
                            std::vector<ClickTarget>& targets) {
    const FrameLayout layout =
        choose_frame_layout(screen.width(), screen.height(), app.stored.screen.sidebar, app.pages.shown);
    const FrameCounters counters = frame_counters(app, extras);
    const FramePainter painter{app,     extras, counters, layout, screen,
                               targets, GlyphSet::choose(app.run.caps.unicode), effective_look(app)};
    // The fill comes before the switch, so every cell has the look's normal style in every layout,
    // the too-small one included.
    screen.fill(painter.style(StyleRole::Normal));

    switch (layout.mode) {
        case FrameMode::TooSmall:
            draw_too_small(painter);
            // Returning here skips the status and hint rows, so the too-small screen registers no
            // click targets.
            return layout;
        case FrameMode::Wide:
            draw_wide_header(painter);
            break;
        case FrameMode::Normal:
            draw_page_bar(painter);
            draw_date_row(painter);
            break;
    }
    draw_status_rows(painter);
    draw_hint_row(painter);
    return layout;
}

}  // namespace kelvo
