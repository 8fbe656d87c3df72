// An application over a data file with two servers and three saved chats, for the table pages.
#pragma once

#include <string>

#include "app/navigation.h"
#include "app/app_fixture.h"
#include "store/chat_store.h"

namespace kelvo::testing {

inline const char* kTwoServers = R"({
  "servers": [
    {"id": "local", "name": "Local Ollama", "url": "http://127.0.0.1:11434", "api": "ollama", "model": "llama3"},
    {"id": "lab", "name": "Lab box", "url": "http://127.0.0.1:8080", "api": "openai", "model": "", "api_key": "k"}
  ],
  "active_server": "local"
})";

// A chat with `exchanges` questions and answers, last written at `updated`.
inline Chat chat_with(const std::string& id, const std::string& title, std::optional<std::string> server,
                      std::optional<std::string> model, int exchanges, const std::string& updated) {
    Chat chat = new_chat("2026-01-01T08:00:00");
    chat.id = id;
    chat.title = title;
    chat.server = std::move(server);
    chat.model = std::move(model);
    for (int i = 0; i < exchanges; ++i) {
        push(chat, Role::User, "question " + std::to_string(i), updated);
        push(chat, Role::Assistant, "answer " + std::to_string(i), updated);
    }
    return chat;
}

struct PagesFixture : AppFixture {
    PagesFixture() {
        write_file(data_file, kTwoServers);
        ChatStore store(folder / "sessions", true, true);
        // Newest first: c1, c2, c3.
        store.save(chat_with("c1", "Apple pie", "local", "llama3", 1, "2026-03-02T10:00:00"));
        store.save(chat_with("c2", "banana", "lab", "qwen", 5, "2026-03-01T09:30:00"));
        store.save(chat_with("c3", "Cherry", "gone", std::nullopt, 2, "2026-02-01T08:00:00"));
    }

    std::string chat_file(const std::string& id) const { return folder / ("sessions/" + id + ".json"); }
};

}  // namespace kelvo::testing
