// tools/call results as the text a model reads.
#include <gtest/gtest.h>

#include "mcp/tool_result.h"

namespace kelvo {
namespace {

// On a parse failure the EXPECT records it and a default JsonValue stands in, so read_tool_result
// still runs.
JsonValue tool_result_of(const std::string& text) {
    JsonParseResult parsed = parse(text);
    EXPECT_TRUE(parsed.ok()) << text;
    return parsed.ok() ? *parsed : JsonValue();
}

// The data is base64_length copies of 'A'; only its length matters for the size that is described.
JsonValue tool_part_with_data(const std::string& type, const std::string& mime, std::size_t base64_length) {
    return JsonValue::object({{"type", type}, {"data", std::string(base64_length, 'A')}, {"mimeType", mime}});
}

// Text parts join with "\n" even when one already ends in a line feed ("b\n" then "c" gives
// "b\n\nc"). 12 base64 characters with one padding sign count as 8 bytes, and the blob "AAAA" as
// 3. An unknown type shows as "[type part]". structuredContent is used only when content gives no
// text.
TEST(McpToolResult, ReadsEveryKindOfPart) {
    struct Case {
        std::string result;
        std::string text;
        bool is_error;
    };
    const std::vector<Case> cases = {
        {R"({"content":[{"type":"text","text":"Echo: hi"}]})", "Echo: hi", false},
        {R"({"content":[{"type":"text","text":"a"},{"type":"text","text":"b\n"},{"type":"text","text":"c"}]})",
         "a\nb\n\nc", false},
        {R"({"content":[{"type":"text","text":"MCP error -32602: Tool nosuch not found"}],"isError":true})",
         "MCP error -32602: Tool nosuch not found", true},
        {R"({"content":[{"type":"text","text":"Here:"},{"type":"image","data":"iVBORw0KGgo=","mimeType":"image/png"}]})",
         "Here:\n[image/png, 8 bytes]", false},
        {R"({"content":[{"type":"resource","resource":{"uri":"file:///x.txt","mimeType":"text/plain","text":"inside"}}]})",
         "inside", false},
        {R"({"content":[{"type":"resource","resource":{"uri":"file:///x.bin","mimeType":"application/zip","blob":"AAAA"}}]})",
         "[resource file:///x.bin, application/zip, 3 bytes]", false},
        {R"({"content":[{"type":"resource_link","uri":"file:///x.txt","name":"x.txt"}]})", "[resource file:///x.txt]", false},
        {R"({"content":[{"type":"widget"}]})", "[widget part]", false},
        {R"({"content":[],"structuredContent":{"temperature":22.5,"conditions":"Sunny"}})",
         R"({"temperature":22.5,"conditions":"Sunny"})", false},
        {R"({"content":[{"type":"text","text":"{}"}],"structuredContent":{"a":1}})", "{}", false},
        {R"({})", "", false},
    };
    for (const Case& c : cases) {
        const auto read = read_tool_result(tool_result_of(c.result));
        ASSERT_TRUE(read.ok()) << c.result;
        EXPECT_EQ(read->text, c.text) << c.result;
        EXPECT_EQ(read->is_error, c.is_error) << c.result;
    }
    // A top-level array is not a readable result.
    EXPECT_FALSE(read_tool_result(tool_result_of("[]")).ok());
}

// Sizes are the decoded length: 16384 characters give 12288 bytes, shown as 12 KB; 4096 give 3072,
// shown as 3 KB; 4 MiB of characters give 3 MiB, shown as 3.0 MB with one decimal. A part without
// data shows only its type.
TEST(McpToolResult, PicturesAndSoundsAreOneLineWithTheirSize) {
    EXPECT_EQ(describe_content_part(tool_part_with_data("image", "image/png", 16384)), "[image/png, 12 KB]");
    EXPECT_EQ(describe_content_part(tool_part_with_data("audio", "audio/wav", 4096)), "[audio/wav, 3 KB]");
    EXPECT_EQ(describe_content_part(tool_part_with_data("image", "image/jpeg", 4 * 1024 * 1024)), "[image/jpeg, 3.0 MB]");
    EXPECT_EQ(describe_content_part(JsonValue::object({{"type", "image"}})), "[image]");
    // Padding lowers the count, so "AA==" is 1 byte in the singular; the line feed in "AAAA\nAAAA"
    // is not counted, leaving 8 characters and 6 bytes.
    EXPECT_EQ(base64_size_text("AA=="), "1 byte");
    EXPECT_EQ(base64_size_text("AAA="), "2 bytes");
    EXPECT_EQ(base64_size_text("AAAA\nAAAA"), "6 bytes");
}

// The limit counts characters, not bytes: two-byte text one character past the limit keeps 2 *
// limit bytes, and four-byte text exactly at the limit is left whole.
TEST(McpToolResult, LongTextIsCutAtAWholeCharacter) {
    struct Case {
        std::string name;
        std::string text;
        std::size_t kept_bytes;  // 0: not cut
    };
    const std::string e_acute = "\xC3\xA9";
    const std::string emoji = "\xF0\x9F\x98\x80";
    std::string two_byte;
    for (std::size_t i = 0; i < kToolResultLimit + 1; ++i) two_byte += e_acute;
    std::string four_byte;
    for (std::size_t i = 0; i < kToolResultLimit; ++i) four_byte += emoji;
    const std::vector<Case> cases = {
        {"ascii at the limit", std::string(kToolResultLimit, 'x'), 0},
        {"ascii one past", std::string(kToolResultLimit + 1, 'x'), kToolResultLimit},
        {"two-byte characters one past", two_byte, 2 * kToolResultLimit},
        {"four-byte characters at the limit", four_byte, 0},
    };
    for (const Case& c : cases) {
        const std::string cut = cut_tool_text(c.text);
        if (c.kept_bytes == 0) {
            EXPECT_EQ(cut, c.text) << c.name;
            continue;
        }
        // The kept part must be an exact byte prefix of the input, followed by nothing but the
        // note.
        EXPECT_EQ(cut.substr(0, c.kept_bytes), c.text.substr(0, c.kept_bytes)) << c.name;
        EXPECT_EQ(cut.substr(c.kept_bytes), "\n[Cut at 100,000 characters.]") << c.name;
    }

    // Through a whole result of many parts: the cut applies to what they make together.
    JsonValue result = JsonValue::object({{"content", JsonValue::array()}});
    // 30 parts of 10000 characters, plus the line feeds between them, far exceed the limit; the
    // cut is applied once to the joined text.
    for (int i = 0; i < 30; ++i) {
        get(result, "content")->push_back(JsonValue::object({{"type", "text"}, {"text", std::string(10000, 'y')}}));
    }
    const auto read = read_tool_result(result);
    ASSERT_TRUE(read.ok());
    // All characters here are ASCII, so the byte size equals the character count: the limit plus
    // the note.
    EXPECT_EQ(read->text.size(), kToolResultLimit + std::string("\n[Cut at 100,000 characters.]").size());
    EXPECT_TRUE(read->text.ends_with("y\n[Cut at 100,000 characters.]"));
}

}  // namespace
}  // namespace kelvo
