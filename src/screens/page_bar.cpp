/*
 * Lays out and draws the header of the normal layout: page names across row 0 with the alert
 * counter at the right edge, the number keys on the ruled line of row 1, and the date with its
 * counters on row 2. plan_page_bar decides first, from the window width and the alert count,
 * whether the names can be full and whether the counter must shrink. draw_page_bar then draws
 * names, keys and click targets from left to right and calls draw_alert_counter last.
 * draw_date_row stands apart and stops adding counters at the first one that would pass the last
 * column.
 */
#include "screens/page_bar.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "date/clock.h"
#include "screens/frame_parts.h"
#include "text/width.h"

namespace kelvo {
namespace {

// Every name is budgeted two columns after it, the same step draw_page_bar advances by.
constexpr int kNameGap = 2;

// Relies on the Page values running 0 to kPageCount - 1 in bar order.
Page page_at(int index) { return static_cast<Page>(index); }

// The sum includes the gap after the last name as well, so it counts a little more than the names
// actually cover.
int names_width(bool full) {
    int total = 0;
    for (int i = 0; i < kPageCount; ++i) {
        total += static_cast<int>(text_width(page_bar_name(page_at(i), full))) + kNameGap;
    }
    return total;
}

// The unread mark is drawn only when another page is shown; on the chat page the new replies are
// already in view.
bool chat_marked(const FramePainter& painter) {
    return painter.app.pages.shown != Page::Chat && painter.counters.unread > 0;
}

}  // namespace


// Examples: 1 gives " ! 1 alert ", 3 gives " ! 3 alerts ", and the short form of 3 gives " ! 3 ";
// the spaces pad the badge on both sides.
std::string alert_counter_text(std::size_t alerts, bool short_form) {
    const std::string number = std::to_string(alerts);
    if (short_form) return " ! " + number + " ";
    return " ! " + number + " alert" + (alerts == 1 ? "" : "s") + " ";
}

// With no alerts the counter stays empty and adds no width, so full names are chosen exactly when
// names_width(true) fits in the width. Otherwise the long counter is tried first and is shortened
// only when even the short names do not fit beside it; full names are then tested against
// whichever counter was kept.
PageBarPlan plan_page_bar(int width, std::size_t alerts) {
    PageBarPlan plan;
    if (alerts > 0) {
        plan.counter = alert_counter_text(alerts, false);
        if (names_width(false) > width - static_cast<int>(text_width(plan.counter))) {
            plan.counter = alert_counter_text(alerts, true);
        }
    }
    plan.full_names = names_width(true) <= width - static_cast<int>(text_width(plan.counter));
    return plan;
}

void draw_alert_counter(const FramePainter& painter, const std::string& text) {
    if (text.empty()) return;
    // An alert that is a problem gets the bad badge style; any other alert gets the warning style.
    const StyleRole role = painter.counters.alert_is_problem ? StyleRole::BadgeBad : StyleRole::BadgeWarn;
    const int end = painter.width() - 1;
    // The start is clamped at 0, so a counter wider than the window still yields a target that
    // starts on screen.
    const int start = std::max(0, end - static_cast<int>(text_width(text)));
    put_text_right(painter.screen, end, 0, text, painter.style(role));
    // A click on the counter goes to the Checks page.
    painter.target(start, 0, end - start, ClickGoToPage{Page::Checks});
}

void draw_page_bar(const FramePainter& painter) {
    const PageBarPlan plan = plan_page_bar(painter.width(), painter.counters.alerts);
    const GlyphSet& glyphs = painter.glyphs;

    // Row 1 first: the line the number keys stand on.
    const Style border = painter.style(StyleRole::Border);
    // The whole row is ruled first, so that the number keys and the heavy underline of the current
    // page are drawn over the rule.
    for (int c = 0; c < painter.width(); ++c) put_char(painter.screen, c, 1, glyphs.horizontal, border);

    int column = 1;
    for (int i = 0; i < kPageCount; ++i) {
        const Page page = page_at(i);
        const bool current = page == painter.app.pages.shown;
        const std::string name = page_bar_name(page, plan.full_names);
        const int name_width = static_cast<int>(text_width(name));
        const int end = painter.put(column, 0, name, current ? StyleRole::Accent : StyleRole::Normal);
        // The bullet goes at the column painter.put returned, directly after the name.
        if (page == Page::Chat && chat_marked(painter)) {
            put_char(painter.screen, end, 0, glyphs.bullet, painter.style(StyleRole::SpeakerWarn));
        }
        // The width is at least 1, so an empty name still gets a clickable cell.
        painter.target(column, 0, std::max(1, name_width), ClickGoToPage{page});

        const Style key_style = painter.style(current ? StyleRole::Accent : StyleRole::Dim);
        // The number key character is widened straight to char32_t.
        put_char(painter.screen, column, 1, static_cast<char32_t>(page_number_key(page)), key_style);
        // For the current page, the rule under the remaining columns of its name is made heavy, in
        // the accent style.
        if (current) {
            for (int c = column + 1; c < column + name_width; ++c) {
                put_char(painter.screen, c, 1, glyphs.heavy_horizontal, key_style);
            }
        }
        // Steps past the name and a two-column gap, the same amount names_width counts for each
        // page.
        column += name_width + 2;
    }

    draw_alert_counter(painter, plan.counter);
}

void draw_date_row(const FramePainter& painter) {
    const int row = 2;
    const int limit = painter.width() - 1;
    // The long date form is used only when the window is wider than 73 columns.
    const std::string date = top_bar_text(painter.app.run.clock, painter.app.stored.screen.clock, painter.width() > 73);
    int column = put_text_until(painter.screen, 1, row, limit, date, painter.style(StyleRole::Heading));

    struct Counter {
        const char* label;
        std::string value;
        StyleRole role;
    };
    const FrameCounters& n = painter.counters;
    const std::vector<Counter> counters{
        {"Chats", std::to_string(n.saved_chats), StyleRole::Accent},
        {"Online", std::to_string(n.online) + "/" + std::to_string(n.servers),
         n.online > 0 ? StyleRole::Good : StyleRole::Warn},
        {"New", std::to_string(n.unread), n.unread > 0 ? StyleRole::SpeakerWarn : StyleRole::Good},
    };
    for (const Counter& counter : counters) {
        // No gap is added before the first item when nothing was drawn yet (the date is empty and
        // the column is still 1); otherwise each counter starts two columns after the previous
        // text.
        const int start = date.empty() && column == 1 ? column : column + 2;
        const int width = static_cast<int>(text_width(counter.label) + 1 + text_width(counter.value));
        // A counter is drawn whole or not at all, and the first one that does not fit ends the
        // row, so later and shorter ones are not tried.
        if (start + width > limit) break;
        column = painter.put(start, row, counter.label, StyleRole::Dim);
        column = painter.put(column + 1, row, counter.value, counter.role);
    }
}

}  // namespace kelvo
