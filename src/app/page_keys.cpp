#include "app/page_keys.h"

#include <algorithm>

#include "app/checks/checks_keys.h"
#include "app/pages/settings_page.h"
#include "app/pages/summary_count.h"
#include "app/pages/table_page_keys.h"
#include "app/chat_page.h"
#include "app/saving.h"

namespace kelvo {
namespace {


void summary_key(App& app, const KeyEvent& key) {
    int& offset = app.summary_scroll;
    if (is_char(key, 'j') || key.kind == KeyKind::Down) offset += 1;
    if (is_char(key, 'k') || key.kind == KeyKind::Up) offset = std::max(0, offset - 1);
    if (key.kind == KeyKind::PageDown || is_char(key, ' ')) offset += 10;
    if (key.kind == KeyKind::PageUp) offset = std::max(0, offset - 10);
    if (is_char(key, 'g') || key.kind == KeyKind::Home) offset = 0;
    // The drawing clamps the offset to the end.
    if (is_char(key, 'G') || key.kind == KeyKind::End) offset = 1 << 30;
    if (is_char(key, 'R')) ask_for_summary_count(app);
}

}  // namespace

void handle_page_key(App& app, const KeyEvent& key) {
    switch (app.page) {
        case Page::Summary:
            summary_key(app, key);
            return;
        case Page::Sessions:
        case Page::Servers:
        case Page::Models:
            table_page_key(app, key);
            return;
        case Page::Chat:
            if (key.kind != KeyKind::Paste) chat_page_key(app, key);
            return;
        case Page::Checks:
            checks_page_key(app, key);
            return;
        case Page::Settings:
            settings_page_key(app, key);
            return;
    }
}

void wheel_page(App& app, int steps) {
    if (app.page == Page::Chat) {
        // Up means older text; the drawing clamps at the top.
        OpenChat& open = app.current();
        open.scroll = std::max(0, open.scroll - steps);
    } else if (app.page == Page::Summary) {
        app.summary_scroll = std::max(0, app.summary_scroll + steps);
    } else if (app.page == Page::Settings) {
        settings_page_wheel(app, steps);
    } else if (app.page == Page::Checks) {
        checks_wheel(app, steps);
    } else {
        table_page_wheel(app, steps);
    }
}

}  // namespace kelvo
