// What this run knows of each tool server: whether it was started, the tools it offers, why it
// failed; and the replies that wait for servers still starting.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/jobs/reply_request.h"
#include "mcp/tool_list.h"

namespace kelvo {

enum class ToolServerPhase { NotStarted, Starting, Ready, Failed };

struct ToolServerRun {
    ToolServerPhase phase = ToolServerPhase::NotStarted;
    std::vector<ToolInfo> tools;  // when ready
    std::string problem;          // when failed
    std::uint64_t job_number = 0;  // of the latest start; older answers are dropped
};

struct ToolsState {
    std::map<std::string, ToolServerRun> runs;  // by tool server id; missing: not started
    // Replies asked for while an enabled server was starting: sent, with the tools then ready,
    // once no enabled server is starting any more.
    std::vector<ReplyRequest> held_replies;
};

// "not started", "starting", "ready, 13 tools", "failed: …"
std::string tool_server_state_label(const ToolServerRun* run);

}  // namespace kelvo
