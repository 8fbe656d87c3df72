// The sessions folder: one JSON file per chat, listed, loaded, saved and deleted here. When
// files are not written (demo and dump runs) saved chats live in memory for the rest of the run.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "result.h"
#include "store/chat.h"
#include "store/chat_listing.h"

namespace kelvo {

class ChatStore {
public:
    ChatStore(std::string sessions_folder, bool read_files, bool write_files);

    // Reads the folder afresh each time, through its index; never writes or repairs a chat file.
    // `now` stands in for a missing creation time.
    ChatListing list(const std::string& now) const;

    Result<Chat> load(const std::string& id, const std::string& now) const;

    // Whether there is a chat to load under that id (in memory, or a file), readable or not.
    bool has(const std::string& id) const;

    // Writes the whole chat after checking it reads back, keeping one backup per chat per run.
    Status save(const Chat& chat);

    // Removes the chat's file (or, when files are not written, hides it for the rest of the run).
    Status remove(const std::string& id);

    std::string path_of(const std::string& id) const;
    // The chat when it is kept in memory (demo and dump runs), else none: its file holds it.
    const Chat* in_memory(const std::string& id) const;
    bool writes_files() const { return write_files_; }

private:
    Result<Chat> load_file(const std::string& id, const std::string& now) const;

    std::string folder_;
    bool read_files_;
    bool write_files_;
    std::map<std::string, Chat> in_memory_;
    std::set<std::string> deleted_;
    std::set<std::string> backed_up_;
};

}  // namespace kelvo
