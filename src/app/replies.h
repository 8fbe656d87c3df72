// How an arriving reply ends: finished, failed or stopped.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "app/app.h"

namespace kelvo {

// Ends the reply of open chat `index`: keeps what arrived as an assistant message, saves the
// chat, says how it went and marks the chat unread when it finished out of sight.
void finish_reply(App& app, std::size_t index, bool stopped, const std::optional<std::string>& error);

// s, Esc, Ctrl-C: cancels the request and finishes the reply as stopped. Nothing when idle.
void stop_reply(App& app, std::size_t index);

}  // namespace kelvo
