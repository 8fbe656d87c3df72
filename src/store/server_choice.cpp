/*
 * Picks the server and model a chat uses, from the data file's list of servers alone. chat_server
 * falls back from the chat's own server to the active one and then to the first, and chat_model
 * uses that chain for its default model.
 */
#include "store/server_choice.h"

#include "text/utf8.h"

namespace kelvo {

const Server* find_server(const DataFile& data, const std::string& id) {
    for (const Server& server : data.servers) {
        // With duplicate ids, the first one in the list wins.
        if (server.id == id) return &server;
    }
    return nullptr;
}

const Server* chat_server(const DataFile& data, const Chat& chat) {
    if (chat.server) {
        if (const Server* own = find_server(data, *chat.server)) return own;
    }
    if (const Server* active = find_server(data, data.active_server)) return active;
    return data.servers.empty() ? nullptr : &data.servers.front();
}

std::string chat_model(const DataFile& data, const Chat& chat) {
    // A chat without its own server counts as known; a chat whose server was removed loses its own
    // model too.
    const bool server_known = !chat.server || find_server(data, *chat.server) != nullptr;
    if (chat.model && server_known) {
        const std::string_view own = trim_white_space(*chat.model);
        if (!own.empty()) return std::string(own);
    }
    const Server* server = chat_server(data, chat);
    return server ? std::string(trim_white_space(server->model)) : std::string();
}

}  // namespace kelvo
