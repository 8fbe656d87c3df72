// The key tables the handlers, the hint rows and the help are made from.
#include <gtest/gtest.h>

#include <functional>

#include "app/browser/file_browser.h"
#include "app/overlays/confirm.h"
#include "app/find/chat_find.h"
#include "app/overlays/menus.h"
#include "app/page_keys.h"
#include "form/form.h"
#include "screens/dialogs.h"
#include "screens/file_browser.h"
#include "table/table_keys.h"

namespace kelvo {
namespace {

template <class Action>
void expect_sound(const std::vector<KeyRow<Action>>& rows, const std::string& name) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const KeyRow<Action>& row = rows[i];
        // A key bound twice would reach only the first row: the second would be dead, and its
        // help line would lie.
        for (std::size_t j = i + 1; j < rows.size(); ++j) {
            if (rows[j].action == nullptr) continue;
            for (const KeyEvent& key : row.keys) {
                for (const KeyEvent& other : rows[j].keys) {
                    EXPECT_FALSE(row.action != nullptr && presses(key, other))
                        << name << ": " << key_name(key) << " is bound in rows " << i << " and " << j;
                }
            }
        }
        // A click on a hint presses a key this row handles (or, for a row that only documents,
        // the key it names).
        if (row.hint.place == 0) continue;
        const KeyEvent press = row.hint.press ? *row.hint.press : row.keys.front();
        if (row.action != nullptr) {
            EXPECT_NE(row_for(rows, press), nullptr) << name << ": the hint " << row.hint.key << " presses nothing";
            EXPECT_EQ(row_for(rows, press), &row) << name << ": the hint " << row.hint.key << " presses another row";
        } else {
            EXPECT_TRUE(row.hint.press.has_value()) << name << ": the hint " << row.hint.key << " names no key";
        }
    }
}

TEST(PageKeys, NoKeyIsBoundTwiceAndEveryHintPressesItsOwnRow) {
    expect_sound(every_page_keys(), "every page");
    expect_sound(chat_page_keys(), "chat");
    expect_sound(writing_keys(), "message box");
    expect_sound(sessions_page_keys(), "sessions");
    expect_sound(servers_page_keys(), "servers");
    expect_sound(models_page_keys(), "models");
    expect_sound(summary_page_keys(), "summary");
    expect_sound(checks_page_keys(), "checks");
    expect_sound(settings_page_keys(), "settings");
}

TEST(OverlayKeys, NoKeyIsBoundTwiceAndEveryHintPressesItsOwnRow) {
    expect_sound(confirm_keys(), "question");
    expect_sound(text_view_keys(), "text view");
    expect_sound(code_view_keys(), "code view");
    expect_sound(menu_keys(), "menu");
    expect_sound(code_block_menu_keys(), "code-block menu");
    expect_sound(find_results_keys(), "find results");
    expect_sound(browser_keys(), "file browser");
    expect_sound(form_keys(), "form");
    expect_sound(every_table_keys(), "table");
}

// Where a rule shapes a dialog's hint line (the code blocks' first hint, the browser's modes), a
// click on each hint still presses a key that the table its handler runs binds, and no two hints
// press the same key.
TEST(OverlayKeys, EveryDialogHintPressesAKeyItsHandlerBinds) {
    MenuOverlay setting_menu;
    setting_menu.action = SettingMenu{};
    MenuOverlay code_menu;
    code_menu.action = CodeBlockMenu{};
    TextViewOverlay code_view;
    code_view.code_block = 0;
    struct Case {
        std::string name;
        std::vector<Hint> hints;
        std::function<bool(const KeyEvent&)> binds;
    };
    const auto bound_by = [](const auto& rows) {
        return [&rows](const KeyEvent& key) { return row_for(rows, key) != nullptr; };
    };
    const std::vector<Case> cases = {
        {"menu", menu_hints(setting_menu), bound_by(menu_keys())},
        {"code-block menu", menu_hints(code_menu), bound_by(code_block_menu_keys())},
        {"text view", text_view_hints(TextViewOverlay{}), bound_by(text_view_keys())},
        {"code view", text_view_hints(code_view), bound_by(code_view_keys())},
        {"attaching", browser_hints(BrowseMode::Attach), bound_by(browser_keys())},
        {"importing", browser_hints(BrowseMode::Import), bound_by(browser_keys())},
        {"choosing a folder", browser_hints(BrowseMode::ChooseFolder), bound_by(browser_keys())},
    };
    for (const Case& c : cases) {
        EXPECT_GE(c.hints.size(), 3u) << c.name;
        for (std::size_t i = 0; i < c.hints.size(); ++i) {
            const Hint& hint = c.hints[i];
            EXPECT_TRUE(c.binds(hint.press)) << c.name << ": the hint " << hint.key << " presses nothing";
            for (std::size_t j = i + 1; j < c.hints.size(); ++j) {
                EXPECT_FALSE(presses(hint.press, c.hints[j].press))
                    << c.name << ": " << hint.key << " and " << c.hints[j].key << " press the same key";
            }
        }
    }
}

TEST(PageKeys, HintsComeInTheirPlacesAndTheGlobalOnesApart) {
    const KeyList& writing = writing_key_list();
    std::vector<std::string> page;
    for (const KeyHint& hint : writing.hints) page.push_back(std::string(hint.key) + " " + std::string(hint.label));
    EXPECT_EQ(page, (std::vector<std::string>{"Enter send", "Ctrl-J new line", "Ctrl-F attach", "Esc leave"}));
    ASSERT_EQ(writing.global_hints.size(), 2u);
    EXPECT_EQ(writing.global_hints[0].key, "F1");
    EXPECT_EQ(writing.global_hints[1].key, "Ctrl-C");
    // Rows without help lines (Ctrl-L, Tab, F1 in the box) are not in the help.
    for (const KeyHelp& line : writing.help) EXPECT_FALSE(line.key.empty());
    EXPECT_EQ(writing.help.size(), 12u);
}

}  // namespace
}  // namespace kelvo
