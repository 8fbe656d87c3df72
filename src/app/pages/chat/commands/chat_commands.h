// The commands that change the current chat's details: its server, model, instructions and
// title. Without an argument each opens the chat details form on its field.
#pragma once

#include <string_view>
#include <vector>

#include "app/app.h"

namespace kelvo {

// /server: by place in the list (1 is the first) or by part of the name.
void server_command(App& app, std::string_view argument);

// The server /server means: a number from 1 to the number of servers picks by place; anything
// else (a number out of range too) is looked for in the names, ignoring case. None when nothing
// matches.
const Server* server_for_command(const std::vector<Server>& servers, std::string_view argument);

// /model: the name as typed, not checked against the server's list.
void model_command(App& app, std::string_view argument);

// /system: the chat's own instructions; "-" alone removes them.
void system_command(App& app, std::string_view argument);

// /rename: the first 120 characters become the title.
void rename_command(App& app, std::string_view argument);

}  // namespace kelvo
