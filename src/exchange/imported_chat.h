// The chats that loading a file makes: one that starts with the file as its first message, and
// one rebuilt from an export read back.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "exchange/export_readers.h"
#include "exchange/text_file.h"
#include "store/chat.h"

namespace kelvo {

// At most this many messages are taken from an export.
inline constexpr std::size_t kMaxImportedMessages = 10000;

// The chat text of a file: "[File: name]" and the text in a fence, without its last line feeds.
std::string file_message(std::string_view name, std::string_view text);

// A new chat titled after the file, with the file as its one User message, written at `now`.
Chat chat_with_file(const TextFile& file, const std::string& now);

// A new chat holding the export's messages; `file_name` gives the title when the export has none.
Chat chat_from_export(const ImportedExport& source, std::string_view file_name, const std::string& now);

// "llama3.2:3b @ ollama-local" is a model and a server id; without " @ " it is all model.
void read_reply_detail(std::string_view detail, Message& message);

}  // namespace kelvo
