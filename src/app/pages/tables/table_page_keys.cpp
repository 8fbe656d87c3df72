/*
 * Handles input on the table pages, keyed by app.pages.shown. Each event rebuilds the page's
 * table, and the table's own key handling goes first. Keys it leaves are looked up in the page's
 * key-binding list and run with the highlighted row's key. Row clicks that activate a row are
 * replayed as Enter through the same bindings.
 */
#include "app/pages/tables/table_page_keys.h"

#include "app/forms/app_forms.h"
#include "app/page_keys.h"
#include "app/pages/tables/page_tables.h"
#include "app/saving.h"
#include "table/table_keys.h"
#include "table/visible_order.h"

namespace kelvo {
namespace {

const std::vector<TableKeyRow>* page_rows(Page page) {
    switch (page) {
        case Page::Sessions: return &sessions_page_keys();
        case Page::Servers: return &servers_page_keys();
        case Page::Models: return &models_page_keys();
        case Page::Tools: return &tools_page_keys();
        // A null list makes page_key ignore the key on pages without bindings.
        default: return nullptr;
    }
}

// What the page does with a key the table did not use; `row` is the highlighted row's key.
void page_key(App& app, const KeyEvent& key, const std::optional<std::string>& row) {
    const std::vector<TableKeyRow>* rows = page_rows(app.pages.shown);
    if (rows == nullptr) return;
    // A key without a binding on this page is ignored.
    if (const TableKeyRow* bound = row_for(*rows, key)) bound->action(app, key, row);
}

}  // namespace

void table_page_key(App& app, const KeyEvent& key) {
    if (!is_table_page(app.pages.shown)) return;
    const Table table = page_table(app, app.pages.shown);
    TableState& state = page_table_state(app, app.pages.shown);
    // The table is a fresh copy built from App; only the state is kept between keys.
    const TableKeyResult result = table_key(table, state, key);
    if (result.used) {
        // A notice goes to the status line before any request runs.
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
    if (!is_table_page(app.pages.shown)) return;
    const std::vector<TableColumn> columns = page_table(app, app.pages.shown).columns;
    // click_heading returns a reason only when the column cannot sort, and that reason is shown as
    // a notice.
    if (std::optional<std::string> refusal = click_heading(page_table_state(app, app.pages.shown), columns, column)) {
        set_status(app, *refusal, StatusKind::Notice);
    }
}

void table_page_click_row(App& app, int position) {
    if (!is_table_page(app.pages.shown)) return;
    const Table table = page_table(app, app.pages.shown);
    TableState& state = page_table_state(app, app.pages.shown);
    if (click_row(table, state, position) == RowClick::Activated) {
        // highlighted_key is read after click_row, so it names the row just activated.
        page_key(app, KeyEvent::named(KeyKind::Enter), highlighted_key(table, state));
    }
}

void table_page_wheel(App& app, int rows) {
    if (!is_table_page(app.pages.shown)) return;
    wheel_table(page_table(app, app.pages.shown), page_table_state(app, app.pages.shown), rows);
}

}  // namespace kelvo
