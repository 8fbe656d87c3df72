// The Summary page: counts from the saved chats, scrolled with the keys below.
#include <algorithm>

#include "app/pages/page_list.h"
#include "app/pages/summary/summary_count.h"
#include "app/pages/summary/summary_draw.h"

namespace kelvo {
namespace {

using namespace bind;

// The drawing clamps the offset to the end.
void scroll_summary(App& app, int lines) {
    // The cap only keeps repeated steps from overflowing int.
    app.pages.summary.scroll = std::clamp(app.pages.summary.scroll + lines, 0, 1 << 30);
}

// Adds no click targets; the page reacts only to keys and the wheel.
void draw_summary(const App& app, Screen& screen, const FrameLayout& layout, std::vector<ClickTarget>&) {
    draw_summary_page(app, screen, layout);
}

}  // namespace

const std::vector<PageKeyRow>& summary_page_keys() {
    static const std::vector<PageKeyRow> rows = {
        {{ch('j'), named(KeyKind::Down), ch('k'), named(KeyKind::Up)},
         [](App& app, const KeyEvent& key) {
             scroll_summary(app, key.kind == KeyKind::Down || is_char(key, 'j') ? 1 : -1);
         },
         "Up Down  j k", "Scroll.", {1, "j/k", "scroll"}},
        {{named(KeyKind::PageDown), ch(' '), named(KeyKind::PageUp)},
         [](App& app, const KeyEvent& key) { scroll_summary(app, key.kind == KeyKind::PageUp ? -10 : 10); },
         "PgUp PgDn  Space", "Scroll a page.", {2, "PgUp/PgDn", "page"}},
        {{ch('g'), named(KeyKind::Home), ch('G'), named(KeyKind::End)},
         [](App& app, const KeyEvent& key) {
             // G and End store the large cap, which prepare_summary_page lowers to the last page.
             app.pages.summary.scroll = key.kind == KeyKind::Home || is_char(key, 'g') ? 0 : 1 << 30;
         },
         "g G", "Top and bottom."},
        {{ch('R')}, [](App& app, const KeyEvent&) { ask_for_summary_count(app); }, "R", "Count again.",
         {3, "R", "count again"}},
    };
    return rows;
}

const PageShape& summary_page() {
    static const PageShape shape{
        run_rows<summary_page_keys>,
        [](App& app, int steps) { app.pages.summary.scroll = std::max(0, app.pages.summary.scroll + steps); },
        prepare_summary_page,
        draw_without_cursor<draw_summary>,
        no_description,
        key_list_of<summary_page_keys>,
        "The Summary page",
        "Counts from your saved chats: how many, how much was said, and which servers and models answered. Sizes in "
        "tokens are rough (about four characters each).",
    };
    return shape;
}

}  // namespace kelvo
