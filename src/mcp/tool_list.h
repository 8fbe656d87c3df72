// The tools a server offers, read from the pages of its `tools/list` answers.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "json/json.h"
#include "result.h"

namespace kelvo {

struct ToolInfo {
    std::string name;
    std::string title;        // empty when the server gives none
    std::string description;  // empty when the server gives none
    JsonValue input_schema;   // a JSON Schema object for the arguments
};

struct ToolListPage {
    std::vector<ToolInfo> tools;
    std::optional<std::string> next_cursor;  // absent on the last page
};

// The schema of a tool that takes no arguments, given to a tool whose server names none.
JsonValue empty_input_schema();

// One page of the list. A tool without a name is skipped; a missing (or non-object) inputSchema
// becomes empty_input_schema(). Fails when the result holds no list of tools.
Result<ToolListPage> read_tool_list_page(const JsonValue& result);

}  // namespace kelvo
