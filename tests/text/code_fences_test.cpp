/*
 * Checks split_code_fences, which cuts a message into text segments and fenced code segments
 * carrying the fence's language. The table shows the rules: a fence is three or more backticks or
 * tildes, it closes only on a line of the same character at least as long with nothing but blanks
 * after it, the line feeds next to fences are not kept, and an unclosed fence takes the rest of
 * the message.
 */
#include <gtest/gtest.h>

#include "text/code_fences.h"

namespace kelvo {

// Shown by failing expectations.
void PrintTo(const MessageSegment& segment, std::ostream* out) {
    *out << (segment.is_code() ? "code[" + segment.language + "]" : std::string("text")) << "{" << segment.text
         << "}";
}

namespace {

// Text segments carry an empty language, so they compare equal only to segments built the same
// way.
MessageSegment text(std::string t) { return MessageSegment{SegmentKind::Text, "", std::move(t)}; }
MessageSegment code(std::string language, std::string c) {
    return MessageSegment{SegmentKind::Code, std::move(language), std::move(c)};
}

TEST(CodeFences, SplitsTextAndBlocks) {
    struct Case {
        std::string name;
        std::string content;
        std::vector<MessageSegment> segments;
    };
    // An empty message still gives one empty text segment, a carriage return before a line feed is
    // dropped, and indentation before a fence is not taken from the code lines.
    const std::vector<Case> cases = {
        {"plain text", "one\ntwo", {text("one\ntwo")}},
        {"empty message", "", {text("")}},
        {"block between text", "Here:\n```python\nprint(1)\n```\nDone.",
         {text("Here:"), code("python", "print(1)"), text("Done.")}},
        {"block alone", "```\na\n\nb\n```", {code("", "a\n\nb")}},
        {"empty block", "```sh\n```", {code("sh", "")}},
        {"carriage returns before line feeds are dropped", "a\r\n```c\r\nx;\r\n```\r\nb",
         {text("a"), code("c", "x;"), text("b")}},
        {"unclosed block takes the rest", "Start\n```\nline 1\n\nline 3",
         {text("Start"), code("", "line 1\n\nline 3")}},
        {"tilde fence", "~~~ruby\nputs 1\n~~~", {code("ruby", "puts 1")}},
        {"tildes inside backticks are code", "```\n~~~\nx\n```", {code("", "~~~\nx")}},
        {"backticks inside tildes are code", "~~~\n```\n~~~~~", {code("", "```")}},
        {"more fence characters still close", "```\nx\n`````", {code("", "x")}},
        {"fewer fence characters than three do not close", "```\nx\n``\n```", {code("", "x\n``")}},
        {"fence followed by a word is code", "```\n```js\nx\n```", {code("", "```js\nx")}},
        {"closing fence may have trailing blanks", "```\nx\n```   \ny", {code("", "x"), text("y")}},
        {"language is the first word", "```python extra words\nx\n```", {code("python", "x")}},
        {"language after blanks and many fence characters", "`````  rust  \nx\n`````", {code("rust", "x")}},
        {"indented fences open and close; code keeps its indentation",
         "Steps:\n   ```go\n  if x {\n      y()\n  }\n   ```\nend",
         {text("Steps:"), code("go", "  if x {\n      y()\n  }"), text("end")}},
        {"tab-indented fence", "\t```\n\tx\n\t```", {code("", "\tx")}},
        {"blocks back to back number separately", "```a\n1\n```\n```b\n2\n```", {code("a", "1"), code("b", "2")}},
        {"trailing line feed leaves an empty text line", "x\n", {text("x\n")}},
        {"text after a block keeps blank lines", "```\nx\n```\n\nafter", {code("", "x"), text("\nafter")}},
    };
    // Whole segment lists are compared, so both the kinds and the boundaries must match.
    for (const Case& c : cases) {
        EXPECT_EQ(split_code_fences(c.content), c.segments) << c.name;
    }
}

}  // namespace
}  // namespace kelvo
