// The tools a reply asked to run: each call is asked about (unless its server allows it), run on
// its server, and answered with a tool message; when every call is answered the chat is sent
// again, for at most 10 rounds after the user's message.
#pragma once

#include <cstddef>

#include "app/app.h"
#include "jobs/job_event.h"

namespace kelvo {

inline constexpr const char* kToolDeclined = "The user declined to run this tool.";
inline constexpr const char* kToolStopped = "The user stopped this tool call.";

// The reply at `reply` in the chat of tab `index` asked for calls; round counts its rounds.
void begin_tool_round(App& app, std::size_t index, std::size_t reply, int round);

void apply_tool_call_finished(App& app, const ToolCallFinished& finished);

enum class ToolAnswer { Once, Always, Decline };
// The answer to the question open over the page.
void answer_tool_question(App& app, ToolAnswer answer);

// Stops the round: a running call is stopped, and the calls not run are answered as stopped.
void stop_tool_round(App& app, std::size_t index);

// Opens the question of a chat whose call waits for one, when nothing else is open.
void ask_waiting_tool_calls(App& app);

}  // namespace kelvo
