// The tools a chat offers to its model, under the names the model sees: the server's id and the
// tool's name joined by "__" ("files__read_text_file"), so that two servers may both have
// "search". OpenAI-compatible servers take names of at most 64 letters, digits, "_" and "-";
// a name that breaks that rule is made to keep it with a short hash that maps back.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/tools/tool_runs.h"
#include "backend/backend.h"
#include "store/tool_server.h"

namespace kelvo {

struct OfferedTool {
    std::string server_id;
    std::string tool;
};

struct ToolCatalog {
    std::vector<ToolOffer> offers;                 // in the order of the servers and their tools
    std::map<std::string, OfferedTool> by_name;    // offered name → server and tool
};

// The name the model sees for a tool of a server.
std::string offered_tool_name(std::string_view server_id, std::string_view tool);

// The tools of the enabled servers that are ready.
ToolCatalog tool_catalog(const std::vector<ToolServer>& servers, const ToolsState& tools);

}  // namespace kelvo
