// The keys of a page or of a box over it, written once. Each row of a table says which keys do one
// thing, what they do, how the help lists them and where the hint row shows them; the key
// handler, the hints and the help section are all read from the one table, so the three cannot
// drift apart.
#pragma once

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "keys/key_event.h"

namespace kelvo {

// The bottom row has two groups: the page's hints from the left, the ones that hold everywhere
// (look, sidebar, help, quit) at the right.
enum class HintGroup { Page, Global };

// Where a row shows in the hint row (a dialog's hint line alike); hints are shown in the order
// of `place`.
struct HintSpot {
    int place = 0;           // 0: not in the hint row
    std::string_view key;    // as shown: "Enter", "j/k", "{}"
    std::string_view label;  // "send"
    std::optional<KeyEvent> press = std::nullopt;  // what a click delivers; none: the row's first key
    HintGroup group = HintGroup::Page;
};

template <class Action>
struct KeyRow {
    // The keys that do it. A row without keys (or without an action) documents keys that are
    // handled elsewhere: before the page's own (those of every page, a table's, the chat switch),
    // or after the table (a form's field, the letters typed into the file browser's filter).
    std::vector<KeyEvent> keys;
    Action action = nullptr;
    std::string_view help_keys = {};  // as the help lists them: "Enter  i"; empty: not in the help
    std::string_view help = {};
    HintSpot hint = {};
};

// One line of a help section.
struct KeyHelp {
    std::string_view key;
    std::string_view description;
};

// One hint as the hint row shows it.
struct KeyHint {
    std::string_view key;
    std::string_view label;
    KeyEvent press;
};

// What the drawing reads of a table: its help lines, and its hints in order, by group.
struct KeyList {
    std::vector<KeyHelp> help;
    std::vector<KeyHint> hints;
    std::vector<KeyHint> global_hints;
};

// Short names for writing the tables.
namespace bind {
inline KeyEvent ch(char32_t c) { return KeyEvent::character(c); }
inline KeyEvent named(KeyKind kind) { return KeyEvent::named(kind); }
inline KeyEvent ctrl(char letter) { return KeyEvent::ctrl(letter); }
inline KeyEvent alt(char32_t c) { return KeyEvent::alt(c); }
inline KeyEvent fn(int number) { return KeyEvent::function(number); }
}  // namespace bind

// Whether the key pressed is the one bound; the payload of a paste or a click is not compared.
inline bool presses(const KeyEvent& pressed, const KeyEvent& bound) {
    return pressed.kind == bound.kind && pressed.ch == bound.ch && pressed.number == bound.number;
}

// The first row that binds the key, or none.
template <class Action>
const KeyRow<Action>* row_for(const std::vector<KeyRow<Action>>& rows, const KeyEvent& key) {
    for (const KeyRow<Action>& row : rows) {
        if (row.action == nullptr) continue;
        for (const KeyEvent& bound : row.keys) {
            if (presses(key, bound)) return &row;
        }
    }
    return nullptr;
}

template <class Action>
KeyList key_list(const std::vector<KeyRow<Action>>& rows) {
    KeyList list;
    std::vector<std::pair<int, KeyHint>> page;
    std::vector<std::pair<int, KeyHint>> global;
    for (const KeyRow<Action>& row : rows) {
        if (!row.help_keys.empty()) list.help.push_back({row.help_keys, row.help});
        if (row.hint.place == 0) continue;
        const KeyEvent press = row.hint.press ? *row.hint.press : row.keys.front();
        auto& group = row.hint.group == HintGroup::Page ? page : global;
        group.push_back({row.hint.place, KeyHint{row.hint.key, row.hint.label, press}});
    }
    const auto by_place = [](const auto& a, const auto& b) { return a.first < b.first; };
    std::stable_sort(page.begin(), page.end(), by_place);
    std::stable_sort(global.begin(), global.end(), by_place);
    for (auto& [place, hint] : page) list.hints.push_back(std::move(hint));
    for (auto& [place, hint] : global) list.global_hints.push_back(std::move(hint));
    return list;
}

// The list of a table that a function returns, made once: key_list_of<chat_page_keys>.
template <auto Rows>
const KeyList& key_list_of() {
    static const KeyList list = key_list(Rows());
    return list;
}

}  // namespace kelvo
