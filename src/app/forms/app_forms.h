// Opening the application's forms. Each opens over the current page as the form overlay; what
// saving one does is in the file of that form.
#pragma once

#include <string>
#include <string_view>

#include "app/app.h"

namespace kelvo {

// Add (server none), edit or clone a server.
void open_server_form(App& app, ServerFormMode mode, const Server* server);

// Add (server none) or edit a tool server.
void open_tool_server_form(App& app, const ToolServer* server);
// The chat details form of the current chat, with the focus on the field with that key:
// "title", "server", "model" or "prompt".
void open_chat_details_form(App& app, std::string_view focus_key);

// A new chat with its server and model chosen first.
void open_new_chat_form(App& app);

// A copy of a saved chat; a chat that cannot be read opens no form.
void open_clone_chat_form(App& app, const std::string& chat_id);

// A model name typed by hand for the current chat, on that server.
void open_model_name_form(App& app, const Server& server);

// The export form for the current chat, and the form for exporting every saved chat.
void open_export_form(App& app);
void open_export_all_form(App& app);

// A server's model list arrived: an open form choosing a model on it offers the new names.
void offer_listed_models(App& app, const std::string& server_id);

// Saving the chat's code block (counted from 0) to a file.
void open_save_code_form(App& app, int block);

// The sort form, the search prompt and the filter prompt of the table page shown.
void open_sort_form(App& app);
void open_search_prompt(App& app);
void open_filter_prompt(App& app);

// The form of a Settings row changed by typing (Temperature to Time limit, Default instructions).
void open_settings_form(App& app, int row);

}  // namespace kelvo
