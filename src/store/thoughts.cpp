/*
 * Separates a reply's thoughts from its answer and gives the figures the screen shows for them.
 * split_thoughts skips leading layout space, looks for "<think>" at the start, and either cuts at
 * the closing tag or treats the rest as an open block, with a partly arrived closing tag trimmed
 * off. The other functions build on it: answer_text for what is sent back, has_thoughts for
 * replies with thoughts, and the line helpers for the folded view.
 */
#include "store/thoughts.h"

#include <algorithm>

#include "text/utf8.h"

namespace kelvo {
namespace {

constexpr std::string_view kOpenTag = kThoughtsOpenTag;
constexpr std::string_view kCloseTag = kThoughtsCloseTag;

// Only these four characters count, whatever trim_white_space treats as white space.
bool is_layout_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

std::string_view without_thoughts_layout_space(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && is_layout_space(text[at])) ++at;
    return text.substr(at);
}

ReplyParts split_thoughts(std::string_view text) {
    ReplyParts parts;
    parts.answer = text;
    const std::string_view start = without_thoughts_layout_space(text);
    if (!start.starts_with(kOpenTag)) {
        // While streaming, a text that is so far only "  <thi" sets tag_coming; the answer stays
        // the whole text.
        parts.tag_coming = !start.empty() && kOpenTag.starts_with(start);
        return parts;
    }
    parts.has_block = true;
    const std::string_view inside = start.substr(kOpenTag.size());
    const std::size_t close = inside.find(kCloseTag);
    if (close != std::string_view::npos) {
        parts.thoughts = inside.substr(0, close);
        // "<think>a</think>\n\nHi" gives thoughts "a" and answer "Hi".
        parts.answer = without_thoughts_layout_space(inside.substr(close + kCloseTag.size()));
        return parts;
    }
    parts.open = true;
    parts.answer = {};
    parts.thoughts = inside;
    // "</thi" at the end is most likely the closing tag on its way.
    for (std::size_t length = std::min(kCloseTag.size() - 1, inside.size()); length > 0; --length) {
        if (inside.ends_with(kCloseTag.substr(0, length))) {
            parts.thoughts.remove_suffix(length);
            break;
        }
    }
    return parts;
}

std::string_view answer_text(std::string_view content) { return split_thoughts(content).answer; }

std::string joined_thoughts(std::string_view received_apart, std::string_view block) {
    const std::string_view apart = trim_white_space(received_apart);
    const std::string_view inside = trim_white_space(block);
    std::string joined(apart);
    // A blank line goes between the two parts only when both have text.
    if (!apart.empty() && !inside.empty()) joined += "\n\n";
    joined += inside;
    return joined;
}

bool has_thoughts(const Message& message) {
    return message.role == Role::Assistant && (!trim_white_space(message.thinking).empty() ||
                                               !trim_white_space(split_thoughts(message.content).thoughts).empty());
}

std::size_t thought_line_count(std::string_view thoughts) {
    const std::string_view trimmed = trim_white_space(thoughts);
    if (trimmed.empty()) return 0;
    // Blank lines inside count: "a\n\nb" is 3 lines.
    return static_cast<std::size_t>(std::count(trimmed.begin(), trimmed.end(), '\n')) + 1;
}

std::string_view newest_thought_line(std::string_view thoughts) {
    // Trailing white space goes first, so "a\nb\n" gives "b", not an empty last line.
    std::string_view rest = trim_white_space_end(thoughts);
    const std::size_t feed = rest.rfind('\n');
    if (feed != std::string_view::npos) rest.remove_prefix(feed + 1);
    return trim_white_space(rest);
}

}  // namespace kelvo
