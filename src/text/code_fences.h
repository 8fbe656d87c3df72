// Fenced code blocks in a message: the conversation view draws them apart from prose and numbers
// them, and the code-block list copies, saves and runs them. Both split a message here, so the
// numbers the user sees in both places agree. The HTML export, the Summary count and the Markdown
// import find fences by rules of their own on purpose; each says why.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

enum class SegmentKind : std::uint8_t { Text, Code };

// One stretch of a message: text lines between blocks, or one code block.
struct MessageSegment {
    SegmentKind kind = SegmentKind::Text;
    std::string language;  // code only; may be empty
    std::string text;      // the lines joined with line feeds; for code without the fence lines

    bool is_code() const { return kind == SegmentKind::Code; }
    bool operator==(const MessageSegment&) const = default;
};

// Splits a message's content into its text and code segments, in order. A block opened by
// backticks is closed only by backticks (any number, three or more, with nothing but white space
// after them), one opened by tildes only by tildes; a block still open at the end takes the rest
// of the message. Fences may be indented; code lines keep their own indentation.
std::vector<MessageSegment> split_code_fences(std::string_view content);

}  // namespace kelvo
