/*
 * Turns keys, wheel steps and clicks on the Settings page into highlight moves and edits, and
 * applies an entry taken from one of the page's menus. Every path that moves the highlight goes
 * through highlight(), so app.pages.settings.highlight always stays within the rows. edit_setting
 * picks a menu or a form by settings_row_has_menu. take_settings_menu_entry is the other end of
 * that menu: it writes the choice through apply_settings_menu_entry, then saves whichever file
 * holds that setting.
 */
#include "app/pages/settings/settings_keys.h"

#include <algorithm>

#include "app/forms/app_forms.h"
#include "app/overlays/menus.h"
#include "app/page_keys.h"
#include "app/pages/settings/settings_rows.h"
#include "app/saving.h"

namespace kelvo {
namespace {


// Clamps to 0..kSettingsRowCount-1, so Up on row 0 stays on row 0 and a wheel of +5 from row 13
// stays on row 13.
void highlight(App& app, int row) { app.pages.settings.highlight = std::clamp(row, 0, kSettingsRowCount - 1); }

}  // namespace

const std::vector<PageKeyRow>& settings_page_keys() {
    using namespace bind;
    // Built once on the first call; the returned reference stays valid for the whole run.
    static const std::vector<PageKeyRow> rows = {
        {{named(KeyKind::Up), named(KeyKind::Down), ch('j'), ch('k'), named(KeyKind::Home), ch('g'),
          named(KeyKind::End), ch('G')},
         [](App& app, const KeyEvent& key) {
             const int row = app.pages.settings.highlight;
             if (key.kind == KeyKind::Up || is_char(key, 'k')) {
                 highlight(app, row - 1);
             } else if (key.kind == KeyKind::Down || is_char(key, 'j')) {
                 highlight(app, row + 1);
             } else if (key.kind == KeyKind::Home || is_char(key, 'g')) {
                 highlight(app, 0);
             } else {
                 // Any key other than Up, k, Down, j, Home or g lands here; of this row's keys
                 // that leaves End and G.
                 highlight(app, kSettingsRowCount - 1);
             }
         },
         "Up Down  j k", "Move.", {2, "j/k", "move", ch('j')}},
        {{named(KeyKind::Enter), ch(' '), ch('e')},
         [](App& app, const KeyEvent&) { edit_setting(app, app.pages.settings.highlight); },
         "Enter  Space  e", "Change the highlighted setting.", {1, "Enter", "change"}},
        {{}, nullptr, "Colors",
         "Moving the highlight in the color menu previews each look; Esc puts the old one back. { and } step through "
         "the looks from any page."},
        {{}, nullptr, "Sidebar menu", "On or Off. The b key does the same from any page."},
        {{}, nullptr, "Mouse",
         "On or Off. Off: the program never asks the terminal for the mouse, so the terminal's own selection works."},
    };
    return rows;
}

// Steps may be negative; the clamp keeps any wheel movement on the first or last row.
void settings_page_wheel(App& app, int steps) { highlight(app, app.pages.settings.highlight + steps); }

void settings_page_click(App& app, int row) {
    // Clicks outside the rows are ignored, unlike the wheel, whose result is clamped.
    if (row < 0 || row >= kSettingsRowCount) return;
    if (row == app.pages.settings.highlight) {
        edit_setting(app, row);
    } else {
        highlight(app, row);
    }
}

// Highlights first and then reads the highlight back rather than `row`, so an out-of-range row is
// clamped before it is edited.
void edit_setting(App& app, int row) {
    highlight(app, row);
    const SettingsRow setting = settings_row(app.pages.settings.highlight);
    if (settings_row_has_menu(setting)) {
        open_menu(app, settings_menu(setting, app.stored.screen, app.stored.data));
    } else {
        open_settings_form(app, static_cast<int>(setting));
    }
}

void take_settings_menu_entry(App& app, int row, int entry) {
    const SettingsRow setting = settings_row(row);
    // True only for Stream among the shown rows; its change goes to the data file and skips the
    // screen-settings save below.
    if (apply_settings_menu_entry(setting, entry, app.stored.screen, app.stored.data)) {
        save_data_file(app);
        return;
    }
    if (setting == SettingsRow::Colors) {
        // The look chosen here is the one wanted from now on, over any -c of this run.
        app.looks.run.reset();
        app.looks.preview.reset();
    }
    // Choosing Off leaves splash_preview as it was.
    if (setting == SettingsRow::Splash && app.stored.screen.splash != SplashStyle::Off) app.loop.splash_preview = true;
    // Also reached for rows whose menu entry changed nothing, which still saves the screen
    // settings.
    save_screen_settings(app);
}

}  // namespace kelvo
