/*
 * Handles keys, clicks and the wheel on the Checks page. No handler keeps the list; each asks
 * check_items for it again, and every move of the highlight clamps to that list's size, after
 * which prepare_checks_page scrolls to it. Enter, e, or a click on the already highlighted row
 * goes to the item's target page; R rereads the chat list and reruns the file checks.
 */
#include "app/pages/checks/checks_keys.h"

#include <algorithm>

#include "app/pages/checks/check_items.h"
#include "app/navigation.h"
#include "app/page_keys.h"
#include "app/saving.h"

namespace kelvo {
namespace {

constexpr int kPageStep = 10;


// The items change under the highlight (a save fails, a server answers), so every move clamps.
void move_highlight(App& app, int to, int count) {
    // With no items, count - 1 is -1 and max makes the range 0 to 0, so the highlight stays 0.
    app.pages.checks.highlight = std::clamp(to, 0, std::max(0, count - 1));
}

void open_target(App& app, const std::vector<CheckItem>& items) {
    const int count = static_cast<int>(items.size());
    // Clamped again here because the list may have shrunk since the highlight last moved.
    const int index = std::clamp(app.pages.checks.highlight, 0, std::max(0, count - 1));
    // index reaches count only when the list is empty (0 of 0).
    if (index >= count || !items[static_cast<std::size_t>(index)].target) {
        set_status(app, "Nothing to open for this one.", StatusKind::Notice);
        return;
    }
    go_to_page(app, *items[static_cast<std::size_t>(index)].target);
}

void check_again(App& app) {
    // Chat files may have been mended or spoiled outside the program since they were last read.
    reload_chat_list(app);
    // The file checks run after the reload, then replace their stored list in one step.
    run_file_checks(app);
    set_status(app, "Checked again.", StatusKind::Notice);
}

// j k Up Down, PgUp PgDn, g Home G End move the highlight.
void move_key(App& app, const KeyEvent& key) {
    const int count = static_cast<int>(check_items(app).size());
    const int at = app.pages.checks.highlight;
    if (is_char(key, 'j') || key.kind == KeyKind::Down) {
        move_highlight(app, at + 1, count);
    } else if (is_char(key, 'k') || key.kind == KeyKind::Up) {
        move_highlight(app, at - 1, count);
    } else if (key.kind == KeyKind::PageDown) {
        move_highlight(app, at + kPageStep, count);
    } else if (key.kind == KeyKind::PageUp) {
        move_highlight(app, at - kPageStep, count);
    } else if (is_char(key, 'g') || key.kind == KeyKind::Home) {
        move_highlight(app, 0, count);
    } else if (is_char(key, 'G') || key.kind == KeyKind::End) {
        // G on an empty list asks for -1, which the clamp turns into 0.
        move_highlight(app, count - 1, count);
    }
}

}  // namespace

const std::vector<PageKeyRow>& checks_page_keys() {
    using namespace bind;
    // The table is built once, on first use, and shared by every later call.
    static const std::vector<PageKeyRow> rows = {
        {{named(KeyKind::Up), named(KeyKind::Down), ch('j'), ch('k'), named(KeyKind::PageUp), named(KeyKind::PageDown),
          ch('g'), named(KeyKind::Home), ch('G'), named(KeyKind::End)},
         move_key, "Up Down  j k", "Move.", {2, "j/k", "move", ch('j')}},
        {{named(KeyKind::Enter), ch('e')}, [](App& app, const KeyEvent&) { open_target(app, check_items(app)); },
         "Enter  e", "Go to the page where this can be dealt with.", {1, "Enter", "go there"}},
        {{ch('R')}, [](App& app, const KeyEvent&) { check_again(app); }, "R", "Check again.",
         {3, "R", "check again"}},
    };
    return rows;
}

void checks_click_row(App& app, int row) {
    // row is the item index a click target carries, so a first click highlights an item and a
    // second one opens its target.
    if (row == app.pages.checks.highlight) {
        open_target(app, check_items(app));
        return;
    }
    move_highlight(app, row, static_cast<int>(check_items(app).size()));
}

void checks_wheel(App& app, int steps) {
    // Each wheel step moves the highlight one item, up for negative steps, and stops at either
    // end.
    move_highlight(app, app.pages.checks.highlight + steps, static_cast<int>(check_items(app).size()));
}

}  // namespace kelvo
