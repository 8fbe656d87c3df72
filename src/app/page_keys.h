// The key tables of the pages, of the message box and of every page, and running them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/app.h"
#include "keys/key_event.h"
#include "keys/key_table.h"

namespace kelvo {

// A key on a page, and a key on a table page, which also gets the key of the highlighted row.
using PageAction = void (*)(App& app, const KeyEvent& key);
using RowAction = void (*)(App& app, const KeyEvent& key, const std::optional<std::string>& row);
using PageKeyRow = KeyRow<PageAction>;
using TableKeyRow = KeyRow<RowAction>;

// Each page's table, defined beside the page's own actions.
const std::vector<PageKeyRow>& chat_page_keys();
const std::vector<PageKeyRow>& writing_keys();  // while the message box has the keys
const std::vector<TableKeyRow>& sessions_page_keys();
const std::vector<TableKeyRow>& servers_page_keys();
const std::vector<TableKeyRow>& models_page_keys();
const std::vector<PageKeyRow>& summary_page_keys();
const std::vector<PageKeyRow>& checks_page_keys();
const std::vector<TableKeyRow>& tools_page_keys();
const std::vector<PageKeyRow>& settings_page_keys();
const std::vector<PageKeyRow>& every_page_keys();  // the keys that work on every page

// What the hint row and the help read of the tables; a page's own is its shape's (page_list.h).
const KeyList& writing_key_list();
const KeyList& every_page_key_list();

// Runs the action of the row that binds the key; false when no row does.
bool run_key(const std::vector<PageKeyRow>& rows, App& app, const KeyEvent& key);

void handle_page_key(App& app, const KeyEvent& key);

// The wheel over the page: three rows or lines; negative is up (older text, earlier rows).
void wheel_page(App& app, int steps);

}  // namespace kelvo
