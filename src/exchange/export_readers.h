// Reading back the Markdown and plain-text exports this program writes, so that an export can be
// continued as a conversation. Both readers are strict about the layout and lenient about
// nothing else: a text that is not laid out as an export is not recognized.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/chat.h"

namespace kelvo {

struct ImportedMessage {
    Role role = Role::User;  // User or Assistant
    std::optional<std::string> detail;  // inside the parentheses of "Assistant (...)"
    std::string time;                   // as written; may be empty
    std::string content;
};

struct ImportedExport {
    std::optional<std::string> title;
    std::optional<std::string> system_prompt;  // Markdown only
    std::vector<ImportedMessage> messages;     // never empty
};

std::optional<ImportedExport> read_markdown_export(std::string_view text);
std::optional<ImportedExport> read_plain_text_export(std::string_view text);

// Either kind. A plain-text export is recognized by its own layout first: its messages may hold
// lines such as "## You" that the Markdown reader would take for headers.
std::optional<ImportedExport> read_export(std::string_view text);

}  // namespace kelvo
