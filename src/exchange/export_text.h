// The four layouts a chat is exported in. The date is the export time, a local timestamp.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/export_names.h"
#include "store/chat.h"
#include "store/tool_server.h"

namespace kelvo {

// "You"; "Assistant", or "Assistant (model @ server)" with the parts the reply has. Other
// messages are not exported in the reading formats and have no label.
std::string export_role_label(const Message& message);

// Line breaks of every kind (LF, VT, FF, CR, NEL, LS, PS) become spaces, for one-line headers.
std::string one_line(std::string_view text);

// A reply's figures for its header in an export, " · 312 tokens · 41 tok/s" with `dot` between
// the parts; empty for other messages and replies without figures.
std::string exported_usage(const Message& message, std::string_view dot);

// `&`, `<`, `>`, `"` and `'` as entities; everything else unchanged.
std::string html_escape(std::string_view text);

// The lines of the tool calls the reply at `reply` asked for, in order, each "⚙ " and the call
// as the conversation shows it with what came back: "⚙ Notes read_text_file path: \"todo.md\" → 42 lines".
// The tool servers give the servers' names; a call of a server not among them shows its offered
// name. Tool results are exported only this way, in their calls' lines.
std::vector<std::string> exported_tool_calls(const Chat& chat, std::size_t reply,
                                             const std::vector<ToolServer>& tool_servers);

// The bytes of a picture of the chat being exported; none when it is not there.
using PictureLoader = std::function<std::optional<std::string>(const Picture& picture)>;

// Each layout puts a reply's tool call lines right after its text; a reply without text but with
// calls has its header and the call lines. A message's pictures follow its text, a line each as
// picture_line gives it ("Picture: cat.png 800×600 118 KB").
std::string markdown_export(const Chat& chat, std::string_view date, const std::vector<ToolServer>& tool_servers = {});
std::string plain_text_export(const Chat& chat, std::string_view date,
                              const std::vector<ToolServer>& tool_servers = {});
// The line of sixty hyphens after the head and after each message of a plain-text export.
inline constexpr std::string_view kPlainTextRule = "------------------------------------------------------------";
// Pictures are shown in the page: <img> with the picture as a data URI and the picture's line as
// its alternative text (the line alone when `pictures` cannot give its bytes).
std::string html_export(const Chat& chat, std::string_view date, const std::vector<ToolServer>& tool_servers = {},
                        const PictureLoader& pictures = {});

// The chat file with each picture's bytes in its entry, so that importing it brings them back:
// "data", a data URI ("data:image/png;base64,…"). Pictures `pictures` cannot give go without.
std::string chat_file_export(const Chat& chat, const PictureLoader& pictures);

// The file's text in the format; the chat file is the chat file itself (with its pictures) and
// has no date.
std::string export_text(const Chat& chat, ExportFormat format, std::string_view date,
                        const std::vector<ToolServer>& tool_servers = {}, const PictureLoader& pictures = {});

}  // namespace kelvo
