/*
 * Carries a reply from request to stored message. start_reply builds the request from the chat and
 * records an ArrivingReply in the tab under a job number. The job's reports (text pieces, pending
 * text, missing pictures, the end) come back through functions that find the tab by that number,
 * and they do nothing once no tab's reply carries it. finish_reply turns what arrived into an
 * assistant message and saves the chat. It then either starts a round of tool calls or sets the
 * status and the unread mark. stop_reply stops the tool round, or cancels the job and finishes
 * with what has arrived.
 */
#include "app/pages/chat/replies.h"

#include <chrono>
#include <cstdio>

#include "app/navigation.h"
#include "app/pages/checks/check_items.h"
#include "app/saving.h"
#include "app/tools/tool_catalog.h"
#include "app/tools/tool_rounds.h"
#include "app/tools/tool_servers.h"
#include "backend/picture_refusal.h"
#include "backend/tool_refusal.h"
#include "http/cancel_handle.h"
#include "store/identifiers.h"
#include "store/stored_usage.h"
#include "store/thoughts.h"
#include "text/clean.h"
#include "text/utf8.h"

namespace kelvo {
namespace {

// Finds the tab by its reply's job number. It returns none once finish_reply has cleared that
// reply, so late reports are dropped.
std::optional<std::size_t> chat_waiting_for(const App& app, std::uint64_t job_number) {
    for (std::size_t i = 0; i < app.open.list.size(); ++i) {
        const OpenChat& open = app.open.list[i];
        if (open.reply && open.reply->job_number == job_number) return i;
    }
    return std::nullopt;
}

}  // namespace

namespace {

// The pictures of a message as the job needs them: where each is kept, or its bytes when the
// run keeps them in memory. The job reads them.
std::vector<SentPicture> pictures_to_send(const Message& message, const std::string& chat_id, const ChatStore& store) {
    std::vector<SentPicture> sent;
    for (const Picture& picture : message.pictures) {
        SentPicture one;
        one.name = picture.name;
        one.type = picture.type;
        one.path = store.picture_path(chat_id, picture);
        one.held = store.picture_in_memory(chat_id, picture);
        sent.push_back(std::move(one));
    }
    return sent;
}

}  // namespace

std::vector<ChatMessage> messages_to_send(const Chat& chat, const DataFile& data, bool regenerate,
                                          const ChatStore* pictures) {
    // Messages whose role is Other never reach the model.
    std::vector<const Message*> kept;
    for (const Message& message : chat.messages) {
        if (message.role != Role::Other) kept.push_back(&message);
    }
    // Keeps only the newest memory_messages. A limit of 4 over 7 kept messages erases the first 3,
    // and a limit of 0 keeps them all.
    if (data.memory_messages > 0 && kept.size() > data.memory_messages) {
        kept.erase(kept.begin(), kept.end() - data.memory_messages);
    }
    // Nor may it start with a tool's result, whose call would be missing.
    while (!kept.empty() && kept.front()->role != Role::User) kept.erase(kept.begin());

    std::vector<ChatMessage> messages;
    // A chat's own prompt wins over the default even when it is empty, and an empty or all-white
    // prompt sends no system message.
    const std::string instructions(trim_white_space(chat.system_prompt.value_or(data.system_prompt)));
    if (!instructions.empty()) messages.push_back(ChatMessage{"system", instructions});
    for (const Message* message : kept) {
        // Tool results are never joined with their neighbours. They keep the call id and tool name
        // that tie them to their call.
        if (message->role == Role::Tool) {
            ChatMessage result{"tool", message->content};
            result.tool_call_id = message->tool_call_id;
            result.tool_name = message->tool_name;
            messages.push_back(std::move(result));
            continue;
        }
        const bool user = message->role == Role::User;
        const std::string role = user ? "user" : "assistant";
        // The thoughts of earlier replies stay behind, as reasoning models' own chat templates leave them.
        const std::string_view content = user ? std::string_view(message->content) : answer_text(message->content);
        // Neighbouring messages of one role, neither carrying tool calls, are merged with a blank
        // line between them, for example two user messages in a row.
        const bool joins = !messages.empty() && messages.back().role == role && messages.back().tool_calls.empty() &&
                           message->tool_calls.empty();
        if (joins) {
            messages.back().content += "\n\n";
            messages.back().content += content;
        } else {
            messages.push_back(ChatMessage{role, std::string(content)});
            messages.back().tool_calls = message->tool_calls;
        }
        // Pictures go again with their messages: the model sees only what each request carries.
        if (user && pictures != nullptr && !message->pictures.empty()) {
            for (SentPicture& picture : pictures_to_send(*message, chat.id, *pictures)) {
                messages.back().pictures.push_back(std::move(picture));
            }
        }
    }
    // On regeneration a trailing assistant message is dropped, so the model answers the last user
    // message again. The stored message is replaced only in finish_reply.
    if (regenerate && !messages.empty() && messages.back().role == "assistant") messages.pop_back();
    return messages;
}

void start_reply(App& app, std::size_t index, bool regenerate, std::optional<std::size_t> replaces, int round) {
    OpenChat& open = app.open.list[index];
    const Server* server = chat_server(app.stored.data, open.chat);
    const std::string model = chat_model(app.stored.data, open.chat);
    // Without a server or a model nothing starts, and the tab stays idle.
    if (server == nullptr || model.empty()) {
        set_status(app, "No model chosen for this chat. Press Esc, then m (or 4 for the Models page).",
                   StatusKind::Problem);
        return;
    }
    ReplyRequest request;
    // The job number ties every later report of this request back to this tab.
    request.job_number = app.outbox.take_job_number();
    request.server = *server;
    request.model = model;
    request.messages = messages_to_send(open.chat, app.stored.data, regenerate, &app.stored.chats);
    request.options = request_options(app.stored.data);
    // The request and the tab share one cancel handle, so stop_reply can cancel the running job.
    request.cancel = std::make_shared<CancelHandle>();

    ArrivingReply reply;
    reply.job_number = request.job_number;
    reply.cancel = request.cancel;
    reply.started = std::chrono::steady_clock::now();
    reply.server_name = server->name;
    reply.server_id = server->id;
    reply.model = model;
    reply.regenerate = regenerate;
    reply.replaces = replaces;
    reply.round = round;
    open.reply = std::move(reply);
    open.view_cache.invalidate();
    if (index == app.open.index) set_status(app, "Waiting for " + server->name + "…", StatusKind::Notice);
    // Tools are offered only when the chat allows them and tool servers are set up.
    if (open.chat.tools && !app.stored.data.tool_servers.empty()) {
        // Servers start at the first message that could use them; the reply waits for them.
        if (start_needed_tool_servers(app)) {
            // The tab already shows the reply as arriving while its request waits here rather than
            // in the outbox.
            app.tools.held_replies.push_back(std::move(request));
            return;
        }
        request.tools = tool_catalog(app.stored.data.tool_servers, app.tools).offers;
    }
    app.outbox.send(std::move(request));
}

void regenerate_reply(App& app, std::size_t index) {
    OpenChat& open = app.open.list[index];
    // Does nothing while a reply or a tool round is under way.
    if (open.replying()) return;
    const std::vector<Message>& messages = open.chat.messages;
    std::optional<std::size_t> last_user;
    std::optional<std::size_t> last_assistant;
    for (std::size_t i = 0; i < messages.size(); ++i) {
        if (messages[i].role == Role::User) last_user = i;
        if (messages[i].role == Role::Assistant) last_assistant = i;
    }
    if (!last_user) {
        set_status(app, "There is nothing to regenerate yet.", StatusKind::Notice);
        return;
    }
    std::optional<std::size_t> replaces;
    // Only an assistant message after the last user message is replaced. For User, Assistant,
    // User, last_user is 2 and last_assistant is 1, so the new reply is added instead.
    if (last_assistant && *last_assistant > *last_user) replaces = last_assistant;
    open.last_error.reset();
    open.scroll = 0;
    start_reply(app, index, true, replaces);
}

void add_reply_text(App& app, std::uint64_t job_number, const std::string& text) {
    const std::optional<std::size_t> index = chat_waiting_for(app, job_number);
    if (!index) return;
    // Each piece is cleaned by itself, so nothing from the server can drive the terminal.
    app.open.list[*index].reply->text += clean_text(text);
}

void take_reply_text(App& app, std::uint64_t job_number, PendingReplyText& pending) {
    const std::optional<std::size_t> index = chat_waiting_for(app, job_number);
    // Taken even when nobody waits, so that a reply being dropped does not pile up its text.
    std::string taken;
    std::string thinking;
    pending.take(taken, thinking);
    if (!index) return;
    ArrivingReply& reply = *app.open.list[*index].reply;
    // An empty text takes over the taken string instead of copying it.
    if (reply.text.empty()) {
        reply.text = std::move(taken);
    } else {
        reply.text += taken;
    }
    reply.thinking += thinking;
}

// Joins the names as "a", "a and b" or "a, b and c", and picks singular or plural wording by their
// count.
std::string missing_pictures_text(const std::vector<std::string>& names) {
    std::string listed;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) listed += i + 1 == names.size() ? " and " : ", ";
        listed += names[i];
    }
    return names.size() == 1 ? listed + " is missing, so the message went without it."
                             : listed + " are missing, so the message went without them.";
}

void note_missing_pictures(App& app, std::uint64_t job_number, const std::vector<PictureNotFound>& pictures) {
    const std::optional<std::size_t> index = chat_waiting_for(app, job_number);
    if (!index || pictures.empty()) return;
    OpenChat& open = app.open.list[*index];
    // Names are cleaned before they can reach the status line. The list grows with each report for
    // this reply.
    for (const PictureNotFound& picture : pictures) open.reply->missing_pictures.push_back(clean_text(picture.name));
    // The Checks page looks again, so that it and its alert count show them at once.
    run_file_checks(app);
    if (*index == app.open.index) {
        set_status(app, missing_pictures_text(open.reply->missing_pictures), StatusKind::Problem);
    }
}

// A report from a job that no tab waits for is dropped. The error text is cleaned before it is
// stored or shown.
void end_reply(App& app, std::uint64_t job_number, const std::optional<std::string>& error,
               const std::vector<ToolCall>& tool_calls, const std::optional<Usage>& usage) {
    const std::optional<std::size_t> index = chat_waiting_for(app, job_number);
    if (!index) return;
    finish_reply(app, *index, false, error ? std::optional<std::string>(clean_text(*error)) : std::nullopt,
                 tool_calls, usage);
}

void finish_reply(App& app, std::size_t index, bool stopped, const std::optional<std::string>& error,
                  const std::vector<ToolCall>& tool_calls, const std::optional<Usage>& usage) {
    if (index >= app.open.list.size()) return;
    OpenChat& open = app.open.list[index];
    if (!open.reply) return;
    // The reply is moved out and cleared first, so the tab no longer counts as replying while the
    // message is stored and any tool round begins.
    ArrivingReply reply = std::move(*open.reply);
    open.reply.reset();
    // A regenerated reply replaces a message, so the count alone does not show the change.
    open.view_cache.invalidate();

    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - reply.started).count();
    // What arrived without its trailing white space becomes the message; a long reply is not
    // copied on the way.
    std::string kept = std::move(reply.text);
    kept.resize(trim_white_space_end(kept).size());
    // Thoughts are not the answer, so they are not counted as its characters.
    const std::size_t characters = count_characters(answer_text(kept));
    std::string thinking(trim_white_space(reply.thinking));
    // Calls come whole at the end of a reply that was not stopped; their names and arguments
    // reach the screen, so nothing in them may drive the terminal.
    std::vector<ToolCall> calls;
    // A stopped or failed reply runs no tools, whatever calls it reported.
    if (!stopped && !error) {
        for (const ToolCall& call : tool_calls) {
            calls.push_back(ToolCall{clean_text(call.id), clean_text(call.name), clean_text(call.arguments)});
        }
    }
    // A reply stopped while the model still thought is kept for its thoughts.
    if (!kept.empty() || !thinking.empty() || !calls.empty()) {
        // A regeneration removes the message it replaces only when something arrived to take its
        // place, so an empty reply leaves the old one.
        if (reply.regenerate && reply.replaces && *reply.replaces < open.chat.messages.size()) {
            open.chat.messages.erase(open.chat.messages.begin() + static_cast<std::ptrdiff_t>(*reply.replaces));
        }
        Message& message = push(open.chat, Role::Assistant, std::move(kept), now(app.run.clock));
        message.model = reply.model;
        message.server = reply.server_id;
        // A message that ended in an error is marked stopped too.
        message.stopped = stopped || error.has_value();
        message.thinking = std::move(thinking);
        message.tool_calls = std::move(calls);
        message.usage = usage;
        if (message.usage && message.usage->seconds) message.usage->seconds = stored_seconds(*message.usage->seconds);
        open.dirty = true;
    }
    if (error) open.last_error = *error;
    // The chat is saved even when no message was added.
    save_chat(app, index);
    // A new last message with tool calls starts the next round, numbered one past this reply's.
    // The status and unread mark are then left to the round.
    if (!open.chat.messages.empty() && !open.chat.messages.back().tool_calls.empty() && !stopped && !error) {
        begin_tool_round(app, index, open.chat.messages.size() - 1, reply.round + 1);
        return;
    }

    if (index == app.open.index) {
        // An error comes first, then a stop, then missing pictures, then the summary. The two
        // known refusals show as they are, and other errors get a prefix.
        if (error && (*error == kModelTakesNoTools || *error == kModelTakesNoPictures)) {
            set_status(app, *error, StatusKind::Problem);
        } else if (error) {
            set_status(app, "Request failed: " + *error, StatusKind::Problem);
        } else if (stopped) {
            set_status(app, "Stopped.", StatusKind::Notice);
        } else if (!reply.missing_pictures.empty()) {
            set_status(app, missing_pictures_text(reply.missing_pictures), StatusKind::Problem);
        } else {
            char text[96];
            // For example, "Done in 3.2s, 140 characters."
            std::snprintf(text, sizeof text, "Done in %.1fs, %zu characters.", seconds, characters);
            set_status(app, text, StatusKind::Notice);
        }
    }
    // A reply is out of sight when the terminal lacks focus, another page shows or another tab is
    // current. Only then, and never for a stopped reply, is the tab marked unread, and with the
    // bell setting a bell character is queued.
    const bool out_of_sight = !app.loop.focused || app.pages.shown != Page::Chat || index != app.open.index;
    if (!stopped && out_of_sight && app.stored.screen.notify != ReplyAlert::Off) {
        open.unread = true;
        if (app.stored.screen.notify == ReplyAlert::Bell) app.loop.pending_output += '\a';
    }
}

void stop_reply(App& app, std::size_t index) {
    // A tool round is stopped in its own way. Otherwise the job is cancelled and what arrived so
    // far is kept as a stopped message.
    if (index < app.open.list.size() && app.open.list[index].tool_round) {
        stop_tool_round(app, index);
        return;
    }
    if (index >= app.open.list.size() || !app.open.list[index].reply) return;
    if (const std::shared_ptr<CancelHandle>& cancel = app.open.list[index].reply->cancel) cancel->cancel();
    finish_reply(app, index, true, std::nullopt);
}

}  // namespace kelvo
