/*
 * Starts on-demand server checks and model-list refreshes and turns their results into status-line
 * messages. start_server_check queues a ServerCheckRequest on app.outbox, and
 * apply_server_check_result reports the answer later. refresh_server_models asks for the list and
 * sets an "Asking…" text. report_refreshed_models compares against that exact text, so it only
 * replaces the message while that message is still showing.
 */
#include "app/servers/server_checks.h"

#include <algorithm>

#include "app/navigation.h"
#include "table/query_line.h"
#include "text/clean.h"
#include "text/utf8.h"

namespace kelvo {
namespace {

// Shared by refresh_server_models and report_refreshed_models; the match in the report depends on
// both building the same text.
std::string asking_text(const Server& server) { return "Asking " + server.name + " for its models\u2026"; }

}  // namespace

void start_server_check(App& app, const Server& server) {
    // The stored timeout is clamped to 5–60, so 0 becomes 5 and 120 becomes 60. The model starts
    // as none.
    ServerCheckRequest request{server, std::nullopt, std::clamp<std::uint32_t>(app.stored.data.timeout, 5, 60)};
    const std::string_view own = trim_white_space(server.model);
    // The server's own model wins. Otherwise the first of the known sorted models is used.
    // Otherwise it stays none, which means the first model the server lists.
    if (!own.empty()) {
        request.model = std::string(own);
    } else if (const auto state = app.servers.find(server.id); state != app.servers.end() && state->second.has_models()) {
        request.model = state->second.models.front();
    }
    app.outbox.send(std::move(request));
    set_status(app, "Testing " + server.name + "\u2026", StatusKind::Notice);
}

void apply_server_check_result(App& app, const ServerCheckResult& result) {
    // The message quotes the server, which must not drive the terminal.
    const std::string message = clean_text(result.message);
    if (result.failed) {
        set_status(app, result.server_name + ": " + message, StatusKind::Problem);
    } else {
        set_status(app, result.server_name + " works: " + message, StatusKind::Done);
    }
}

void refresh_server_models(App& app, const Server& server) {
    ask_for_model_list(app, server.id, true);
    set_status(app, asking_text(server), StatusKind::Notice);
}

void report_refreshed_models(App& app, const Server& server, const ServerState& state) {
    // If any other status was set or cleared since the refresh began, the result is not reported.
    if (!app.status || app.status->text != asking_text(server)) return;
    switch (state.health) {
        case ServerHealth::Online:
            set_status(app, server.name + " answered: " + count_text(state.model_count, TableNoun{"model", "models"}) + ".",
                       StatusKind::Done);
            return;
        case ServerHealth::NoModelList:
            set_status(app, server.name + " answered but offers no models.", StatusKind::Notice);
            return;
        // Every other health, NotReachable included, is reported as a failure with last_problem,
        // or with nothing after the colon when there is none.
        default:
            set_status(app, "Could not get the model list of " + server.name + ": " + state.last_problem.value_or(""),
                       StatusKind::Problem);
            return;
    }
}

}  // namespace kelvo
