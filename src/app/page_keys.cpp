#include "app/page_keys.h"

#include <algorithm>

#include "app/pages/checks/checks_keys.h"
#include "app/pages/settings/settings_keys.h"
#include "app/pages/summary/summary_count.h"
#include "app/pages/tables/table_page_keys.h"
#include "app/pages/chat/chat_page.h"
#include "app/saving.h"

namespace kelvo {
namespace {

using namespace bind;

// The drawing clamps the offset to the end.
void scroll_summary(App& app, int lines) { app.pages.summary.scroll = std::clamp(app.pages.summary.scroll + lines, 0, 1 << 30); }

}  // namespace

const std::vector<PageKeyRow>& summary_page_keys() {
    static const std::vector<PageKeyRow> rows = {
        {{ch('j'), named(KeyKind::Down), ch('k'), named(KeyKind::Up)},
         [](App& app, const KeyEvent& key) { scroll_summary(app, key.kind == KeyKind::Down || is_char(key, 'j') ? 1 : -1); },
         "Up Down  j k", "Scroll.", {1, "j/k", "scroll"}},
        {{named(KeyKind::PageDown), ch(' '), named(KeyKind::PageUp)},
         [](App& app, const KeyEvent& key) { scroll_summary(app, key.kind == KeyKind::PageUp ? -10 : 10); },
         "PgUp PgDn  Space", "Scroll a page.", {2, "PgUp/PgDn", "page"}},
        {{ch('g'), named(KeyKind::Home), ch('G'), named(KeyKind::End)},
         [](App& app, const KeyEvent& key) {
             app.pages.summary.scroll = key.kind == KeyKind::Home || is_char(key, 'g') ? 0 : 1 << 30;
         },
         "g G", "Top and bottom."},
        {{ch('R')}, [](App& app, const KeyEvent&) { ask_for_summary_count(app); }, "R", "Count again.",
         {3, "R", "count again"}},
    };
    return rows;
}

bool run_key(const std::vector<PageKeyRow>& rows, App& app, const KeyEvent& key) {
    const PageKeyRow* row = row_for(rows, key);
    if (row == nullptr) return false;
    row->action(app, key);
    return true;
}

const KeyList& page_key_list(Page page) {
    static const KeyList lists[] = {
        key_list(chat_page_keys()),   key_list(sessions_page_keys()), key_list(servers_page_keys()),
        key_list(models_page_keys()), key_list(summary_page_keys()),  key_list(checks_page_keys()),
        key_list(settings_page_keys()),
    };
    return lists[static_cast<int>(page)];
}

const KeyList& writing_key_list() {
    static const KeyList list = key_list(writing_keys());
    return list;
}

const KeyList& every_page_key_list() {
    static const KeyList list = key_list(every_page_keys());
    return list;
}

void handle_page_key(App& app, const KeyEvent& key) {
    switch (app.pages.shown) {
        case Page::Chat: chat_page_key(app, key); return;
        case Page::Sessions:
        case Page::Servers:
        case Page::Models: table_page_key(app, key); return;
        case Page::Summary: run_key(summary_page_keys(), app, key); return;
        case Page::Checks: run_key(checks_page_keys(), app, key); return;
        case Page::Settings: run_key(settings_page_keys(), app, key); return;
    }
}

void wheel_page(App& app, int steps) {
    if (app.pages.shown == Page::Chat) {
        // Up means older text; the drawing clamps at the top.
        OpenChat& open = app.current();
        open.scroll = std::max(0, open.scroll - steps);
    } else if (app.pages.shown == Page::Summary) {
        app.pages.summary.scroll = std::max(0, app.pages.summary.scroll + steps);
    } else if (app.pages.shown == Page::Settings) {
        settings_page_wheel(app, steps);
    } else if (app.pages.shown == Page::Checks) {
        checks_wheel(app, steps);
    } else {
        table_page_wheel(app, steps);
    }
}

}  // namespace kelvo
