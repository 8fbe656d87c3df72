// Deleting a saved chat and deleting a server: the questions asked first and what yes does.
#pragma once

#include <string>

#include "app/app.h"

namespace kelvo {

// Opens the confirm dialog for deleting the saved chat with that title.
void ask_delete_chat(App& app, const std::string& id, const std::string& title);

// Yes to "Delete chat": closes the chat's tab (stopping its reply), removes its file (in a live
// run; otherwise it is hidden for the rest of the run), forgets it as the last chat and lists
// the saved chats again.
void delete_chat(App& app, const std::string& id);

// Refuses to delete the only server; otherwise opens the confirm dialog for deleting it.
void ask_delete_server(App& app, const Server& server);

// Yes to "Delete server": removes every server with that id; the first remaining one becomes
// active when it was; its model list is forgotten and the data file saved. Chats naming it keep
// the id and use the active server from then on.
void delete_server(App& app, const std::string& id);
// d on the Tools page asks; yes deletes the tool server and ends it.
void ask_delete_tool_server(App& app, const ToolServer& server);
void delete_tool_server(App& app, const std::string& id);

}  // namespace kelvo
