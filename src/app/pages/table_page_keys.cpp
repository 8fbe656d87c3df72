/*
 * Routes keys, clicks and wheel turns on table pages. The page's table is rebuilt from App for
 * each event, and the table gets the first turn at a key. Only a key the table leaves unused
 * reaches the page's own handler, together with the highlighted row's key. Each entry point
 * returns at once unless the current page is a table page.
 */
#include "app/pages/table_page_keys.h"

#include "app/forms/app_forms.h"
#include "app/pages/page_tables.h"
#include "app/saving.h"
#include "table/table_keys.h"
#include "table/visible_order.h"

namespace kelvo {
namespace {

// Pages other than these three ignore the key.
void page_key(App& app, const KeyEvent& key, const std::optional<std::string>& row) {
    switch (app.page) {
        case Page::Sessions: sessions_page_key(app, key, row); return;
        case Page::Servers: servers_page_key(app, key, row); return;
        case Page::Models: models_page_key(app, key, row); return;
        default: return;
    }
}

}  // namespace

void table_page_key(App& app, const KeyEvent& key) {
    if (!is_table_page(app.page)) return;
    const Table table = page_table(app, app.page);
    TableState& state = page_table_state(app, app.page);
    const TableKeyResult result = table_key(table, state, key);
    // A used key may also carry a notice for the status line and a request the page must carry
    // out, such as opening the sort form.
    if (result.used) {
        if (result.notice) set_status(app, *result.notice, StatusKind::Notice);
        switch (result.request) {
            case TableRequest::None: break;
            case TableRequest::OpenSortForm: open_sort_form(app); break;
            case TableRequest::OpenSearchPrompt: open_search_prompt(app); break;
            case TableRequest::OpenFilterPrompt: open_filter_prompt(app); break;
            case TableRequest::SaveEverything: save_everything(app); break;
        }
        return;
    }
    page_key(app, key, highlighted_key(table, state));
}

void table_page_click_heading(App& app, int column) {
    if (!is_table_page(app.page)) return;
    const std::vector<TableColumn> columns = page_table(app, app.page).columns;
    if (std::optional<std::string> refusal = click_heading(page_table_state(app, app.page), columns, column)) {
        set_status(app, *refusal, StatusKind::Notice);
    }
}

void table_page_click_row(App& app, int position) {
    if (!is_table_page(app.page)) return;
    const Table table = page_table(app, app.page);
    TableState& state = page_table_state(app, app.page);
    if (click_row(table, state, position) == RowClick::Activated) {
        // An activating click is passed on as an Enter key on the highlighted row, so it goes
        // through the same handling as Enter.
        page_key(app, KeyEvent::named(KeyKind::Enter), highlighted_key(table, state));
    }
}

void table_page_wheel(App& app, int rows) {
    if (!is_table_page(app.page)) return;
    wheel_table(page_table(app, app.page), page_table_state(app, app.page), rows);
}

}  // namespace kelvo
