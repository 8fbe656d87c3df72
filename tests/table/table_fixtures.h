// Tables shaped like the program's pages, and key sequences written as short names.
#pragma once

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "keys/key_event.h"
#include "table/table.h"

namespace kelvo::testing {

// Six columns in the order session_row fills the cells; the tests expect column 0 (#) to refuse
// sorting and column 4 (Msgs) to hold numbers.
inline std::vector<TableColumn> sessions_columns() {
    return {
        {"#", "", 2, 2, 1, false, false, false},
        {"Title", "", 12, 40, 1, false, true, true},
        {"Server", "", 8, 16, 2, false, false, true},
        {"Model", "", 8, 24, 3, false, false, true},
        {"Msgs", "", 4, 5, 0, true, false, true},
        {"Updated", "Upd.", 16, 16, 0, false, false, true},
    };
}

// Column 0 has an empty heading, and the filter tests use it as the column that cannot be
// filtered.
inline std::vector<TableColumn> servers_columns() {
    return {
        {"", "", 1, 1, 1, false, false, false},
        {"Name", "", 10, 24, 1, false, true, true},
        {"API", "", 6, 6, 0, false, false, true},
        {"Address", "", 12, 34, 3, false, false, true},
        {"Default model", "Model", 10, 26, 2, false, false, true},
        {"State", "", 10, 18, 1, false, false, true},
    };
}

// Input for session_row: id becomes the row key and the other fields become the cells, in column
// order.
struct ChatRow {
    std::string id;
    std::string tab;
    std::string title;
    std::string server;
    std::string model;
    int messages = 0;
    std::string updated;
};

// sort_keys gets one empty slot per cell, and only the Msgs slot (index 4) is set, to the count as
// a number. The other columns then sort by their lower-cased text, while Msgs puts 2 before 10
// instead of comparing them as text.
inline TableRow session_row(const ChatRow& chat) {
    TableRow row;
    row.key = chat.id;
    row.cells = {chat.tab, chat.title, chat.server, chat.model, std::to_string(chat.messages), chat.updated};
    row.sort_keys.resize(row.cells.size());
    row.sort_keys[4] = SortKey(static_cast<double>(chat.messages));
    return row;
}

inline Table sessions_table(const std::vector<ChatRow>& chats) {
    Table table{sessions_columns(), {}};
    for (const ChatRow& chat : chats) table.rows.push_back(session_row(chat));
    return table;
}

// Five chats in the row builder's order (newest first).
inline Table five_chats() {
    // Titles mix upper and lower case, c2 and c4 tie at 2 messages, and the servers split into
    // local and cloud, so the tests can check case folding, numeric order and stable ties.
    return sessions_table({
        {"c1", "1", "Banana bread", "local", "llama3", 10, "2024-05-05 10:00"},
        {"c2", "", "apple pie", "cloud", "gpt-4o", 2, "2024-05-04 09:00"},
        {"c3", "2", "Cherry jam", "local", "mistral", 7, "2024-05-03 08:00"},
        {"c4", "", "apple crumble", "local", "llama3", 2, "2024-05-02 07:00"},
        {"c5", "", "Date loaf", "cloud", "gpt-4o", 31, "2024-05-01 06:00"},
    });
}

// "j j A-3 Esc": single characters, named keys, A-x for Alt, WordLeft and WordRight.
inline KeyEvent key_from_name(std::string_view name) {
    struct Named {
        std::string_view name;
        KeyKind kind;
    };
    static const Named kNamed[] = {
        {"Up", KeyKind::Up},           {"Down", KeyKind::Down},         {"PgUp", KeyKind::PageUp},
        {"PgDn", KeyKind::PageDown},   {"Home", KeyKind::Home},         {"End", KeyKind::End},
        {"Esc", KeyKind::Esc},         {"Enter", KeyKind::Enter},       {"Left", KeyKind::Left},
        {"Right", KeyKind::Right},     {"WordLeft", KeyKind::WordLeft}, {"WordRight", KeyKind::WordRight},
    };
    // Named keys are matched first, so Esc becomes a named key rather than the character E.
    for (const Named& n : kNamed)
        if (n.name == name) return KeyEvent::named(n.kind);
    // Only a three-character name that starts with A- becomes an Alt key, taking the single byte
    // after the dash; A-10 falls through and becomes the character A.
    if (name.size() == 3 && name.substr(0, 2) == "A-") return KeyEvent::alt(static_cast<char32_t>(name[2]));
    return KeyEvent::character(static_cast<char32_t>(name[0]));
}

// Splits at white space, so repeated blanks add no keys and an empty or all-blank string yields
// none; every name passed on is non-empty.
inline std::vector<KeyEvent> keys_from(std::string_view names) {
    std::vector<KeyEvent> keys;
    std::istringstream in{std::string(names)};
    std::string name;
    while (in >> name) keys.push_back(key_from_name(name));
    return keys;
}

}  // namespace kelvo::testing
