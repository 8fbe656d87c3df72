// Searching every chat away from the main thread: thousands of chat files would otherwise freeze
// the screen. Matches are reported in batches as they are found, newest chats first.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "store/chat_search.h"
#include "store/chat_store.h"

namespace kelvo {

// At most this many matches are kept; a search that finds more stops there and says so.
inline constexpr std::size_t kMaxSearchHits = 1000;

// Everything the search reads, copied, so the job never touches the application.
struct ChatSearchRequest {
    std::string text;                   // as typed
    std::vector<Chat> open_chats;       // as they are on screen, arriving replies included
    std::vector<std::string> chat_ids;  // the saved chats, newest first
    ChatStore store{"", false, false};  // a copy; only read
    std::string now;                    // stands in for a missing creation time
    std::uint64_t search_number = 0;
    std::shared_ptr<std::atomic<bool>> cancelled = std::make_shared<std::atomic<bool>>(false);
    std::vector<ToolServer> tool_servers;  // name the tools whose results match
};

// What a search has found since its last report, and how far it has got.
struct ChatSearchFound {
    std::uint64_t search_number = 0;
    std::vector<ChatSearchHit> hits;  // new since the last report
    std::size_t chats_searched = 0;
    std::size_t chats_total = 0;
    std::size_t unreadable = 0;  // chat files that could not be read
    bool done = false;
    bool cut = false;  // stopped at kMaxSearchHits
};

// Searches open chats that were never saved first, then the saved chats in the given order (an
// open chat as it is on screen, not as saved). `report` gets the first match at once, then what
// was found at most every `interval`, and always a last report with done set, unless cancelled.
void run_chat_search(const ChatSearchRequest& request, const std::function<void(ChatSearchFound)>& report,
                     std::chrono::milliseconds interval = std::chrono::milliseconds(50));

}  // namespace kelvo
