// Opening the application's forms. Each opens over the current page as the form overlay; what
// saving one does is in the file of that form.
#pragma once

#include <string>
#include <string_view>

#include "app/app.h"

namespace kelvo {

// The chat details form of the current chat, with the focus on the field with that key:
// "title", "server", "model" or "prompt".
void open_chat_details_form(App& app, std::string_view focus_key);

// The export form for the current chat, and the form for exporting every saved chat.
void open_export_form(App& app);
void open_export_all_form(App& app);

}  // namespace kelvo
