/*
 * Builds the text of an outgoing message and the title a new chat takes from it. file_block fences
 * an attachment's text, and append_file_block adds such blocks after typed text with a blank line
 * between. title_new_chat sets the title through title_from_message, and only for a chat that has
 * no messages and still carries the default title.
 */
#include "store/message_content.h"

#include "store/identifiers.h"
#include "text/utf8.h"

namespace kelvo {
namespace {

constexpr std::size_t kMessageTitleLength = 42;

}  // namespace

std::string file_block(std::string_view name, std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    std::string block = "[File: ";
    block.append(name).append("]\n```\n").append(text).append("\n```");
    return block;
}

void append_file_block(std::string& content, std::string_view name, std::string_view text) {
    if (!content.empty()) content += "\n\n";
    content += file_block(name, text);
}

std::string title_from_message(std::string_view content) {
    const std::string_view first_line = content.substr(0, content.find('\n'));
    const std::string title(trim_white_space(first_line));
    if (count_characters(title) <= kMessageTitleLength) return title;
    std::size_t count = 0;
    std::size_t cut = 0;
    for (; cut < title.size(); ++cut) {
        // Only bytes that are not UTF-8 continuation bytes (top bits 10) are counted, so the loop
        // stops on the lead byte of the 43rd character and the cut never splits one. For 50 ASCII
        // characters, cut ends at 42.
        if ((static_cast<unsigned char>(title[cut]) & 0xC0) != 0x80 && count++ == kMessageTitleLength) break;
    }
    return title.substr(0, cut) + "…";
}

void title_new_chat(Chat& chat, std::string_view first_message) {
    if (!chat.messages.empty() || chat.title != kNewChatTitle) return;
    std::string title = title_from_message(first_message);
    if (!title.empty()) chat.title = std::move(title);
}

}  // namespace kelvo
