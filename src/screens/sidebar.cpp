/*
 * Draws the sidebar of the wide layout: the product mark and name on rows 0 and 1, one clickable
 * row per page from kSidebarFirstPageRow down, and up to four counters stacked against the bottom.
 * sidebar_counter_count decides from the height how many counters fit, and draw_counters places
 * them so that the last value lands on row H - 3.
 */
#include "screens/sidebar.h"

#include <algorithm>
#include <string>
#include <vector>

#include "product.h"
#include "screens/frame_parts.h"
#include "screens/page_bar.h"

namespace kelvo {
namespace {

constexpr int kKeyColumn = 2;
constexpr int kNameColumn = 5;
// Column of the unread bullet on the chat row.
constexpr int kChatMarkColumn = 10;
constexpr int kCounterColumn = 2;
// Each counter takes a label row, a value row and one blank row.
constexpr int kCounterSpacing = 3;

void draw_page_rows(const FramePainter& painter) {
    // Capped at width - 2 so the highlight stops short of the last column in a narrow window; the
    // click target still spans the full kSidebarRowWidth.
    const int row_end = std::min(kSidebarRowWidth, painter.width() - 2);  // the last column filled
    for (int i = 0; i < kPageCount; ++i) {
        const Page page = static_cast<Page>(i);
        const int row = kSidebarFirstPageRow + i;
        const bool current = page == painter.app.pages.shown;
        const std::string key(1, page_number_key(page));
        const std::string name = page_bar_name(page, true);
        // The current row is filled across in the Current style and never shows the unread mark.
        if (current) {
            const Style fill = painter.style(StyleRole::Current);
            for (int c = 1; c <= row_end; ++c) put_char(painter.screen, c, row, U' ', fill);
            painter.put(kKeyColumn, row, key, StyleRole::Current);
            painter.put(kNameColumn, row, name, StyleRole::Current);
        } else {
            painter.put(kKeyColumn, row, key, StyleRole::Key);
            painter.put(kNameColumn, row, name, StyleRole::Normal);
            // The unread bullet appears only on the chat row and only when the chat page is not
            // the one shown.
            if (page == Page::Chat && painter.counters.unread > 0) {
                const Style mark = painter.style(StyleRole::SpeakerWarn);
                put_char(painter.screen, kChatMarkColumn, row, painter.glyphs.bullet, mark);
            }
        }
        painter.target(1, row, kSidebarRowWidth, ClickGoToPage{page});
    }
}

void draw_counters(const FramePainter& painter) {
    struct Counter {
        const char* label;
        std::string value;
        StyleRole role;
    };
    const FrameCounters& n = painter.counters;
    const std::vector<Counter> counters{
        {"SAVED CHATS", std::to_string(n.saved_chats), StyleRole::Heading},
        {"OPEN NOW", std::to_string(n.open_chats), StyleRole::Heading},
        {"SERVERS ONLINE", std::to_string(n.online) + " of " + std::to_string(n.servers),
         n.online > 0 ? StyleRole::Good : StyleRole::Warn},
        {"NEW REPLIES", std::to_string(n.unread), n.unread > 0 ? StyleRole::SpeakerWarn : StyleRole::Good},
    };
    // The first `count` counters in list order are shown, so with two only saved chats and open
    // chats appear.
    const int count = sidebar_counter_count(painter.height());
    // The last counter's value stands on row H - 3.
    const int first_label_row = painter.height() - 4 - kCounterSpacing * (count - 1);
    for (int i = 0; i < count; ++i) {
        const Counter& counter = counters[static_cast<std::size_t>(i)];
        const int row = first_label_row + kCounterSpacing * i;
        painter.put(kCounterColumn, row, counter.label, StyleRole::Dim);
        painter.put(kCounterColumn, row + 1, counter.value, counter.role);
    }
}

}  // namespace

int sidebar_counter_count(int height) {
    // Rows left under the page list; at height 15 the room is 1 and no counter is drawn.
    const int room = height - 14;
    if (room <= 1) return 0;
    // Each of n counters needs three rows except the last, which needs no blank row after it, so n
    // fits when 3n - 1 <= room. Example: height 20 gives room 6 and (6 + 1) / 3 = 2 counters; the
    // result never exceeds 4.
    return std::min(4, (room + 1) / 3);
}

void draw_sidebar(const FramePainter& painter) {
    put_char(painter.screen, 1, 0, painter.glyphs.diamond, painter.style(StyleRole::Accent));
    painter.put(3, 0, kProductName, StyleRole::Title);
    painter.put(3, 1, kShortVersion, StyleRole::Dim);
    draw_page_rows(painter);
    draw_counters(painter);
}

}  // namespace kelvo
