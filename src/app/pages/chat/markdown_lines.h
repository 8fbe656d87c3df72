// Turning the text of a message into styled lines: the small Markdown subset the conversation
// shows (headings, rules, quotations, table rows, bullet and numbered items, paragraphs, inline
// code and emphasis) and the bands of code blocks. Pure, so it is tested without a terminal.
#pragma once

#include "store/tool_server.h"

#include <string_view>
#include <vector>

#include "text/code_fences.h"
#include "ui/formatted_line.h"

namespace kelvo {

struct FormatOptions {
    int width = 20;        // columns a line may take, its indentation included
    bool unicode = true;   // Unicode marks (bullet, rule, quote bar, ellipsis) or plain ASCII
    bool show_thoughts = false;  // replies' thoughts drawn whole, not as one line saying how long
    int reply_seconds = 0;       // how long the arriving reply has been thinking, for its thinking line
    const std::vector<ToolServer>* tool_servers = nullptr;  // for the names in tool calls' lines
};

// The formatting width for a content area `content_width` columns wide.
int conversation_format_width(int content_width);

// Appends the lines of a text segment, one Markdown rule per source line.
void format_text_segment(std::string_view text, const FormatOptions& options, std::vector<FormattedLine>& out);

// Appends a code block: a header line and a band of code lines. In a reply the header names the
// block's number and language; in the user's own message (where attached files arrive as blocks)
// it names the language or "file", and a block of more than 10 lines shows only its first 8. In
// a reply's thoughts it names the language or "code", unnumbered.
enum class BlockOwner : unsigned char { User, Assistant, Thoughts };
void format_code_block(const MessageSegment& block, BlockOwner owner, int number, const FormatOptions& options,
                       std::vector<FormattedLine>& out);

}  // namespace kelvo
