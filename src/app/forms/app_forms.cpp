/*
 * Opens no form for chat details or for either export: each of the three calls only passes a
 * feature name to say_not_available_yet.
 */
#include "app/forms/app_forms.h"

#include "app/not_yet.h"

namespace kelvo {

void open_chat_details_form(App& app, std::string_view) { say_not_available_yet(app, "Editing chat details"); }

void open_export_form(App& app) { say_not_available_yet(app, "Exporting chats"); }

void open_export_all_form(App& app) { say_not_available_yet(app, "Exporting chats"); }

}  // namespace kelvo
