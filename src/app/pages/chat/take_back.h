// Taking back the last exchange of a chat (u and /undo): a message that failed, or one the user
// would rather have put differently, leaves the conversation and returns to the message box.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "app/app.h"

namespace kelvo {

// Where the last exchange starts: the last message of the user (what follows it is its reply),
// or none when the user has written nothing yet.
std::optional<std::size_t> last_exchange_start(const Chat& chat);

// u and /undo: asks first, or says why there is nothing to take back now.
void ask_take_back(App& app);

// Removes the last exchange of the chat in the tab, saves the chat, and puts the message back
// into the box (before any text already there) with the keys given to it.
void take_back_exchange(App& app, std::uint64_t tab_id);

}  // namespace kelvo
