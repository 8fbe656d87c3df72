// What a tool call came to, as the text a model reads: read from a `tools/call` result.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "json/json.h"
#include "result.h"

namespace kelvo {

// A result longer than this many characters is cut, with kToolResultCutNote after it.
inline constexpr std::size_t kToolResultLimit = 100000;
inline constexpr const char* kToolResultCutNote = "[Cut at 100,000 characters.]";

struct ToolResult {
    std::string text;
    bool is_error = false;  // the tool itself reports a failure (the call as such worked)
};

// The content parts in order, one after the other with a line feed between: text parts as they
// are, an embedded resource with text as its text, anything else as one line in brackets
// ("[image/png, 12 KB]", "[resource file:///x.txt]"). A result with no content but with
// structuredContent is that content as compact JSON. Fails when the result is not an object.
Result<ToolResult> read_tool_result(const JsonValue& result);

// The one-line description of a part that is not text, e.g. "[audio/wav, 3 KB]".
std::string describe_content_part(const JsonValue& part);

// The size of the bytes that base64 text stands for, as people read it: "740 bytes", "12 KB",
// "3.4 MB".
std::string base64_size_text(std::string_view base64);

// The text cut after kToolResultLimit characters (never inside a character), with a line
// holding kToolResultCutNote added; shorter text is returned as it is.
std::string cut_tool_text(std::string text);

}  // namespace kelvo
