// The sessions folder: one JSON file per chat, listed, loaded, saved and deleted here. When
// files are not written (demo and dump runs) saved chats live in memory for the rest of the run.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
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

    // Removes the chat's file and the folder of its pictures (or, when files are not written,
    // hides it for the rest of the run).
    Status remove(const std::string& id);

    // Where a picture of the chat is kept: "<id>.files/<sha256>.<extension>" beside its file.
    std::string picture_path(const std::string& chat_id, const Picture& picture) const;

    // Keeps a picture's bytes beside the chat, written safely and privately; a picture kept
    // already is not written again. Runs that write no files keep the bytes in memory instead.
    Status keep_picture(const std::string& chat_id, const Picture& picture, std::string_view bytes);

    // The bytes of a picture kept in memory this run, else none: its file holds them.
    std::shared_ptr<const std::string> picture_in_memory(const std::string& chat_id, const Picture& picture) const;

    // Whether the picture is there: in memory, or its file is.
    bool has_picture(const std::string& chat_id, const Picture& picture) const;

    // The pictures the chat names that are not there, in message order.
    std::vector<MissingPicture> missing_pictures(const Chat& chat) const;

    // The picture's bytes, from memory or from its file; none when it is not there.
    std::optional<std::string> picture_bytes(const std::string& chat_id, const Picture& picture) const;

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
    std::map<std::string, std::shared_ptr<const std::string>> pictures_in_memory_;  // by picture_path
    std::set<std::string> deleted_;
    std::set<std::string> backed_up_;
};

}  // namespace kelvo
