// The conversation of a chat as styled lines: each message with its speaker line and time, its
// text and numbered code blocks, and the reply that is arriving. Pure, so it is tested without a
// terminal; the Chat view keeps the result between frames.
#pragma once

#include <vector>

#include "app/pages/chat/open_chat.h"
#include "app/pages/chat/markdown_lines.h"
#include "store/chat.h"
#include "store/data_file.h"

namespace kelvo {

// Appends a message's content: its text segments and code blocks. Code blocks of replies take
// numbers from `next_block` on, which moves past them.
void format_message_content(std::string_view content, Role role, int& next_block, const FormatOptions& options,
                            std::vector<FormattedLine>& out);

// The line naming who wrote the message (the server's name looked up in `servers`), its time and
// whether it was stopped.
FormattedLine speaker_line(const Message& message, const std::vector<Server>& servers, const FormatOptions& options);

// Appends the thoughts of a reply before its answer: nothing for blank thoughts; folded, one dim
// line "thought for {n} lines"; unfolded, that line and the thoughts, dim, with their code blocks
// unnumbered, and an empty line.
void format_thoughts(std::string_view thoughts, const FormatOptions& options, std::vector<FormattedLine>& out);

// Appends a line for each picture of a user's message, dim: "Picture: cat.png 800×600 118 KB".
void format_pictures(const std::vector<Picture>& pictures, const FormatOptions& options,
                     std::vector<FormattedLine>& out);

// Appends a whole message: its speaker line, a reply's thoughts, its content (a reply's answer)
// and an empty line.
// A tool result shows as the line of the call it answers (`call`, none when it answers none), with
// the arguments and the result under it when calls are unfolded.
void format_message(const Message& message, const std::vector<Server>& servers, int& next_block,
                    const FormatOptions& options, std::vector<FormattedLine>& out, const ToolCall* call = nullptr);

// The lines of a tool round's calls not answered yet, after the messages: waiting for the user's
// answer, or running.
void format_pending_calls(const Chat& chat, const ToolRound& round, const FormatOptions& options,
                          std::vector<FormattedLine>& out);

// The parts of an arriving reply: its header line, the line shown before any text came, and the
// cursor that ends the last line of the text so far (on a line of its own after an empty one).
FormattedLine reply_header(const ArrivingReply& reply, const FormatOptions& options);
FormattedLine thinking_line(const FormatOptions& options);
void add_reply_cursor(const FormatOptions& options, std::vector<FormattedLine>& out);

// Where an arriving reply stands: nothing yet; thinking (reasoning has come, no answer yet); or
// answering, with its thoughts so far and the answer.
struct ArrivingParts {
    enum class Phase { Waiting, Thinking, Answering };
    Phase phase = Phase::Waiting;
    std::string_view apart;   // reasoning received apart from the text
    std::string_view block;   // the inside of the text's thoughts block
    std::string_view answer;  // empty until answering
};
ArrivingParts arriving_parts(const ArrivingReply& reply);

// While thinking: "thinking… {seconds}s" and the newest line of the thoughts, cut to the width.
FormattedLine thinking_progress_line(std::string_view thoughts, const FormatOptions& options);

// Appends the arriving reply: header, the text so far with its cursor (or the thinking line) and
// an empty line.
void format_reply(const ArrivingReply& reply, int& next_block, const FormatOptions& options,
                  std::vector<FormattedLine>& out);

// Every message of the chat but those of other roles (and the one an arriving regenerated reply
// will replace), then the arriving reply. `servers` names the servers that replies recorded.
std::vector<FormattedLine> format_conversation(const Chat& chat, const ArrivingReply* reply,
                                               const std::vector<Server>& servers, const FormatOptions& options);

}  // namespace kelvo
