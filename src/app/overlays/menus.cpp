#include "app/overlays/menus.h"

#include <algorithm>

#include "app/code/code_actions.h"
#include "app/exchange/import_actions.h"
#include "app/pages/settings/settings_keys.h"
#include "overloaded.h"

namespace kelvo {
namespace {


bool previews_looks(const MenuOverlay& menu) {
    const auto* setting = std::get_if<SettingMenu>(&menu.action);
    return setting != nullptr && setting->previews_looks;
}

// The Colors menu shows the highlighted look on the whole screen while it moves.
void preview(App& app, const MenuOverlay& menu) {
    if (previews_looks(menu) && !app.run.caps.no_colour) app.looks.preview = menu.highlight;
}

void close_menu(App& app) {
    if (const MenuOverlay* menu = app.overlay.as<MenuOverlay>(); menu && previews_looks(*menu)) {
        app.looks.preview.reset();
    }
    app.overlay.close();
}

void move_highlight(App& app, MenuOverlay& menu, int to) {
    const int last = std::max(0, static_cast<int>(menu.entries.size()) - 1);
    menu.highlight = std::clamp(to, 0, last);
    preview(app, menu);
}

// The menu closes and the one who opened it acts on the entry taken.
void take(App& app) {
    MenuOverlay menu = std::move(*app.overlay.as<MenuOverlay>());
    close_menu(app);
    if (menu.entries.empty()) return;
    std::visit(overloaded{
                   [&](const SettingMenu& setting) { take_settings_menu_entry(app, setting.setting, menu.highlight); },
                   [&](const CodeBlockMenu&) { open_code_block(app, menu.highlight); },
                   [&](const FileMenu& file) { choose_load_entry(app, file.path, menu.highlight); },
               },
               menu.action);
}

bool is_code_block_action(const KeyEvent& key) {
    return is_char(key, 'r') || is_char(key, 's') || is_char(key, 'w') || is_char(key, 'y');
}

}  // namespace

void open_menu(App& app, MenuOverlay menu) {
    app.pages.chat.editing = false;
    app.overlay.layer = std::move(menu);
    preview(app, *app.overlay.as<MenuOverlay>());
}

void menu_key(App& app, const KeyEvent& key) {
    MenuOverlay& menu = *app.overlay.as<MenuOverlay>();
    const bool code_blocks = std::holds_alternative<CodeBlockMenu>(menu.action);
    if (key.kind == KeyKind::Up || is_char(key, 'k')) {
        move_highlight(app, menu, menu.highlight - 1);
    } else if (key.kind == KeyKind::Down || is_char(key, 'j')) {
        move_highlight(app, menu, menu.highlight + 1);
    } else if (key.kind == KeyKind::Home || is_char(key, 'g')) {
        move_highlight(app, menu, 0);
    } else if (key.kind == KeyKind::End || is_char(key, 'G')) {
        move_highlight(app, menu, static_cast<int>(menu.entries.size()) - 1);
    } else if (key.kind == KeyKind::Enter || is_char(key, ' ')) {
        take(app);
    } else if (key.kind == KeyKind::Esc || is_char(key, 'q') || is_ctrl(key, 'c')) {
        close_menu(app);
    } else if (code_blocks && key.kind == KeyKind::Char && key.ch >= '1' && key.ch <= '9') {
        const int wanted = static_cast<int>(key.ch - '1');
        if (wanted < static_cast<int>(menu.entries.size())) menu.highlight = wanted;
    } else if (code_blocks && is_code_block_action(key)) {
        code_block_key(app, menu.highlight, key);
    }
}

void menu_click(App& app, int entry) {
    MenuOverlay& menu = *app.overlay.as<MenuOverlay>();
    if (entry < 0 || entry >= static_cast<int>(menu.entries.size())) return;
    move_highlight(app, menu, entry);
    take(app);
}

void menu_wheel(App& app, bool up) {
    MenuOverlay& menu = *app.overlay.as<MenuOverlay>();
    move_highlight(app, menu, menu.highlight + (up ? -1 : 1));
}

bool scroll_text(int& offset, const KeyEvent& key) {
    if (key.kind == KeyKind::Up || is_char(key, 'k')) {
        offset = std::max(0, offset - 1);
    } else if (key.kind == KeyKind::Down || is_char(key, 'j')) {
        offset += 1;
    } else if (key.kind == KeyKind::PageUp) {
        offset = std::max(0, offset - 10);
    } else if (key.kind == KeyKind::PageDown || is_char(key, ' ')) {
        offset += 10;
    } else if (key.kind == KeyKind::Home || is_char(key, 'g')) {
        offset = 0;
    } else if (key.kind == KeyKind::End || is_char(key, 'G')) {
        offset = 1 << 30;
    } else {
        return false;
    }
    return true;
}

void text_view_key(App& app, const KeyEvent& key) {
    TextViewOverlay& view = *app.overlay.as<TextViewOverlay>();
    if (key.kind == KeyKind::Esc || key.kind == KeyKind::Enter || is_char(key, 'q') || is_ctrl(key, 'c')) {
        app.overlay.close();
    } else if (!scroll_text(view.scroll, key) && view.code_block && is_code_block_action(key)) {
        code_block_key(app, *view.code_block, key);
    }
}

HelpContext help_context_of_overlay(const Overlay& overlay) {
    return std::visit(
        overloaded{
            // Help is not opened over nothing, nor over itself; the text view's help is the plainest.
            [](std::monostate) { return HelpContext{HelpLayer::TextView}; },
            [](const HelpOverlay& help) { return help.context; },
            [](const ConfirmOverlay&) { return HelpContext{HelpLayer::Confirmation}; },
            [](const TextViewOverlay& view) {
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
