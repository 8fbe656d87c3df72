/*
 * Connects the application to the job runner in both directions. start_queued_jobs empties the
 * outbox and turns each request into a runner call, skipping model-list requests that a newer one
 * has replaced. apply_job_event sends each reported event to the handler for its kind. A model
 * list updates the server's ServerState, may put a failure on the status line, and may pick a
 * default model. After every event, ask_waiting_tool_calls runs. Job numbers taken when a request
 * is queued are compared again when the result arrives, so only the latest model list for a server
 * is applied.
 */
#include "app/jobs/job_events.h"

#include <algorithm>

#include "app/code/code_runs.h"
#include "app/find/chat_find.h"
#include "app/forms/app_forms.h"
#include "app/navigation.h"
#include "app/pages/tables/page_tables.h"
#include "app/pages/summary/summary_count.h"
#include "app/pages/chat/replies.h"
#include "app/saving.h"
#include "app/servers/server_checks.h"
#include "app/tools/tool_rounds.h"
#include "app/tools/tool_servers.h"
#include "overloaded.h"
#include "backend/wrong_dialect.h"
#include "text/clean.h"
#include "text/utf8.h"

namespace kelvo {
namespace {

// The Models page says why the list of its server or of the chat's server is missing. The Chat
// page says it when the chat's server speaks the other API: its message tells what to change,
// and every reply would fail until then.
bool shows_model_list_failure(const App& app, const std::string& server_id, const std::string& message) {
    // On the Models page, a failure is shown for the chat's server or for the server the page
    // shows. On the Chat page, it is shown only for the chat's server and only when the message
    // says the server speaks the other API. On every other page, it is not shown.
    const Server* chats = chat_server(app.stored.data, app.current().chat);
    const bool chat_uses_it = chats != nullptr && chats->id == server_id;
    if (app.pages.shown == Page::Models) {
        const Server* shown = models_view_server(app);
        return chat_uses_it || (shown != nullptr && shown->id == server_id);
    }
    return app.pages.shown == Page::Chat && chat_uses_it && is_wrong_dialect_message(message);
}

void apply_models_listed(App& app, const ModelsListed& listed) {
    const auto found = app.servers.find(listed.server_id);
    // An older request that came back after a newer one is dropped.
    if (found == app.servers.end() || found->second.job_number != listed.job_number) return;
    ServerState& state = found->second;
    // The highlighted model is read before the list changes so that keep_model_highlight can put
    // the highlight back on the same name afterwards.
    const std::optional<std::string> highlighted = highlighted_model(app);
    state.busy = false;
    if (listed.ok) {
        // Names come from the server: nothing in them may drive the terminal.
        std::vector<std::string> models;
        for (const std::string& name : listed.models) models.push_back(clean_text(name));
        std::sort(models.begin(), models.end());
        // The names are cleaned before sorting and removing duplicates, so ["b","a","b"] becomes
        // ["a","b"]. Two names that differ only in characters clean_text removes also merge into
        // one.
        models.erase(std::unique(models.begin(), models.end()), models.end());
        state.models = std::move(models);
        state.model_count = state.models.size();
        state.last_problem.reset();
        // A reachable server that lists no models is marked NoModelList rather than Online.
        state.health = state.models.empty() ? ServerHealth::NoModelList : ServerHealth::Online;
    } else {
        const std::string message = clean_text(listed.message);
        // On failure, state.models is not touched, so the previous list stays offered while the
        // health says NotReachable.
        state.health = ServerHealth::NotReachable;
        state.last_problem = message;
        if (shows_model_list_failure(app, listed.server_id, message)) {
            set_status(app, "Could not get the model list: " + message, StatusKind::Problem);
        }
    }
    keep_model_highlight(app, highlighted);
    offer_listed_models(app, listed.server_id);
    // A server offering exactly one model uses it by default.
    for (Server& server : app.stored.data.servers) {
        // A model is picked only when the stored model is blank after trimming. The data file is
        // saved right away so the choice survives a restart.
        if (server.id == listed.server_id && state.models.size() == 1 && trim_white_space(server.model).empty()) {
            server.model = state.models.front();
            save_data_file(app);
        }
    }
    // The server is looked up again, and nothing is reported if it no longer exists.
    if (const Server* server = find_server(app.stored.data, listed.server_id)) {
        report_refreshed_models(app, *server, state);
    }
}

}  // namespace

void start_queued_jobs(App& app, JobRunner& jobs) {
    // take() leaves the outbox empty, and the requests start in the order they were queued.
    for (JobRequest& request : app.outbox.take()) {
        std::visit(overloaded{
                       [&](ModelListRequest& list) {
                           const Server* server = find_server(app.stored.data, list.server_id);
                           const auto state = app.servers.find(list.server_id);
                           // Only the latest request for a server still matters.
                           if (server == nullptr || state == app.servers.end() ||
                               state->second.job_number != list.job_number) {
                               return;
                           }
                           // The stored timeout is held between 5 and 30, so 60 becomes 30 and 2
                           // becomes 5.
                           const std::uint32_t timeout = std::clamp<std::uint32_t>(app.stored.data.timeout, 5, 30);
                           jobs.start_model_list(*server, timeout, list.job_number);
                       },
                       [&](ReplyRequest& reply) {
                           jobs.start_reply(reply.server, std::move(reply.model), std::move(reply.messages),
                                            std::move(reply.tools), reply.options, std::move(reply.cancel),
                                            reply.job_number);
                       },
                       [&](ServerCheckRequest& check) {
                           jobs.start_server_check(check.server, std::move(check.model), check.timeout);
                       },
                       [&](CodeRunRequest& run) {
                           jobs.start_code_run(std::move(run.program), std::move(run.arguments), std::move(run.file),
                                               std::move(run.search_path), run.run_number);
                       },
                       [&](SummaryCountRequest& count) { jobs.start_summary_count(std::move(count)); },
                       [&](ChatSearchRequest& search) { jobs.start_chat_search(std::move(search)); },
                       [&](ToolServerStartRequest& start) {
                           jobs.start_tool_server(std::move(start.server), start.job_number);
                       },
                       [&](ToolServerStopRequest& stop) { jobs.stop_tool_server(stop.server_id); },
                       [&](ToolCallRequest& call) {
                           jobs.start_tool_call(std::move(call.server_id), std::move(call.tool),
                                                std::move(call.arguments), std::move(call.cancel), call.job_number);
                       },
                       [&](ToolServerErrorsRequest& errors) {
                           // No job is started here. The errors the runner already holds for that
                           // server are read at once and shown under the server's name.
                           show_tool_server_errors(app, errors.server_name, jobs.tool_server_errors(errors.server_id));
                       },
                   },
                   request);
    }
}

void apply_job_event(App& app, const JobEvent& event) {
    std::visit(overloaded{
                   [&](const ModelsListed& listed) { apply_models_listed(app, listed); },
                   [&](const ReplyText& text) {
                       // Text carries either a pending value, which is taken whole, or plain text,
                       // which is added to the reply.
                       if (text.pending) {
                           take_reply_text(app, text.job_number, *text.pending);
                       } else {
                           add_reply_text(app, text.job_number, text.text);
                       }
                   },
                   [&](const ReplyDone& done) {
                       // std::nullopt in the message slot marks a reply that ended without
                       // failure. A failure instead passes its message and no tool calls or usage.
                       end_reply(app, done.job_number, std::nullopt, done.tool_calls, done.usage);
                   },
                   [&](const ReplyFailed& failed) { end_reply(app, failed.job_number, failed.message); },
                   [&](const CodeFinished& finished) { apply_code_finished(app, finished); },
                   [&](const ServerCheckResult& checked) { apply_server_check_result(app, checked); },
                   [&](const SummaryCounted& counted) { apply_summary_counted(app, counted); },
                   [&](const ChatSearchFound& found) { apply_chat_search_found(app, found); },
                   [&](const ToolServerStarted& started) { apply_tool_server_started(app, started); },
                   [&](const ToolServerEnded& ended) { apply_tool_server_ended(app, ended); },
                   [&](const ToolCallFinished& finished) { apply_tool_call_finished(app, finished); },
                   [&](const PicturesMissing& missing) { note_missing_pictures(app, missing.job_number, missing.pictures); },
               },
               event);
    // This runs after every event, including a stale one that was dropped above.
    ask_waiting_tool_calls(app);
}

}  // namespace kelvo
