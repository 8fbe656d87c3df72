/*
 * Turns one tools/list result into a ToolListPage. A text field is kept only when it is a string
 * and is left empty otherwise; the caller asks for further pages with next_cursor.
 */
#include "mcp/tool_list.h"

namespace kelvo {
namespace {

// A missing key and a value that is not a string both give "", so callers only test for empty.
std::string tool_list_text(const JsonValue& object, std::string_view key) {
    const JsonValue* value = get(object, key);
    return value != nullptr && value->is_string() ? value->as_string() : std::string();
}

}  // namespace

JsonValue empty_input_schema() {
    return JsonValue::object({{"type", "object"}, {"properties", JsonValue::object()}});
}

Result<ToolListPage> read_tool_list_page(const JsonValue& result) {
    const JsonValue* tools = get(result, "tools");
    if (tools == nullptr || !tools->is_array()) return fail("The server's list of tools is not readable.");
    ToolListPage page;
    for (const JsonValue& tool : tools->as_array()) {
        ToolInfo info;
        info.name = tool_list_text(tool, "name");
        // A name that is missing or not a string counts as empty, and the tool is dropped.
        if (info.name.empty()) continue;
        info.title = tool_list_text(tool, "title");
        // Servers written before tools had a title of their own put it in the annotations.
        if (info.title.empty()) {
            if (const JsonValue* annotations = get(tool, "annotations")) info.title = tool_list_text(*annotations, "title");
        }
        info.description = tool_list_text(tool, "description");
        const JsonValue* schema = get(tool, "inputSchema");
        info.input_schema = schema != nullptr && schema->is_object() ? *schema : empty_input_schema();
        page.tools.push_back(std::move(info));
    }
    // An empty cursor counts as no cursor, so the list ends here rather than being asked for again
    // with "".
    if (const JsonValue* cursor = get(result, "nextCursor"); cursor != nullptr && cursor->is_string() &&
                                                              !cursor->as_string().empty()) {
        page.next_cursor = cursor->as_string();
    }
    return page;
}

}  // namespace kelvo
