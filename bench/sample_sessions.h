// A sessions folder full of realistic chats, made once per benchmark run and removed at exit.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "store/chat_store.h"

namespace kelvo::bench {

inline Chat sample_chat(const std::string& id, int messages, std::size_t length) {
    Chat chat = new_chat("2026-10-21T10:24:00");
    chat.id = id;
    chat.title = "Chat " + id;
    std::string text;
    while (text.size() < length) text += "Plain words about trains, tea and the weather — ça va. ";
    text.resize(length);
    for (int i = 0; i < messages; ++i) {
        Message& m = push(chat, i % 2 == 0 ? Role::User : Role::Assistant, text, "2026-10-21T10:25:00");
        if (m.role == Role::Assistant) m.model = "llama3.2:3b";
    }
    return chat;
}

// A new private folder.
inline std::string temporary_folder(const char* name) {
    std::string path = (std::filesystem::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
    if (::mkdtemp(path.data()) == nullptr) std::abort();
    return path;
}

// A private folder for the run, filled once when made and removed with everything in it when the
// process ends (held in a function's static: its destructor runs at exit).
class RunFolder {
public:
    template <class Fill>
    RunFolder(const char* name, Fill&& fill) : path_(temporary_folder(name)) {
        fill(path_);
    }
    explicit RunFolder(const char* name) : path_(temporary_folder(name)) {}
    ~RunFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// `count` chat files of about 5 KB each in `folder`.
inline void fill_sessions_folder(const std::string& folder, int count) {
    ChatStore store(folder, true, true);
    for (int i = 0; i < count; ++i) {
        char id[16];
        std::snprintf(id, sizeof id, "chat%05d", i);
        if (!store.save(sample_chat(id, 8, 560))) std::abort();
    }
}

}  // namespace kelvo::bench
