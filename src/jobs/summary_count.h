// Counting the Summary figures away from the main thread: reading up to two thousand chat files
// would otherwise freeze the screen.
#pragma once

#include <cstdint>
#include <string>

#include "store/chat_store.h"
#include "summary/summary_figures.h"

namespace kelvo {

// Everything the count reads, copied, so the job never touches the application.
struct SummaryCountRequest {
    SummarySource source;
    ChatStore store;  // a copy; only read, for chats kept in memory as well as files
    std::string now;  // stands in for a missing creation time
    std::uint64_t count_number = 0;
};

SummaryFigures run_summary_count(const SummaryCountRequest& request);

}  // namespace kelvo
