/*
 * Tracks each tool server's start in app.tools.runs, along with the replies held for those starts.
 * restart_tool_server marks a server Starting under a new job number and sends its start.
 * apply_tool_server_started takes only the answer carrying the latest job number and makes the
 * server Ready or Failed, and a Ready server that ends turns Failed. Whenever a start resolves or
 * a server stops, the held replies go out once no enabled server is still Starting.
 */
#include "app/tools/tool_servers.h"

#include <algorithm>

#include "app/tools/tool_catalog.h"
#include "text/clean.h"

namespace kelvo {
namespace {

bool any_starting(const App& app) {
    return std::any_of(app.stored.data.tool_servers.begin(), app.stored.data.tool_servers.end(),
                       [&](const ToolServer& server) {
                           // A disabled server, or one with no run entry, never counts as
                           // starting.
                           const auto run = app.tools.runs.find(server.id);
                           return server.enabled && run != app.tools.runs.end() &&
                                  run->second.phase == ToolServerPhase::Starting;
                       });
}

}  // namespace

std::string tool_server_state_label(const ToolServerRun* run) {
    // A null run reads as not started; a count of 1 gives "ready, 1 tool" and 13 gives "ready, 13
    // tools".
    switch (run ? run->phase : ToolServerPhase::NotStarted) {
        case ToolServerPhase::NotStarted: return "not started";
        case ToolServerPhase::Starting: return "starting";
        case ToolServerPhase::Ready: {
            const std::size_t count = run->tools.size();
            return "ready, " + std::to_string(count) + (count == 1 ? " tool" : " tools");
        }
        case ToolServerPhase::Failed: return "failed: " + run->problem;
    }
    return "";
}

const ToolServer* find_tool_server(const std::vector<ToolServer>& servers, std::string_view id) {
    for (const ToolServer& server : servers) {
        if (server.id == id) return &server;
    }
    return nullptr;
}

void restart_tool_server(App& app, const ToolServer& server) {
    // operator[] adds the entry for a server never started; the new job number makes any answer to
    // an earlier start stale.
    ToolServerRun& run = app.tools.runs[server.id];
    run.phase = ToolServerPhase::Starting;
    run.tools.clear();
    run.problem.clear();
    run.job_number = app.outbox.take_job_number();
    app.outbox.send(ToolServerStartRequest{server, run.job_number});
}

bool start_needed_tool_servers(App& app) {
    for (const ToolServer& server : app.stored.data.tool_servers) {
        if (!server.enabled) continue;
        const auto run = app.tools.runs.find(server.id);
        // Failed servers are not retried here; only restart_tool_server starts them again.
        if (run == app.tools.runs.end() || run->second.phase == ToolServerPhase::NotStarted) {
            restart_tool_server(app, server);
        }
    }
    return any_starting(app);
}

void stop_tool_server(App& app, const std::string& id) {
    const auto run = app.tools.runs.find(id);
    if (run == app.tools.runs.end()) return;
    // With its entry gone the server counts as not started, and a late start answer finds nothing
    // and is dropped. Held replies are released because this may have been the last server
    // starting.
    app.tools.runs.erase(run);
    app.outbox.send(ToolServerStopRequest{id});
    release_held_replies(app);
}

void apply_tool_server_started(App& app, const ToolServerStarted& started) {
    const auto run = app.tools.runs.find(started.server_id);
    // An answer whose job number is not the latest start's is stale and is ignored.
    if (run == app.tools.runs.end() || run->second.job_number != started.job_number) return;
    ToolServerRun& state = run->second;
    if (started.ok) {
        state.phase = ToolServerPhase::Ready;
        state.tools = started.tools;
        // What a server says of its tools reaches the screen: nothing in it may drive the terminal.
        for (ToolInfo& tool : state.tools) {
            tool.title = clean_text(tool.title);
            tool.description = clean_text(tool.description);
        }
        if (app.pages.shown == Page::Tools) {
            const ToolServer* server = find_tool_server(app.stored.data.tool_servers, started.server_id);
            // substr(7) drops the 7 bytes of "ready, ", so 13 tools read "… is ready: 13 tools.".
            // Success is announced only on the Tools page, while a failure always is.
            set_status(app, (server ? server->name : started.server_id) + " is ready: " +
                                tool_server_state_label(&state).substr(7) + ".", StatusKind::Done);
        }
    } else {
        state.phase = ToolServerPhase::Failed;
        state.problem = clean_text(started.message);
        const ToolServer* server = find_tool_server(app.stored.data.tool_servers, started.server_id);
        set_status(app, "The tool server " + (server ? server->name : started.server_id) +
                            " could not start: " + state.problem, StatusKind::Problem);
    }
    release_held_replies(app);
}

void apply_tool_server_ended(App& app, const ToolServerEnded& ended) {
    const auto run = app.tools.runs.find(ended.server_id);
    // Only a Ready server turns Failed here, and ends reported in any other phase are ignored.
    // Clearing its tools takes them out of the catalog.
    if (run == app.tools.runs.end() || run->second.phase != ToolServerPhase::Ready) return;
    run->second.phase = ToolServerPhase::Failed;
    run->second.tools.clear();
    run->second.problem = clean_text(ended.message);
    const ToolServer* server = find_tool_server(app.stored.data.tool_servers, ended.server_id);
    set_status(app, "The tool server " + (server ? server->name : ended.server_id) + " ended: " + run->second.problem,
               StatusKind::Problem);
}

void show_tool_server_errors(App& app, const std::string& server_name, const std::vector<std::string>& lines) {
    TextViewOverlay view;
    view.title = "Error output of " + server_name;
    for (const std::string& line : lines) view.lines.push_back(clean_text(line));
    if (view.lines.empty()) view.lines.emplace_back("The server wrote nothing to its error output.");
    app.overlay.layer = std::move(view);
}

void release_held_replies(App& app) {
    if (app.tools.held_replies.empty() || any_starting(app)) return;
    const ToolCatalog catalog = tool_catalog(app.stored.data.tool_servers, app.tools);
    // std::exchange empties the held list before any request is sent, and the catalog is built
    // once for all of them.
    for (ReplyRequest& request : std::exchange(app.tools.held_replies, {})) {
        // A reply stopped while it waited is no longer wanted.
        const auto waiting = std::find_if(app.open.list.begin(), app.open.list.end(), [&](const OpenChat& open) {
            return open.reply && open.reply->job_number == request.job_number;
        });
        if (waiting == app.open.list.end()) continue;
        // Tools are filled in only for chats that use them; other requests go out as they were
        // held.
        if (waiting->chat.tools) request.tools = catalog.offers;
        app.outbox.send(std::move(request));
    }
}

}  // namespace kelvo
