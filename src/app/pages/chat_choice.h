// Choosing the server and model of a chat, and starting chats.
#pragma once

#include <string>
#include <string_view>

#include "app/app.h"

namespace kelvo {

// The current chat uses the server and the model (trimmed; none when empty); the chat is saved.
// A chat that named another server or none makes the server the active one (saving the data
// file) unless it already is. Then the server's model list is asked for.
void use_server_and_model(App& app, const Server& server, std::string_view model);
// The same for the open chat at `index`.
void use_server_and_model_in(App& app, std::size_t index, const Server& server, std::string_view model);

// u on the Servers page and /server: the server with its default model, and the status
// "This chat now uses {name} ({model})." (the model part only when it has one).
void use_server_for_chat(App& app, const Server& server);

// n on the Servers page: a new tab with a chat naming the server and its default model; the
// message box gets the keys. Refused with nine tabs open.
void new_chat_on_server(App& app, const Server& server);

// A new tab with a chat naming the server and the model (none when blank), the message box
// taking the keys, and no status message. Refused with nine tabs open; false then.
bool open_new_chat_with(App& app, const Server& server, std::string_view model);

// n and a on the Sessions page (and the Chat page's new chat): a still empty current chat is
// used as it is; else a new chat on the active server opens in a new tab. Either way the
// Chat page shows with the message box taking the keys.
void start_new_chat(App& app);

}  // namespace kelvo
