#include "app/exchange/import_actions.h"

#include "app/not_yet.h"

namespace kelvo {

void import_file(App& app, const std::string&) { say_not_available_yet(app, "Importing chats"); }

void choose_load_entry(App& app, const std::string&, int) { say_not_available_yet(app, "Importing chats"); }

}  // namespace kelvo
