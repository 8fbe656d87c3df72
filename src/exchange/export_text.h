// The four layouts a chat is exported in. The date is the export time, a local timestamp.
#pragma once

#include <string>
#include <string_view>

#include "exchange/export_names.h"
#include "store/chat.h"

namespace kelvo {

// "You"; "Assistant", or "Assistant (model @ server)" with the parts the reply has. Other
// messages are not exported in the reading formats and have no label.
std::string export_role_label(const Message& message);

// Line breaks of every kind (LF, VT, FF, CR, NEL, LS, PS) become spaces, for one-line headers.
std::string one_line(std::string_view text);

// `&`, `<`, `>`, `"` and `'` as entities; everything else unchanged.
std::string html_escape(std::string_view text);

std::string markdown_export(const Chat& chat, std::string_view date);
std::string plain_text_export(const Chat& chat, std::string_view date);
// The line of sixty hyphens after the head and after each message of a plain-text export.
inline constexpr std::string_view kPlainTextRule = "------------------------------------------------------------";
std::string html_export(const Chat& chat, std::string_view date);

// The file's text in the format; the chat file is the chat file itself and has no date.
std::string export_text(const Chat& chat, ExportFormat format, std::string_view date);

}  // namespace kelvo
