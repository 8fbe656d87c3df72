// Replies: starting them, taking their text as it arrives, and how they end (finished, failed
// or stopped).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "app/app.h"
#include "backend/picture_loading.h"
#include "jobs/pending_reply_text.h"

namespace kelvo {

// Asks the chat's server and model for a reply to open chat `index`. With `regenerate`, the
// reply replaces message `replaces` (when given) once it has text.
// round counts the rounds of tool calls answered since the user's message. The chat's tools go
// with it when it has tools on and servers offer some; servers not started yet are started first.
void start_reply(App& app, std::size_t index, bool regenerate, std::optional<std::size_t> replaces,
                 int round = 0);

// r and Ctrl-R: asks again for the last reply.
void regenerate_reply(App& app, std::size_t index);

// The messages a request sends: the conversation within the memory limit, starting with a user
// message, neighbours of one role joined, the instructions first; a regenerated reply's old
// answer left out. The user's messages carry their pictures as `pictures` keeps them (none
// without it), for the job to read.
std::vector<ChatMessage> messages_to_send(const Chat& chat, const DataFile& data, bool regenerate,
                                          const ChatStore* pictures = nullptr);

// A piece of text for the reply of job `job_number`; dropped when no chat waits for it.
void add_reply_text(App& app, std::uint64_t job_number, const std::string& text);

// Takes all the text waiting for the reply of job `job_number` (cleaned already); dropped when no
// chat waits for it.
void take_reply_text(App& app, std::uint64_t job_number, PendingReplyText& pending);

// The request of job `job_number` went without these pictures, which were not there: the Checks
// page looks again, and the status says so (again when the reply ends well).
void note_missing_pictures(App& app, std::uint64_t job_number, const std::vector<PictureNotFound>& pictures);

// "cat.png is missing, so the message went without it."; with more names, "a.png and b.png are
// missing, so the message went without them."
std::string missing_pictures_text(const std::vector<std::string>& names);

// The reply of job `job_number` ended, with an error or without.
// A reply that asked for tools goes on with them.
void end_reply(App& app, std::uint64_t job_number, const std::optional<std::string>& error,
               const std::vector<ToolCall>& tool_calls = {}, const std::optional<Usage>& usage = {});

// Ends the reply of open chat `index`: keeps what arrived as an assistant message, saves the
// chat, says how it went and marks the chat unread when it finished out of sight.
void finish_reply(App& app, std::size_t index, bool stopped, const std::optional<std::string>& error,
                  const std::vector<ToolCall>& tool_calls = {}, const std::optional<Usage>& usage = {});

// s, Esc, Ctrl-C: cancels the request and finishes the reply as stopped, or stops the tools it
// asked for. Nothing when idle.
void stop_reply(App& app, std::size_t index);

}  // namespace kelvo
