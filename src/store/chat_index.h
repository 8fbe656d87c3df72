// The index of the chat list, kept beside the chats (sessions/.index) so that the list comes
// without reading every chat file: for each file its name, what its folder entry said when it was
// read (size, times, inode), and the row of the list it gave, or why it could not be read. The
// index never outranks the files: an entry whose file's folder entry differs is read again.
//
// A file changed in the same tick of the file system's clock as its last look has the same stamp
// before and after, so entries of files changed shortly before the listing began are read again
// (as version control systems treat their own indexes).
//
// The file is text, one entry a line, fields between tabs, so that 100,000 chats read in a blink:
//   kelvo chat index 1
//   listed <ns since 1970 when the listing began>
//   c <name> <size> <mtime ns> <ctime ns> <inode> <created> <updated> <messages> <server> <model> <title>
//   u <name> <size> <mtime ns> <ctime ns> <inode> <reason>
//   end <entries>
// Text fields escape backslash, tab, line feed and carriage return (\\ \t \n \r); a missing
// server or model is a lone \-.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/chat.h"

namespace kelvo {

inline constexpr std::string_view kChatIndexName = ".index";

// What a chat file's folder entry says; a file whose stamp changed has changed.
struct FileStamp {
    std::uint64_t size = 0;
    std::int64_t modified_ns = 0;
    std::int64_t changed_ns = 0;  // the inode's change time: a hand edit cannot set it back
    std::uint64_t inode = 0;

    bool operator==(const FileStamp&) const = default;
};

// The stamp of the file at path, after following links; none when it cannot be looked up.
std::optional<FileStamp> stamp_of(const std::string& path);

struct IndexedChat {
    std::string file_name;  // "abc.json"
    FileStamp stamp;
    std::optional<ChatSummary> summary;  // none: the file could not be read,
    std::string unreadable_reason;       // and why

    bool operator==(const IndexedChat&) const = default;
};

struct ChatIndex {
    std::int64_t listed_ns = 0;  // when the listing that wrote it began
    std::vector<IndexedChat> entries;

    bool operator==(const ChatIndex&) const = default;
};

std::string write_chat_index(const ChatIndex& index);

// An index file; none when the text is not a whole index of this version (missing, damaged, cut
// short, older): the caller then reads the files.
std::optional<ChatIndex> read_chat_index(std::string_view text);

// Whether an entry still tells the file whose stamp is now `stamp`: the stamp is the same, and
// the file had not changed shortly before the listing that wrote the entry began.
bool still_true(const IndexedChat& entry, const FileStamp& stamp, std::int64_t listed_ns);

// The time by the clock file times are taken from, in nanoseconds since 1970.
std::int64_t file_clock_now_ns();

}  // namespace kelvo
