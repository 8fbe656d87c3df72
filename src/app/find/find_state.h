// A search over the messages of every chat: what was asked and what has been found so far.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "jobs/chat_search_job.h"

namespace kelvo {

struct FindState {
    std::string text;  // as typed, trimmed
    std::vector<ChatSearchHit> hits;
    std::size_t chats_searched = 0;
    std::size_t chats_total = 0;
    std::size_t unreadable = 0;
    bool searching = false;
    bool cut = false;                 // stopped at the most matches kept
    std::uint64_t search_number = 0;  // of the latest search; reports of older ones are dropped
    std::shared_ptr<std::atomic<bool>> cancelled;
};

}  // namespace kelvo
