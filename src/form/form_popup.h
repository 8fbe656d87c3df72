// Opening the list under the focused field: the choice list of a choice field and the suggestion
// list of a text field with suggestions. Shared by the keys and the mouse.
#pragma once

#include <string>

#include "form/form.h"

namespace kelvo {

// The choice list narrowed by the text: without one the chosen label is highlighted, with one
// the first match (none when nothing matches).
void open_choice_list(Form& form, const FormField& field, std::string narrowing);

// Every suggestion, none highlighted; the list stays closed when there are none.
void open_all_suggestions(Form& form, const FormField& field);

// The suggestions matching the field's text, none highlighted; the list closes instead when the
// text is empty or nothing matches.
void open_matching_suggestions(Form& form, const FormField& field);

}  // namespace kelvo
