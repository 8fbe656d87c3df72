// A reply the application wants sent: everything the job copies when it starts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backend/backend.h"

namespace kelvo {

struct ReplyRequest {
    std::uint64_t job_number = 0;
    Server server;
    std::string model;
    std::vector<ChatMessage> messages;
    std::vector<ToolOffer> tools;  // none: sent as without tools
    RequestOptions options;
    std::shared_ptr<CancelHandle> cancel;
};

}  // namespace kelvo
