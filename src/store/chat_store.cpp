/*
 * Keeps chats either as one file per chat in the sessions folder or, when writing is off, in maps
 * that last as long as the store. `list`, `load` and `has` consult the in-memory chats first, then
 * the set of ids removed this run, and reach the folder only when reading is on. `save` writes a
 * chat only after its text is shown to read back, and makes one backup per chat per store.
 * Pictures live in a per-chat folder named by `picture_path`; in no-write runs their bytes are
 * kept in memory under that same path, so every lookup of a picture goes through that one path.
 */
#include "store/chat_store.h"
#include "text/error_text.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "store/chat_file.h"
#include "store/chat_file_check.h"
#include "store/chat_listing.h"
#include "store/file_reading.h"
#include "store/identifiers.h"
#include "store/path_parts.h"
#include "store/safe_write.h"
#include "sys/free_memory.h"
#include "text/utf8.h"

namespace kelvo {
namespace {

constexpr std::string_view kChatExtension = ".json";

// Whether a picture's file is there: a regular file, after following links.
bool picture_file_exists(const std::string& path) {
    // `stat` follows links, so a link to a regular file counts as the picture, while a dangling
    // link or a folder does not.
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Removes the files of a chat's picture folder and the folder. Anything else found there (a
// folder someone made) is left, and so is the folder then.
void remove_picture_folder(const std::string& folder) {
    // Any failure here (no folder, an unlink refused, a folder not empty) is ignored: removal is
    // done as far as it goes.
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        const std::string path = join_path(folder, std::string(name));
        struct stat info;
        // `lstat` makes a link count as a non-folder, so the link itself is unlinked and its
        // target is left alone. Sub-folders are skipped, so the `rmdir` that follows fails and the
        // folder stays.
        if (::lstat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) ::unlink(path.c_str());
    }
    ::closedir(dir);
    ::rmdir(folder.c_str());
}

}  // namespace

ChatStore::ChatStore(std::string sessions_folder, bool read_files, bool write_files)
    : folder_(std::move(sessions_folder)), read_files_(read_files), write_files_(write_files) {}

// The file name is the id followed by ".json", e.g. id "abc" gives "abc.json" inside the sessions
// folder.
std::string ChatStore::path_of(const std::string& id) const {
    return join_path(folder_, id + std::string(kChatExtension));
}

namespace {

// 1 MiB, that is 1,048,576 bytes.
constexpr std::size_t kLargeChatFile = 1 << 20;

}  // namespace

Result<Chat> ChatStore::load_file(const std::string& id, const std::string& now) const {
    std::size_t size = 0;
    // `read_chat_file` leaves the size it read in `size`, which decides below whether free memory
    // is handed back.
    Result<Chat> chat = read_chat_file(path_of(id), id, now, size);
    // Reading a long chat leaves its text and its JSON tree free in the heap, megabytes that
    // would otherwise stay with the program.
    if (size >= kLargeChatFile) give_back_free_memory();
    return chat;
}

ChatListing ChatStore::list(const std::string& now) const {
    ChatListing listing;
    // With reading off the listing starts empty, so only chats held in memory can appear.
    if (read_files_) listing = list_chat_folder(folder_, ListingOptions{now, write_files_, {}});
    if (!deleted_.empty()) {
        // Chats removed in a no-write run are hidden even though their files are still there.
        std::erase_if(listing.chats, [&](const ChatSummary& summary) { return deleted_.count(summary.id) != 0; });
    }
    // A chat in memory replaces any file entry of the same id, and it is listed only when its
    // conversation is not empty. The erase comes first, so an empty chat in memory also hides its
    // file.
    for (const auto& kept : in_memory_) {
        const std::string& id = kept.first;
        std::erase_if(listing.chats, [&](const ChatSummary& summary) { return summary.id == id; });
        if (conversation_length(kept.second) > 0) listing.chats.push_back(summarize(kept.second));
    }
    // Appended entries sit at the end, so the list is sorted again only when some were added.
    if (!in_memory_.empty()) sort_chat_list(listing.chats);
    return listing;
}

Result<Chat> ChatStore::load(const std::string& id, const std::string& now) const {
    // The order matters: a chat saved in this run wins over its file, and a removed chat fails
    // before a file still on disk can be read.
    if (auto found = in_memory_.find(id); found != in_memory_.end()) return found->second;
    if (deleted_.count(id) != 0) return fail("the chat was deleted");
    if (read_files_) return load_file(id, now);
    return fail("there is no such chat");
}

const Chat* ChatStore::in_memory(const std::string& id) const {
    const auto found = in_memory_.find(id);
    return found == in_memory_.end() ? nullptr : &found->second;
}

bool ChatStore::has(const std::string& id) const {
    if (in_memory_.count(id) != 0) return true;
    if (deleted_.count(id) != 0 || !read_files_) return false;
    struct stat info;
    // Any entry at the path counts, even a folder or a file that cannot be read.
    return ::stat(path_of(id).c_str(), &info) == 0;
}

Status ChatStore::save(const Chat& chat) {
    if (!write_files_) {
        // A copy is stored, replacing whatever was saved before under that id.
        in_memory_[chat.id] = chat;
        return {};
    }
    const std::string text = write_chat(chat);
    // The text must read back before it may replace the file. The quick check settles that for
    // nearly every text; the reader itself has the last word on the rest, and the message.
    Status readable;
    // The check receives the text just built. Its verdict is also kept in `readable`, so that
    // after the write a refused text is told apart from a failed write and reported with its own
    // message. Only when the quick check does not answer Readable is the full reader run, and only
    // a failure of that reader refuses the text.
    const auto check = [&]() -> Status {
        if (check_chat_text(text) != ChatTextVerdict::Readable) {
            if (Result<Chat> back = read_chat(text, ChatReadOptions{chat.id, false, chat.created}); !back) {
                readable = fail("refusing to write a chat file that could not be read back (" + back.error() + ")");
            }
        }
        return readable;
    };
    const std::string path = path_of(chat.id);
    // The backup is made on the first save of each id for the life of the store. The id is
    // recorded only after the backup succeeds, so a failed backup stops this save and is tried
    // again on the next one.
    if (backed_up_.count(chat.id) == 0) {
        if (Status kept = keep_backup(path); !kept) return fail(path + ": " + kept.error());
        backed_up_.insert(chat.id);
    }
    const Status written = write_file_safely(path, text, check);
    // A refusal from the read-back check is reported ahead of any write error.
    if (!readable) return readable;
    if (!written) return fail(path + ": " + written.error());
    return {};
}

Status ChatStore::remove(const std::string& id) {
    in_memory_.erase(id);
    const std::string pictures = join_path(folder_, picture_folder_name(id));
    // In-memory pictures are keyed by their full path. The trailing "/" keeps the folder "P" from
    // also matching pictures kept under "P2/".
    std::erase_if(pictures_in_memory_, [&](const auto& kept) { return kept.first.starts_with(pictures + "/"); });
    if (!write_files_) {
        // Marked deleted instead, so `list`, `load` and `has` stop seeing the chat's file as well.
        deleted_.insert(id);
        return {};
    }
    const std::string path = path_of(id);
    // A file that is already missing is not an error, so a chat that was never saved can still be
    // removed. Any other error returns before the backup and pictures are touched.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        return fail("cannot delete the chat file: " + error_text(errno));
    }
    ::unlink((path + ".bak").c_str());
    // Forgetting the id lets a later save of a new chat under the same id make a fresh backup.
    backed_up_.erase(id);
    remove_picture_folder(pictures);
    return {};
}

std::string ChatStore::picture_path(const std::string& chat_id, const Picture& picture) const {
    return join_path(join_path(folder_, picture_folder_name(chat_id)), picture_file_name(picture));
}

Status ChatStore::keep_picture(const std::string& chat_id, const Picture& picture, std::string_view bytes) {
    const std::string path = picture_path(chat_id, picture);
    if (!write_files_) {
        // The first bytes stored for a path stay; later calls for the same path change nothing.
        if (pictures_in_memory_.count(path) == 0) pictures_in_memory_[path] = std::make_shared<const std::string>(bytes);
        return {};
    }
    // Named by what it holds: a file of that name holds the same picture.
    if (picture_file_exists(path)) return {};
    if (const Status written = write_file_safely(path, bytes); !written) return fail(path + ": " + written.error());
    return {};
}

std::shared_ptr<const std::string> ChatStore::picture_in_memory(const std::string& chat_id,
                                                                const Picture& picture) const {
    // The key is the full picture path, built the same way as in `keep_picture`.
    const auto found = pictures_in_memory_.find(picture_path(chat_id, picture));
    return found == pictures_in_memory_.end() ? nullptr : found->second;
}

bool ChatStore::has_picture(const std::string& chat_id, const Picture& picture) const {
    if (picture_in_memory(chat_id, picture)) return true;
    // Memory is checked first; the folder only when reading is on.
    return read_files_ && picture_file_exists(picture_path(chat_id, picture));
}

std::vector<MissingPicture> ChatStore::missing_pictures(const Chat& chat) const {
    std::vector<MissingPicture> missing;
    for (const Message& message : chat.messages) {
        for (const Picture& picture : message.pictures) {
            if (has_picture(chat.id, picture)) continue;
            missing.push_back({chat.id, chat.title, picture.name, picture_path(chat.id, picture)});
        }
    }
    return missing;
}

std::optional<std::string> ChatStore::picture_bytes(const std::string& chat_id, const Picture& picture) const {
    // The bytes are copied out of the shared string.
    if (std::shared_ptr<const std::string> kept = picture_in_memory(chat_id, picture)) return *kept;
    if (!read_files_) return std::nullopt;
    auto bytes = read_whole_file(picture_path(chat_id, picture));
    if (!bytes) return std::nullopt;
    return std::move(bytes.value());
}

}  // namespace kelvo
