// What Space shows on the table pages: the details of a server or a model, and a saved chat to
// read without opening it. Pure functions of the data they are given.
#pragma once

#include <optional>
#include <string>

#include "app/overlays/overlay.h"
#include "app/servers/server_state.h"
#include "store/chat.h"
#include "store/data_file.h"

namespace kelvo {

// A chat view stops taking message lines at this many lines and counts the rest.
inline constexpr std::size_t kChatReadingLines = 2000;

// Titled with the server's name; the models follow when any are known.
TextViewOverlay server_details_view(const Server& server, const ServerState* state, bool new_chats_start_here);

struct ModelFacts {
    std::string name;
    std::string server_name;
    bool listed = false;          // in the list the server gave
    bool server_default = false;  // the server's default model
    bool used_by_chat = false;    // the model of the chat the user is in
};
TextViewOverlay model_details_view(const ModelFacts& model);

// Titled with the chat's title. `server_name` is the name of the chat's own server, none when it
// names none (or one that is gone): the chat then uses the active server.
TextViewOverlay chat_reading_view(const Chat& chat, const std::optional<std::string>& server_name);

}  // namespace kelvo
