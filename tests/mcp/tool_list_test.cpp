// Pages of a tools/list answer.
#include <gtest/gtest.h>

#include "mcp/tool_list.h"

namespace kelvo {
namespace {

// A parse failure is recorded with EXPECT and a default JsonValue is returned, so the test goes on
// and read_tool_list_page is given that default.
JsonValue tool_list_page_of(const std::string& text) {
    JsonParseResult parsed = parse(text);
    EXPECT_TRUE(parsed.ok()) << text;
    return parsed.ok() ? *parsed : JsonValue();
}

// Four tools go in and three come out: the nameless one is dropped. get-tiny-image takes its title
// from annotations.title, and a missing or non-object inputSchema becomes an empty object schema.
TEST(McpToolList, ReadsToolsAndTheCursor) {
    const auto page = read_tool_list_page(tool_list_page_of(R"({
        "tools": [
          {"name": "echo", "title": "Echo Tool", "description": "Echoes back the input string",
           "inputSchema": {"type": "object", "properties": {"message": {"type": "string"}}, "required": ["message"]}},
          {"description": "a tool without a name"},
          {"name": "get-tiny-image", "annotations": {"title": "Tiny image"}},
          {"name": "odd", "inputSchema": "not an object"}
        ],
        "nextCursor": "page-2"})"));
    ASSERT_TRUE(page.ok()) << page.error();
    ASSERT_EQ(page->tools.size(), 3u);
    EXPECT_EQ(page->tools[0].name, "echo");
    EXPECT_EQ(page->tools[0].title, "Echo Tool");
    EXPECT_EQ(page->tools[0].description, "Echoes back the input string");
    EXPECT_EQ(to_compact(page->tools[0].input_schema),
              R"({"type":"object","properties":{"message":{"type":"string"}},"required":["message"]})");
    EXPECT_EQ(page->tools[1].title, "Tiny image");
    EXPECT_EQ(page->tools[1].description, "");
    EXPECT_EQ(to_compact(page->tools[1].input_schema), R"({"type":"object","properties":{}})");
    EXPECT_EQ(to_compact(page->tools[2].input_schema), R"({"type":"object","properties":{}})");
    EXPECT_EQ(page->next_cursor, "page-2");
}

// A null or empty nextCursor means the last page. A tool with an empty name is dropped, but the
// cursor "x" is kept. A tools value that is not an array or is missing, or a result that is not an
// object, gives the one fixed error text.
TEST(McpToolList, LastPagesAndUnreadableOnes) {
    struct Case {
        std::string result;
        bool readable;
        std::size_t tools;
        bool has_cursor;
    };
    const std::vector<Case> cases = {
        {R"({"tools":[]})", true, 0, false},
        {R"({"tools":[{"name":"a"}],"nextCursor":null})", true, 1, false},
        {R"({"tools":[{"name":"a"}],"nextCursor":""})", true, 1, false},
        {R"({"tools":[{"name":""}],"nextCursor":"x"})", true, 0, true},
        {R"({"tools":{}})", false, 0, false},
        {R"({})", false, 0, false},
        {R"([])", false, 0, false},
    };
    for (const Case& c : cases) {
        const auto page = read_tool_list_page(tool_list_page_of(c.result));
        ASSERT_EQ(page.ok(), c.readable) << c.result;
        if (!page.ok()) {
            EXPECT_EQ(page.error(), "The server's list of tools is not readable.");
            continue;
        }
        EXPECT_EQ(page->tools.size(), c.tools) << c.result;
        EXPECT_EQ(page->next_cursor.has_value(), c.has_cursor) << c.result;
    }
}

}  // namespace
}  // namespace kelvo
