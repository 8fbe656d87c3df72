/*
 * Runs the tool calls of a reply for each open chat, one at a time, through the round's `next`
 * index. A call is answered at once when its name is not offered or its arguments are not a JSON
 * object. It is run when its server's allow list has it, and otherwise it waits in the Asking step
 * for a question overlay. advance repeats this until a call runs or waits, and once every call is
 * answered it drops the round and starts the next reply. Results come back by job number and
 * answers by tab id.
 */
#include "app/tools/tool_rounds.h"

#include <cstdio>

#include "app/navigation.h"
#include "app/pages/chat/replies.h"
#include "app/saving.h"
#include "app/tools/tool_catalog.h"
#include "app/tools/tool_servers.h"
#include "store/tool_call_text.h"
#include "store/tool_servers_file.h"
#include "text/clean.h"
#include "text/utf8.h"

namespace kelvo {
namespace {

// Only a round in the Running step with this job number matches, so a result for a round since
// stopped finds no chat and is dropped.
std::optional<std::size_t> chat_running_call(const App& app, std::uint64_t job_number) {
    for (std::size_t i = 0; i < app.open.list.size(); ++i) {
        const std::optional<ToolRound>& round = app.open.list[i].tool_round;
        if (round && round->step == ToolRound::Step::Running && round->job_number == job_number) return i;
    }
    return std::nullopt;
}

std::optional<std::size_t> tab_index(const App& app, std::uint64_t tab_id) {
    for (std::size_t i = 0; i < app.open.list.size(); ++i) {
        if (app.open.list[i].tab_id == tab_id) return i;
    }
    return std::nullopt;
}

// Needs a round whose `next` is below the reply's call count; nothing here checks either.
const ToolCall& call_at_hand(const OpenChat& open) {
    return open.chat.messages[open.tool_round->reply].tool_calls[open.tool_round->next];
}

// Answers the call at hand and moves on to the next.
void answer_call(App& app, std::size_t index, std::string content, bool error) {
    OpenChat& open = app.open.list[index];
    // A copy, since pushing the tool message grows the same messages vector and could leave a
    // reference into it dangling.
    const ToolCall call = call_at_hand(open);
    Message& result = push(open.chat, Role::Tool, std::move(content), now(app.run.clock));
    result.tool_call_id = call.id;
    result.tool_name = call.name;
    result.tool_error = error;
    open.dirty = true;
    open.view_cache.invalidate();
    save_chat(app, index);
    ++open.tool_round->next;
    // The next call starts unasked, so advance may take it or ask_waiting_tool_calls may raise its
    // question.
    open.tool_round->step = ToolRound::Step::Asking;
    open.tool_round->asked = false;
}

void run_call(App& app, std::size_t index, const OfferedTool& tool, JsonValue arguments) {
    OpenChat& open = app.open.list[index];
    ToolRound& round = *open.tool_round;
    round.step = ToolRound::Step::Running;
    // The new job number is how apply_tool_call_finished finds this chat again, and the cancel
    // handle stays in the round so stop_tool_round can stop the call.
    round.job_number = app.outbox.take_job_number();
    round.cancel = std::make_shared<CancelHandle>();
    app.outbox.send(ToolCallRequest{tool.server_id, tool.tool, std::move(arguments), round.cancel, round.job_number});
    const ToolServer* server = find_tool_server(app.stored.data.tool_servers, tool.server_id);
    if (index == app.open.index) {
        set_status(app, "Running " + tool.tool + " on " + (server ? server->name : tool.server_id) + "…",
                   StatusKind::Notice);
    }
}

void advance(App& app, std::size_t index);

// The call at hand: answered at once when it cannot run, run when its server allows it, else left
// for its question.
bool take_call(App& app, std::size_t index) {
    OpenChat& open = app.open.list[index];
    const ToolCall& call = call_at_hand(open);
    // Built afresh from the stored servers and their current run states, so a call to a server
    // that has stopped being ready since the reply is answered as unknown.
    const ToolCatalog catalog = tool_catalog(app.stored.data.tool_servers, app.tools);
    const auto offered = catalog.by_name.find(call.name);
    if (offered == catalog.by_name.end()) {
        answer_call(app, index, "There is no tool named " + call.name + " here.", true);
        return true;
    }
    // An empty arguments string counts as an empty object, for calls that take no parameters.
    const JsonParseResult arguments = parse(call.arguments.empty() ? std::string_view("{}") : call.arguments);
    if (!arguments || !arguments->is_object()) {
        answer_call(app, index, "The arguments are not a JSON object: " + call.arguments, true);
        return true;
    }
    const ToolServer* server = find_tool_server(app.stored.data.tool_servers, offered->second.server_id);
    if (server != nullptr && tool_allowed(*server, offered->second.tool)) {
        run_call(app, index, offered->second, arguments.value());
        return false;
    }
    return false;  // its question comes next
}

void advance(App& app, std::size_t index) {
    OpenChat& open = app.open.list[index];
    while (open.tool_round) {
        ToolRound& round = *open.tool_round;
        const std::size_t count = open.chat.messages[round.reply].tool_calls.size();
        if (round.next >= count) {
            // The round number is read before reset destroys the round, then passed on to
            // start_reply.
            const int done = round.round;
            open.tool_round.reset();
            start_reply(app, index, false, std::nullopt, done);
            return;
        }
        // A running call or an open question holds the round; the finished result or the answer
        // calls advance again.
        if (round.step == ToolRound::Step::Running || round.asked) return;
        if (!take_call(app, index)) break;
    }
    ask_waiting_tool_calls(app);
}

TextViewOverlay tool_question(const App& app, const OpenChat& open) {
    const ToolCall& call = call_at_hand(open);
    const ToolLabel label = tool_label(call.name, app.stored.data.tool_servers);
    TextViewOverlay view;
    view.title = "Run a tool?";
    view.lines.push_back("Tool: " + label.tool);
    view.lines.push_back("Server: " + (label.server.empty() ? std::string("(unknown)") : label.server));
    view.lines.push_back("Chat: " + open.chat.title);
    view.lines.emplace_back();
    view.lines.push_back("Arguments:");
    const JsonParseResult arguments = parse(call.arguments);
    const std::string laid_out = arguments ? to_pretty(arguments.value()) : call.arguments;
    // Splits on newlines; the last piece takes the rest whole, and a trailing newline adds no
    // empty line, so a, newline, b, newline gives two lines. Each line is cleaned because it comes
    // from the model.
    for (std::string_view rest = laid_out; !rest.empty();) {
        const std::size_t end = rest.find('\n');
        view.lines.push_back(clean_text(rest.substr(0, end)));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    view.tool_question_tab = open.tab_id;
    return view;
}

}  // namespace

void begin_tool_round(App& app, std::size_t index, std::size_t reply, int round) {
    OpenChat& open = app.open.list[index];
    // Past the limit every call is answered with an error in turn. The round is set up only so
    // that answer_call has a call at hand, and no reply is started, so the chat waits for the
    // user.
    if (round > kMaxToolRounds) {
        // The calls stay in the chat, answered, so that it can be sent again.
        open.tool_round = ToolRound{round, reply, 0, ToolRound::Step::Asking, false, 0, nullptr};
        while (open.tool_round->next < open.chat.messages[reply].tool_calls.size()) {
            answer_call(app, index, "Not run: the model asked for tools " + std::to_string(kMaxToolRounds) +
                                        " rounds in a row.", true);
        }
        open.tool_round.reset();
        set_status(app,
                   "The model asked for tools " + std::to_string(kMaxToolRounds) +
                       " rounds in a row, so Kelvo stopped there. Send a message to go on.",
                   StatusKind::Problem);
        return;
    }
    open.tool_round = ToolRound{round, reply, 0, ToolRound::Step::Asking, false, 0, nullptr};
    advance(app, index);
}

void apply_tool_call_finished(App& app, const ToolCallFinished& finished) {
    const std::optional<std::size_t> index = chat_running_call(app, finished.job_number);
    if (!index) return;
    // ok false means no result came back and message says why; ok with is_error is a result the
    // tool itself flagged as failed.
    if (finished.ok) {
        answer_call(app, *index, clean_text(finished.result.text), finished.result.is_error);
    } else {
        answer_call(app, *index, clean_text(finished.message), true);
    }
    advance(app, *index);
}

void answer_tool_question(App& app, ToolAnswer answer) {
    const TextViewOverlay* view = app.overlay.as<TextViewOverlay>();
    if (view == nullptr || !view->tool_question_tab) return;
    const std::optional<std::size_t> index = tab_index(app, *view->tool_question_tab);
    // The question closes whatever follows, even when its chat has since closed or lost its round.
    app.overlay.close();
    if (!index || !app.open.list[*index].tool_round) return;
    OpenChat& open = app.open.list[*index];
    const ToolCall call = call_at_hand(open);
    if (answer == ToolAnswer::Decline) {
        // A decline is not marked as an error; the model gets kToolDeclined as the tool's output.
        answer_call(app, *index, kToolDeclined, false);
        advance(app, *index);
        return;
    }
    // Checked again because servers may have stopped or changed while the question was open; a
    // call that no longer resolves is answered as unavailable.
    const ToolCatalog catalog = tool_catalog(app.stored.data.tool_servers, app.tools);
    const auto offered = catalog.by_name.find(call.name);
    const JsonParseResult arguments = parse(call.arguments.empty() ? std::string_view("{}") : call.arguments);
    if (offered == catalog.by_name.end() || !arguments || !arguments->is_object()) {
        answer_call(app, *index, "The tool is no longer available.", true);
        advance(app, *index);
        return;
    }
    if (answer == ToolAnswer::Always) {
        for (ToolServer& server : app.stored.data.tool_servers) {
            // The tool is added only when it is not already allowed, so the list gains no
            // duplicate, and the data file is saved at once.
            if (server.id == offered->second.server_id && !tool_allowed(server, offered->second.tool)) {
                server.allow.push_back(offered->second.tool);
                save_data_file(app);
            }
        }
    }
    run_call(app, *index, offered->second, arguments.value());
}

void stop_tool_round(App& app, std::size_t index) {
    if (index >= app.open.list.size() || !app.open.list[index].tool_round) return;
    OpenChat& open = app.open.list[index];
    // The running call is cancelled, and `next` still points at it, so the loop below answers it
    // as stopped along with every call not yet run. A result arriving later finds no Running round
    // and is dropped.
    if (open.tool_round->cancel) open.tool_round->cancel->cancel();
    const TextViewOverlay* view = app.overlay.as<TextViewOverlay>();
    if (view != nullptr && view->tool_question_tab == open.tab_id) app.overlay.close();
    while (open.tool_round->next < open.chat.messages[open.tool_round->reply].tool_calls.size()) {
        answer_call(app, index, kToolStopped, true);
    }
    open.tool_round.reset();
    if (index == app.open.index) set_status(app, "Stopped.", StatusKind::Notice);
}

void ask_waiting_tool_calls(App& app) {
    if (app.overlay.open()) return;
    // The chat shown first, then the others in their order.
    for (std::size_t k = 0; k < app.open.list.size(); ++k) {
        // With four chats and the shown one at 2, the order is 2, 3, 0, 1; an empty list skips the
        // loop, so the modulo never divides by zero.
        const std::size_t index = (app.open.index + k) % app.open.list.size();
        OpenChat& open = app.open.list[index];
        if (!open.tool_round || open.tool_round->step != ToolRound::Step::Asking || open.tool_round->asked) continue;
        if (open.tool_round->next >= open.chat.messages[open.tool_round->reply].tool_calls.size()) continue;
        // Marked asked so that advance leaves the call to its question and no second overlay opens
        // for it.
        open.tool_round->asked = true;
        app.overlay.layer = tool_question(app, open);
        return;
    }
}

}  // namespace kelvo
