// What each form does when it is saved or a choice in it changes; used by the form overlay's
// key handling. A save either applies the form or names the field it refuses.
#pragma once

#include <optional>
#include <string>

#include "app/app.h"

namespace kelvo {

struct FormProblem {
    std::string field;  // the key of the field the message is about
    std::string message;
};
// None when the form was applied.
using FormOutcome = std::optional<FormProblem>;

FormOutcome save_server_form(App& app, const FormOverlay& overlay);
// Ctrl-T: the server as typed is checked, then tested; the form stays open.
FormOutcome test_server_form(App& app, const FormOverlay& overlay);

FormOutcome save_tool_server_form(App& app, const FormOverlay& overlay);
FormOutcome save_chat_details_form(App& app, const FormOverlay& overlay);
FormOutcome save_new_chat_form(App& app, const FormOverlay& overlay);
FormOutcome save_clone_chat_form(App& app, const FormOverlay& overlay);
FormOutcome save_model_name_form(App& app, const FormOverlay& overlay);
FormOutcome save_export_form(App& app, const FormOverlay& overlay);
FormOutcome save_code_form(App& app, const FormOverlay& overlay);
FormOutcome save_sort_form(App& app, const FormOverlay& overlay, const SortFormData& sort);
FormOutcome save_search_prompt(App& app, const FormOverlay& overlay, const SearchPromptData& search);
FormOutcome save_filter_prompt(App& app, const FormOverlay& overlay, const FilterPromptData& filter);
FormOutcome save_settings_form(App& app, const FormOverlay& overlay);
FormOutcome save_find_form(App& app, const FormOverlay& overlay);

// The Server choice of a chat form changed: the model field follows the new server.
void chat_form_server_changed(App& app, Form& form);

// The forms that hold a Folder field (or a file path) answer Ctrl-B.
bool has_folder_field(const Form& form);

}  // namespace kelvo
