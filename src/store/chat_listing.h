// The list of the chat files in a sessions folder, read through the folder's index: each file is
// looked up (not read) and only those the index does not know as they are now are read. The
// index is written again when anything in it changed.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "result.h"
#include "store/chat.h"
#include "store/chat_index.h"

namespace kelvo {

struct ChatListing {
    std::vector<ChatSummary> chats;         // newest first, then by id
    std::vector<UnreadableChat> unreadable;  // by file name
};

// Newest first, then by id.
void sort_chat_list(std::vector<ChatSummary>& chats);

// Told how far the listing got: files looked at, of all the chat files in the folder.
using ListingProgress = std::function<void(std::size_t done, std::size_t total)>;

struct ListingOptions {
    std::string now;            // stands in for a missing creation time
    bool write_index = true;    // false: the index is read but never written (dump and demo runs)
    ListingProgress progress;   // may be empty
};

// Never writes or repairs a chat file. A folder that cannot be read (it may not exist yet) lists
// no chats.
ChatListing list_chat_folder(const std::string& folder, const ListingOptions& options);

// Reads one chat file; its size goes to `size`. The reason, when it cannot be read, is the one
// the list shows.
Result<Chat> read_chat_file(const std::string& path, const std::string& id, const std::string& now, std::size_t& size);

}  // namespace kelvo
