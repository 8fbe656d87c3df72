/*
 * Each function replaces form.popup with a new list built from a field's choices or suggestions
 * through matching_entries, so whatever list was open before is dropped.
 */
#include "form/form_popup.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace kelvo {

void open_choice_list(Form& form, const FormField& field, std::string narrowing) {
    FormPopup popup;
    popup.kind = PopupKind::Choices;
    popup.matches = matching_entries(field.choices, narrowing);
    if (narrowing.empty()) {
        // Without narrowing, the highlight is where field.chosen lies among the matches; when it
        // is absent, FormPopup's default highlight stays.
        const auto at = std::find(popup.matches.begin(), popup.matches.end(), field.chosen);
        if (at != popup.matches.end()) popup.highlight = static_cast<int>(at - popup.matches.begin());
    } else if (!popup.matches.empty()) {
        popup.highlight = 0;
    }
    popup.narrowing = std::move(narrowing);
    form.popup = std::move(popup);
}

void open_all_suggestions(Form& form, const FormField& field) {
    // Reset first, so an earlier list closes even when there are no suggestions.
    form.popup = FormPopup{};
    if (field.suggestions.empty()) return;
    form.popup.kind = PopupKind::Suggestions;
    form.popup.matches = matching_entries(field.suggestions, "");
}

void open_matching_suggestions(Form& form, const FormField& field) {
    form.popup = FormPopup{};
    // Empty text closes the list instead of showing every suggestion.
    if (field.editor.empty()) return;
    std::vector<int> matches = matching_entries(field.suggestions, field.editor.text());
    if (matches.empty()) return;
    form.popup.kind = PopupKind::Suggestions;
    form.popup.matches = std::move(matches);
}

}  // namespace kelvo
