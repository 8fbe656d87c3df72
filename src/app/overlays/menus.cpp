/*
 * Handles keys, clicks and the wheel for the menu overlay and the text view, and builds their
 * static key tables. Handlers reach the shown box through app.overlay.as and assume it holds the
 * expected alternative. Highlight moves go through move_highlight, which clamps the index and
 * refreshes the Colors preview; leaving a menu goes through close_menu, which drops that preview.
 * take moves the menu out, closes it, and passes the highlighted index on according to its
 * MenuAction. The code-block rows are shared by the code-block menu and the code view, which find
 * their block through shown_code_block.
 */
#include "app/overlays/menus.h"

#include "app/tools/tool_question_keys.h"

#include <algorithm>

#include "app/code/code_actions.h"
#include "app/code/code_runs.h"
#include "app/exchange/import_actions.h"
#include "app/forms/app_forms.h"
#include "app/pages/settings/settings_keys.h"
#include "overloaded.h"

namespace kelvo {
namespace {

using namespace bind;

bool previews_looks(const MenuOverlay& menu) {
    const auto* setting = std::get_if<SettingMenu>(&menu.action);
    return setting != nullptr && setting->previews_looks;
}

// The Colors menu shows the highlighted look on the whole screen while it moves.
void preview(App& app, const MenuOverlay& menu) {
    // With no_colour set, no preview is ever stored.
    if (previews_looks(menu) && !app.run.caps.no_colour) app.looks.preview = menu.highlight;
}

void close_menu(App& app) {
    // The preview is reset before close(), because close() destroys the MenuOverlay whose action
    // says whether it is a Colors menu.
    if (const MenuOverlay* menu = app.overlay.as<MenuOverlay>(); menu && previews_looks(*menu)) {
        app.looks.preview.reset();
    }
    app.overlay.close();
}

void move_highlight(App& app, MenuOverlay& menu, int to) {
    // last is 0 for an empty menu, so std::clamp always gets lo <= hi. With 3 entries, to = 5
    // gives 2 and to = -1 gives 0.
    const int last = std::max(0, static_cast<int>(menu.entries.size()) - 1);
    menu.highlight = std::clamp(to, 0, last);
    preview(app, menu);
}

// The menu closes and the one who opened it acts on the entry taken.
void take(App& app) {
    // The menu is moved out first because close_menu destroys the layer. The moved-from action
    // still holds its SettingMenu flag, since moving a plain struct copies it, so close_menu still
    // drops a Colors preview.
    MenuOverlay menu = std::move(*app.overlay.as<MenuOverlay>());
    close_menu(app);
    // An empty menu just closes, so highlight 0 is never passed on as an entry.
    if (menu.entries.empty()) return;
    std::visit(overloaded{
                   [&](const SettingMenu& setting) { take_settings_menu_entry(app, setting.setting, menu.highlight); },
                   [&](const CodeBlockMenu&) { open_code_block(app, menu.highlight); },
                   [&](const FileMenu& file) { choose_load_entry(app, file.path, menu.highlight); },
               },
               menu.action);
}

// Dereferences without a check: only callable while a MenuOverlay is shown.
MenuOverlay& shown_menu(App& app) { return *app.overlay.as<MenuOverlay>(); }

// Up and k one entry back, Down and j one on.
void step_menu(App& app, const KeyEvent& key) {
    MenuOverlay& menu = shown_menu(app);
    // Any other key of that row (Down, j) steps forward.
    const bool back = key.kind == KeyKind::Up || is_char(key, 'k');
    move_highlight(app, menu, menu.highlight + (back ? -1 : 1));
}

void menu_to_end(App& app, const KeyEvent& key) {
    MenuOverlay& menu = shown_menu(app);
    const bool first = key.kind == KeyKind::Home || is_char(key, 'g');
    // On an empty menu, End gives size - 1 = -1, which move_highlight clamps to 0.
    move_highlight(app, menu, first ? 0 : static_cast<int>(menu.entries.size()) - 1);
}

void take_entry(App& app, const KeyEvent&) { take(app); }

void cancel_menu(App& app, const KeyEvent&) { close_menu(app); }

// A digit past the last block does nothing.
void pick_numbered_block(App& app, const KeyEvent& key) {
    MenuOverlay& menu = shown_menu(app);
    // Only the rows bound to '1'..'9' call this, so wanted is 0..8. Example: with 3 entries, '5'
    // gives 4, which is not below 3, so it is ignored.
    const int wanted = static_cast<int>(key.ch - '1');
    if (wanted < static_cast<int>(menu.entries.size())) menu.highlight = wanted;
}

// The block a code block's keys act on: the one highlighted in the menu, or the one viewed.
int shown_code_block(const App& app) {
    // Outside a menu, a text view whose code_block holds a value is assumed; only code_view_keys
    // adds these rows, and text_view_key picks it just when code_block is set.
    if (const MenuOverlay* menu = app.overlay.as<MenuOverlay>()) return menu->highlight;
    return *app.overlay.as<TextViewOverlay>()->code_block;
}

// What a code block's keys do, in its menu and in its view alike.
std::vector<OverlayKeyRow> code_block_rows() {
    // Built on every call; the tables that use it copy it once into their statics. The hint
    // numbers 2 to 5 sit between the code-block menu's Enter (1) and Esc (6).
    return {
        {{ch('y')}, [](App& app, const KeyEvent&) { copy_code_block(app, shown_code_block(app)); }, "y",
         "Copy it to the clipboard.", {4, "y", "copy"}},
        {{ch('w')}, [](App& app, const KeyEvent&) { open_save_code_form(app, shown_code_block(app)); }, "w",
         "Save it to a file.", {5, "w", "save"}},
        {{ch('r')}, [](App& app, const KeyEvent&) { ask_to_run_code(app, shown_code_block(app), false); }, "r",
         "Run it (asks first) and show what it prints.", {2, "r", "run"}},
        {{ch('s')}, [](App& app, const KeyEvent&) { ask_to_run_code(app, shown_code_block(app), true); }, "s",
         "Open a shell with $KELVO_CODE set to the block's file.", {3, "s", "shell"}},
    };
}

void append_key_rows(std::vector<OverlayKeyRow>& rows, const std::vector<OverlayKeyRow>& more) {
    rows.insert(rows.end(), more.begin(), more.end());
}

// The offset of the text shown: the text view's, or the help's, which scrolls the same way.
int& shown_text_scroll(App& app) {
    // Help is checked first; otherwise a TextViewOverlay is assumed.
    if (HelpOverlay* help = app.overlay.as<HelpOverlay>()) return help->scroll;
    return app.overlay.as<TextViewOverlay>()->scroll;
}

void scroll_shown_text(App& app, int lines) {
    int& offset = shown_text_scroll(app);
    // The offset is floored at 0 only: at offset 3, PageUp (-10) gives 0.
    offset = std::max(0, offset + lines);
}

}  // namespace

void open_menu(App& app, MenuOverlay menu) {
    app.pages.chat.editing = false;
    // Replaces whatever layer was open, help included.
    app.overlay.layer = std::move(menu);
    // Reads the menu back through the layer, since the parameter has been moved from.
    preview(app, *app.overlay.as<MenuOverlay>());
}

const std::vector<OverlayKeyRow>& menu_keys() {
    // Ctrl-C also cancels, though the hint shows only Esc and q.
    static const std::vector<OverlayKeyRow> rows = {
        {{named(KeyKind::Up), ch('k'), named(KeyKind::Down), ch('j')}, step_menu, "Up Down  j k", "Move.",
         {1, "Up/Down", "choose", named(KeyKind::Down)}},
        {{named(KeyKind::Home), ch('g'), named(KeyKind::End), ch('G')}, menu_to_end, "Home End  g G",
         "First and last entry."},
        {{named(KeyKind::Enter), ch(' ')}, take_entry, "Enter  Space", "Choose.", {2, "Enter", "apply"}},
        {{named(KeyKind::Esc), ch('q'), ctrl('c')}, cancel_menu, "Esc  q",
         "Cancel (a color menu puts the old look back).", {3, "Esc", "cancel"}},
    };
    return rows;
}

const std::vector<OverlayKeyRow>& code_block_menu_keys() {
    // Built once: the menu's own rows, then the shared code-block rows, then Esc last.
    static const std::vector<OverlayKeyRow> rows = [] {
        std::vector<OverlayKeyRow> rows = {
            {{named(KeyKind::Up), ch('k'), named(KeyKind::Down), ch('j')}, step_menu, "Up Down  1 .. 9",
             "Pick a block."},
            // The digits are in the help line above.
            {{ch('1'), ch('2'), ch('3'), ch('4'), ch('5'), ch('6'), ch('7'), ch('8'), ch('9')}, pick_numbered_block},
            {{named(KeyKind::Home), ch('g'), named(KeyKind::End), ch('G')}, menu_to_end},
            {{named(KeyKind::Enter), ch(' ')}, take_entry, "Enter", "Read it.", {1, "Enter", "read"}},
        };
        append_key_rows(rows, code_block_rows());
        rows.push_back({{named(KeyKind::Esc), ch('q'), ctrl('c')}, cancel_menu, "Esc", "Close.", {6, "Esc", "close"}});
        return rows;
    }();
    return rows;
}

void menu_key(App& app, const KeyEvent& key) {
    // The table depends on the MenuAction: code-block menus get digit keys and block actions.
    const bool code_blocks = std::holds_alternative<CodeBlockMenu>(shown_menu(app).action);
    run_key(code_blocks ? code_block_menu_keys() : menu_keys(), app, key);
}

void menu_click(App& app, int entry) {
    MenuOverlay& menu = *app.overlay.as<MenuOverlay>();
    // A click outside the entries does nothing; one inside highlights the entry, then takes it as
    // Enter would.
    if (entry < 0 || entry >= static_cast<int>(menu.entries.size())) return;
    move_highlight(app, menu, entry);
    take(app);
}

void menu_wheel(App& app, bool up) {
    MenuOverlay& menu = *app.overlay.as<MenuOverlay>();
    // One step per notch, clamped at the ends without wrapping.
    move_highlight(app, menu, menu.highlight + (up ? -1 : 1));
}

const std::vector<OverlayKeyRow>& text_scroll_keys() {
    static const std::vector<OverlayKeyRow> rows = {
        {{named(KeyKind::Up), ch('k'), named(KeyKind::Down), ch('j')},
         [](App& app, const KeyEvent& key) {
             scroll_shown_text(app, key.kind == KeyKind::Up || is_char(key, 'k') ? -1 : 1);
         },
         "Up Down  j k", "Scroll.", {1, "Up/Down", "scroll", named(KeyKind::Down)}},
        {{named(KeyKind::PageUp), named(KeyKind::PageDown), ch(' ')},
         [](App& app, const KeyEvent& key) { scroll_shown_text(app, key.kind == KeyKind::PageUp ? -10 : 10); },
         "PgUp PgDn  Space", "A page.", {2, "PgUp/PgDn", "page", named(KeyKind::PageDown)}},
        {{ch('g'), named(KeyKind::Home), ch('G'), named(KeyKind::End)},
         [](App& app, const KeyEvent& key) {
             // G and End store 1 << 30, far past any real offset, which the drawing cuts down.
             shown_text_scroll(app) = key.kind == KeyKind::Home || is_char(key, 'g') ? 0 : 1 << 30;
         },
         "g G", "Top and bottom."},
    };
    return rows;
}

const std::vector<OverlayKeyRow>& text_view_keys() {
    static const std::vector<OverlayKeyRow> rows = [] {
        // A copy of the scroll rows plus a close row; here Enter closes too.
        std::vector<OverlayKeyRow> rows = text_scroll_keys();
        rows.push_back({{named(KeyKind::Esc), named(KeyKind::Enter), ch('q'), ctrl('c')},
                        [](App& app, const KeyEvent&) { app.overlay.close(); }, "Esc  Enter  q", "Close.",
                        {3, "Esc", "close"}});
        return rows;
    }();
    return rows;
}

const std::vector<OverlayKeyRow>& code_view_keys() {
    static const std::vector<OverlayKeyRow> rows = [] {
        std::vector<OverlayKeyRow> rows = text_view_keys();
        append_key_rows(rows, code_block_rows());
        return rows;
    }();
    return rows;
}

void text_view_key(App& app, const KeyEvent& key) {
    const TextViewOverlay& view = *app.overlay.as<TextViewOverlay>();
    // A tool question takes the keys before any code-block check.
    if (view.tool_question_tab) {
        run_key(tool_question_keys(), app, key);
        return;
    }
    run_key(view.code_block ? code_view_keys() : text_view_keys(), app, key);
}

HelpContext help_context_of_overlay(const Overlay& overlay) {
    return std::visit(
        overloaded{
            // Help is not opened over nothing, nor over itself; the text view's help is the plainest.
            [](std::monostate) { return HelpContext{HelpLayer::TextView}; },
            [](const HelpOverlay& help) { return help.context; },
            [](const ConfirmOverlay&) { return HelpContext{HelpLayer::Confirmation}; },
            [](const TextViewOverlay& view) {
                // A tool question gets its own help even if code_block is also set.
                if (view.tool_question_tab) return HelpContext{HelpLayer::ToolQuestion};
                return HelpContext{view.code_block ? HelpLayer::CodeBlocks : HelpLayer::TextView};
            },
            [](const FormOverlay&) { return HelpContext{HelpLayer::Form}; },
            [](const MenuOverlay& menu) {
                const bool code_blocks = std::holds_alternative<CodeBlockMenu>(menu.action);
                return HelpContext{code_blocks ? HelpLayer::CodeBlocks : HelpLayer::Menu};
            },
            [](const FileBrowser&) { return HelpContext{HelpLayer::FileBrowser}; },
            [](const FindResultsOverlay&) { return HelpContext{HelpLayer::SearchResults}; },
        },
        overlay.layer);
}

}  // namespace kelvo
