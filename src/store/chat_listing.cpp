#include "store/chat_listing.h"

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>
#include <unordered_map>

#include "store/chat_file.h"
#include "store/file_reading.h"
#include "store/identifiers.h"
#include "store/path_parts.h"
#include "store/safe_write.h"
#include "sys/free_memory.h"
#include "text/utf8.h"

namespace kelvo {
namespace {

constexpr std::string_view kChatExtension = ".json";
// The progress is told after this many files, and at the end.
constexpr std::size_t kProgressStep = 500;
constexpr std::size_t kLargeListedChat = 1 << 20;

bool is_chat_file_name(std::string_view name) {
    return name.size() > kChatExtension.size() && name.ends_with(kChatExtension);
}

// The names of the entries ending in ".json", in byte order; empty when the folder cannot be
// read. Whether each is a regular file is settled by its stamp.
std::vector<std::string> chat_file_names(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return names;
    while (const dirent* entry = ::readdir(dir)) {
        if (!is_chat_file_name(entry->d_name)) continue;
        if (entry->d_type != DT_REG && entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN) continue;
        names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

// The stamp of a regular file (after following links); none for anything else.
std::optional<FileStamp> regular_file_stamp(const std::string& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return stamp_of(path);
}

// The entries of the index by file name, and when the listing that wrote it began.
struct KnownChats {
    std::unordered_map<std::string, IndexedChat> entries;
    std::int64_t listed_ns = 0;
};

KnownChats read_index_file(const std::string& path) {
    KnownChats known;
    auto bytes = read_whole_file(path);
    if (!bytes) return known;
    std::optional<ChatIndex> index = read_chat_index(*bytes);
    if (!index) return known;
    known.listed_ns = index->listed_ns;
    known.entries.reserve(index->entries.size());
    for (IndexedChat& entry : index->entries) {
        std::string name = entry.file_name;
        known.entries.emplace(std::move(name), std::move(entry));
    }
    return known;
}

}  // namespace

void sort_chat_list(std::vector<ChatSummary>& chats) {
    std::sort(chats.begin(), chats.end(), [](const ChatSummary& a, const ChatSummary& b) {
        if (a.updated != b.updated) return a.updated > b.updated;
        return a.id < b.id;
    });
}

Result<Chat> read_chat_file(const std::string& path, const std::string& id, const std::string& now, std::size_t& size) {
    auto bytes = read_whole_file(path);
    if (!bytes) return fail("cannot read the file: " + bytes.error());
    size = bytes->size();
    // A file that reads cleanly is valid UTF-8 throughout (the reader checks every string, and
    // anything outside strings must be plain JSON punctuation), so the encoding is looked at
    // only when reading fails, to give the right reason.
    Result<Chat> chat = read_chat(*bytes, ChatReadOptions{id, false, now});
    if (!chat && !is_valid_utf8(*bytes)) return fail("the file is not valid UTF-8 text");
    return chat;
}

ChatListing list_chat_folder(const std::string& folder, const ListingOptions& options) {
    ChatListing listing;
    ChatIndex index{file_clock_now_ns(), {}};
    const std::vector<std::string> names = chat_file_names(folder);
    const std::string index_path = join_path(folder, std::string(kChatIndexName));
    KnownChats known = read_index_file(index_path);
    std::vector<IndexedChat>& entries = index.entries;
    entries.reserve(names.size());
    bool changed = false;
    std::size_t done = 0;
    for (const std::string& name : names) {
        if (options.progress && ++done % kProgressStep == 0) options.progress(done, names.size());
        const std::string stem = name.substr(0, name.size() - kChatExtension.size());
        if (slug(stem) != stem) {
            listing.unreadable.push_back({to_valid_utf8(name), "the file name is not a chat id (letters, digits, - and _)"});
            continue;
        }
        const std::string path = join_path(folder, name);
        const std::optional<FileStamp> stamp = regular_file_stamp(path);
        if (!stamp) continue;
        const auto found = known.entries.find(name);
        if (found != known.entries.end() && still_true(found->second, *stamp, known.listed_ns)) {
            entries.push_back(std::move(found->second));
            known.entries.erase(found);
        } else {
            if (found != known.entries.end()) known.entries.erase(found);
            changed = true;
            IndexedChat entry{name, *stamp, std::nullopt, {}};
            std::size_t size = 0;
            Result<Chat> chat = read_chat_file(path, stem, options.now, size);
            // Reading a long chat leaves its text and its JSON tree free in the heap, megabytes
            // that would otherwise stay with the program.
            if (size >= kLargeListedChat) give_back_free_memory();
            if (chat) {
                entry.summary = summarize(*chat);
            } else {
                entry.unreadable_reason = chat.error();
            }
            entries.push_back(std::move(entry));
        }
        const IndexedChat& entry = entries.back();
        if (entry.summary) {
            listing.chats.push_back(*entry.summary);
        } else {
            listing.unreadable.push_back({name, entry.unreadable_reason});
        }
    }
    if (options.progress) options.progress(names.size(), names.size());
    // Entries of files that are gone are dropped.
    if (!known.entries.empty()) changed = true;
    if (changed && options.write_index && !names.empty()) write_file_safely(index_path, write_chat_index(index));
    sort_chat_list(listing.chats);
    return listing;
}

}  // namespace kelvo
