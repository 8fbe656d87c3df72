// Starting tool servers when they are first needed, taking in what their starts report, and the
// replies that wait for them.
#pragma once

#include "app/app.h"
#include "jobs/job_event.h"
#include "store/tool_server.h"

namespace kelvo {

const ToolServer* find_tool_server(const std::vector<ToolServer>& servers, std::string_view id);

// Starts the enabled servers not started yet; true while any enabled server is starting.
bool start_needed_tool_servers(App& app);

// Starts the server again (R on the Tools page), or for the first time.
void restart_tool_server(App& app, const ToolServer& server);

// Ends the server (disabled, deleted or changed); it counts as not started.
void stop_tool_server(App& app, const std::string& id);

void apply_tool_server_started(App& app, const ToolServerStarted& started);
void apply_tool_server_ended(App& app, const ToolServerEnded& ended);

// Opens the last lines a server wrote to its error output.
void show_tool_server_errors(App& app, const std::string& server_name, const std::vector<std::string>& lines);

// Sends the replies held for starting servers once none is starting, with the tools then ready.
void release_held_replies(App& app);

}  // namespace kelvo
