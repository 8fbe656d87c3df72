// The sort form and the search and filter prompts of the table pages.
#include "app/forms/app_forms.h"
#include "app/forms/form_overlay.h"
#include "app/forms/form_saving.h"
#include "app/pages/tables/page_tables.h"
#include "table/table_prompts.h"
#include "ui/glyphs.h"

namespace kelvo {
namespace {

// Shared by the search and filter prompts: one field under kQueryFieldKey, filled with the
// prompt's current text.
Form query_form(const QueryPrompt& prompt) {
    Form form;
    form.title = prompt.title;
    form.width = kQueryPromptWidth;
    form.fields.push_back(FormField::text(kQueryFieldKey, prompt.label, prompt.help, prompt.text));
    form.focus_on(0);
    return form;
}

}  // namespace

void open_sort_form(App& app) {
    // Sort, search and filter open only on a table page.
    if (!is_table_page(app.pages.shown)) return;
    // The starting column and direction come from the page's current columns and table state.
    const SortFormStart start =
        sort_form_start(page_table(app, app.pages.shown).columns, page_table_state(app, app.pages.shown));
    Form form;
    form.title = kSortFormTitle;
    form.width = kSortFormWidth;
    form.fields.push_back(
        FormField::choice(kSortColumnKey, kSortColumnLabel, kSortColumnHelp, start.headings, start.column_choice));
    form.fields.push_back(FormField::choice(kSortDirectionKey, kSortDirectionLabel, kSortDirectionHelp,
                                            {kAscendingLabel, kDescendingLabel}, start.direction_choice));
    form.focus_on(0);
    // The page is kept in the data so the save acts on the page the form was opened from.
    open_form(app, std::move(form), SortFormData{app.pages.shown});
}

void open_search_prompt(App& app) {
    if (!is_table_page(app.pages.shown)) return;
    const QueryPrompt prompt = search_prompt(page_table_state(app, app.pages.shown), page_full_name(app.pages.shown));
    open_form(app, query_form(prompt), SearchPromptData{app.pages.shown});
}

void open_filter_prompt(App& app) {
    if (!is_table_page(app.pages.shown)) return;
    Result<QueryPrompt> prompt =
        filter_prompt(page_table(app, app.pages.shown).columns, page_table_state(app, app.pages.shown));
    // filter_prompt may refuse, giving text that is shown as a notice, and then no form opens.
    if (!prompt) {
        set_status(app, prompt.error(), StatusKind::Notice);
        return;
    }
    open_form(app, query_form(*prompt), FilterPromptData{app.pages.shown});
}

FormOutcome save_sort_form(App& app, const FormOverlay& overlay, const SortFormData& sort) {
    const Form& form = overlay.form;
    // Columns are read again at save time for the page held in the data.
    const std::vector<TableColumn> columns = page_table(app, sort.page).columns;
    const FormField* column = form.field(kSortColumnKey);
    // With no column field or no choices, nothing is applied and the form still closes.
    if (column == nullptr || column->choices.empty()) return std::nullopt;
    // The heading text, not its index, is passed on to apply_sort_form.
    const std::string& heading = column->choices[static_cast<std::size_t>(column->chosen)];
    // Choice 1 is Descending and any other is Ascending, in the order the two labels were offered.
    const SortDirection direction =
        form.chosen(kSortDirectionKey) == 1 ? SortDirection::Descending : SortDirection::Ascending;
    // A notice from apply_sort_form is shown, yet the form closes; the glyph set follows whether
    // the terminal supports Unicode.
    if (std::optional<std::string> notice = apply_sort_form(page_table_state(app, sort.page), columns, heading,
                                                            direction, GlyphSet::choose(app.run.caps.unicode))) {
        set_status(app, *notice, StatusKind::Notice);
    }
    return std::nullopt;
}

FormOutcome save_search_prompt(App& app, const FormOverlay& overlay, const SearchPromptData& search) {
    // Search and filter never refuse, and the text is passed on without trimming.
    apply_search(page_table_state(app, search.page), overlay.form.text(kQueryFieldKey));
    return std::nullopt;
}

FormOutcome save_filter_prompt(App& app, const FormOverlay& overlay, const FilterPromptData& filter) {
    apply_filter(page_table_state(app, filter.page), overlay.form.text(kQueryFieldKey));
    return std::nullopt;
}

}  // namespace kelvo
