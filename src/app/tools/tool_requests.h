// Background work for tool servers, as the outbox carries it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "http/cancel_handle.h"
#include "json/json.h"
#include "store/tool_server.h"

namespace kelvo {

struct ToolServerStartRequest {
    ToolServer server;
    std::uint64_t job_number = 0;
};

struct ToolServerStopRequest {
    std::string server_id;
};

struct ToolCallRequest {
    std::string server_id;
    std::string tool;
    JsonValue arguments;
    std::shared_ptr<CancelHandle> cancel;
    std::uint64_t job_number = 0;
};

// Shows the last lines a server wrote to its error output.
struct ToolServerErrorsRequest {
    std::string server_id;
    std::string server_name;
};

}  // namespace kelvo
