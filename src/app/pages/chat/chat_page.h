// The Chat page: its keys, the message box, sending, and closing or clearing a chat.
#pragma once

#include <cstddef>

#include "app/app.h"
#include "keys/key_event.h"

namespace kelvo {

// Keys on the Chat page while the message box does not have them (after the global keys).
void chat_page_key(App& app, const KeyEvent& key);

// z: unfolds or folds the thoughts of the current chat's replies (for this run only).
void toggle_thoughts(App& app);

// Keys while the message box has them.
void message_box_key(App& app, const KeyEvent& key);

// Enter in the box: sends the text (and attachments) of the current chat, or runs the command
// when the text starts with a single "/".
void send_message(App& app);

// d, Delete and /close: asks first when the current chat's reply is arriving, else closes it.
void close_current_chat(App& app);

// Opens the "Clear chat" question for the current chat; the callers have refused an empty one.
void ask_clear_chat(App& app);

// Saves the chat and removes its tab; the reply must not be arriving.
void close_chat(App& app, std::size_t index);

// Stops an arriving reply and removes every message, attachment and the last error.
void clear_chat(App& app, std::size_t index);

}  // namespace kelvo
