/*
 * Runs key tables and sends page keys and wheel steps to the shown page through its shape from
 * page_list.h.
 */
#include "app/page_keys.h"

#include "app/pages/page_list.h"

namespace kelvo {

// Returns false when row_for finds no row, so a caller can try another table.
bool run_key(const std::vector<PageKeyRow>& rows, App& app, const KeyEvent& key) {
    const PageKeyRow* row = row_for(rows, key);
    if (row == nullptr) return false;
    row->action(app, key);
    return true;
}

const KeyList& writing_key_list() { return key_list_of<writing_keys>(); }

const KeyList& every_page_key_list() { return key_list_of<every_page_keys>(); }

// The handler used depends on app.pages.shown at the time of the key.
void handle_page_key(App& app, const KeyEvent& key) { page_shape(app.pages.shown).key(app, key); }

void wheel_page(App& app, int steps) { page_shape(app.pages.shown).wheel(app, steps); }

}  // namespace kelvo
