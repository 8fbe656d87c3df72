#include "store/chat_search.h"

#include <array>

#include "store/tool_call_text.h"
#include "text/lower_case.h"
#include "text/utf8.h"

namespace kelvo {
namespace {

// The two characters whose lower case is an ASCII letter: capital I with dot above (to i) and
// the Kelvin sign (to k). A text holding either cannot be matched byte by byte.
constexpr std::string_view kDottedCapitalI = "\xC4\xB0";
constexpr std::string_view kKelvinSign = "\xE2\x84\xAA";

bool lowers_to_ascii(std::string_view text) {
    return text.find(kDottedCapitalI) != std::string_view::npos || text.find(kKelvinSign) != std::string_view::npos;
}

constexpr std::array<char, 256> ascii_lower_table() {
    std::array<char, 256> table{};
    for (int i = 0; i < 256; ++i) {
        table[static_cast<std::size_t>(i)] = static_cast<char>(i >= 'A' && i <= 'Z' ? i + ('a' - 'A') : i);
    }
    return table;
}
constexpr std::array<char, 256> kAsciiLower = ascii_lower_table();

// The text with A to Z lowered, into a buffer kept per thread: searching thousands of files
// reuses one allocation.
std::string_view ascii_lowered(std::string_view text) {
    thread_local std::string buffer;
    buffer.resize(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) buffer[i] = kAsciiLower[static_cast<unsigned char>(text[i])];
    return buffer;
}

// The text in Unicode lower case, with the place in the text where each lowered byte's
// character started.
struct LoweredText {
    std::string text;
    std::vector<std::size_t> origin;  // one per byte of text, and one past the end
};

LoweredText lowered_with_origins(std::string_view text) {
    LoweredText out;
    out.text.reserve(text.size());
    out.origin.reserve(text.size() + 1);
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        const char32_t cp = lower_case_char(decode_utf8(text, pos));
        const std::size_t before = out.text.size();
        append_utf8(out.text, cp);
        out.origin.insert(out.origin.end(), out.text.size() - before, start);
    }
    out.origin.push_back(text.size());
    return out;
}

constexpr std::size_t kSnippetBefore = 60;  // characters
constexpr std::size_t kSnippetAfter = 120;

// One line of text: breaks, tabs and control characters become spaces.
std::string flattened(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        const char32_t cp = decode_utf8(text, pos);
        const bool breaks = is_control_character(cp) || cp == 0x2028 || cp == 0x2029;
        if (breaks) {
            out += ' ';
        } else if (cp == 0xFFFD) {
            append_utf8(out, cp);  // whatever bytes stood there, the snippet stays valid UTF-8
        } else {
            out.append(text.substr(start, pos - start));
        }
    }
    return out;
}

// The last `count` characters of the text.
std::string_view last_characters(std::string_view text, std::size_t count) {
    std::size_t pos = text.size();
    for (std::size_t seen = 0; pos > 0 && seen < count; ++seen) {
        do {
            --pos;
        } while (pos > 0 && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80);
    }
    return text.substr(pos);
}

std::string trimmed_start(std::string text) {
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

std::string trimmed_end(std::string text) {
    const std::size_t last = text.find_last_not_of(' ');
    return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

// "Tool" and the tool as the call's line names it; a result that names no tool is that of its call.
std::string search_tool_speaker(const Chat& chat, std::size_t message, const std::vector<ToolServer>& tool_servers) {
    std::string name = chat.messages[message].tool_name;
    if (name.empty()) {
        if (const ToolCall* call = call_answered(chat, message)) name = call->name;
    }
    if (name.empty()) return "Tool";
    const ToolLabel label = tool_label(name, tool_servers);
    return "Tool " + (label.server.empty() ? label.tool : label.server + " " + label.tool);
}

}  // namespace

SearchNeedle make_search_needle(std::string_view text) {
    SearchNeedle needle;
    needle.lowered = lower_case(trim_white_space(text));
    for (const char c : needle.lowered) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80) needle.ascii = false;
        if (byte < 0x20 || byte == 0x7F || c == '"' || c == '\\' || c == '/') needle.escapable = true;
    }
    return needle;
}

bool chat_file_may_match(std::string_view file_text, const SearchNeedle& needle) {
    if (needle.empty() || needle.escapable) return true;
    // Any character may be written as a \u escape; files that use them are read.
    if (file_text.find("\\u") != std::string_view::npos) return true;
    if (needle.ascii && !lowers_to_ascii(file_text)) {
        return ascii_lowered(file_text).find(needle.lowered) != std::string_view::npos;
    }
    return lower_case(file_text).find(needle.lowered) != std::string::npos;
}

std::optional<TextMatch> find_ignoring_case(std::string_view text, const SearchNeedle& needle) {
    if (needle.empty()) return std::nullopt;
    if (needle.ascii && !lowers_to_ascii(text)) {
        // Lowering ASCII keeps every byte in place, so places in the lowered text are places in
        // the text.
        const std::size_t found = ascii_lowered(text).find(needle.lowered);
        if (found == std::string_view::npos) return std::nullopt;
        return TextMatch{found, needle.lowered.size()};
    }
    const LoweredText lowered = lowered_with_origins(text);
    const std::size_t found = lowered.text.find(needle.lowered);
    if (found == std::string::npos) return std::nullopt;
    const std::size_t start = lowered.origin[found];
    const std::size_t end = lowered.origin[found + needle.lowered.size()];
    return TextMatch{start, end - start};
}

MatchSnippet match_snippet(std::string_view text, TextMatch match) {
    MatchSnippet snippet;
    const std::string_view before = text.substr(0, match.start);
    std::string_view shown_before = last_characters(before, kSnippetBefore);
    snippet.more_before = shown_before.size() < before.size();
    // Cut where a word starts, when one starts soon enough, rather than inside a word.
    if (snippet.more_before) {
        const std::size_t space = shown_before.find(' ');
        if (space != std::string_view::npos && space < kSnippetBefore / 4) shown_before.remove_prefix(space + 1);
    }
    snippet.before = trimmed_start(flattened(shown_before));
    snippet.match = flattened(text.substr(match.start, match.length));
    const std::string_view after = text.substr(match.start + match.length);
    const std::string_view shown_after = first_characters(after, kSnippetAfter);
    snippet.after = trimmed_end(flattened(shown_after));
    snippet.more_after = shown_after.size() < after.size();
    return snippet;
}

std::size_t search_chat(const Chat& chat, const SearchNeedle& needle, std::vector<ChatSearchHit>& hits,
                        const std::vector<ToolServer>& tool_servers) {
    std::size_t added = 0;
    for (std::size_t i = 0; i < chat.messages.size(); ++i) {
        const Message& message = chat.messages[i];
        if (message.role == Role::Other) continue;
        const std::optional<TextMatch> match = find_ignoring_case(message.content, needle);
        if (!match) continue;
        ChatSearchHit& hit = hits.emplace_back();
        hit.chat_id = chat.id;
        hit.chat_title = chat.title;
        hit.message = i;
        hit.role = message.role;
        if (message.role == Role::User) {
            hit.speaker = "You";
        } else if (message.role == Role::Tool) {
            hit.speaker = search_tool_speaker(chat, i, tool_servers);
        } else {
            hit.speaker = message.model && !message.model->empty() ? *message.model : "Assistant";
        }
        hit.time = message.time;
        hit.snippet = match_snippet(message.content, *match);
        ++added;
    }
    return added;
}

std::size_t shown_place(const Chat& chat, std::size_t message) {
    if (message >= chat.messages.size() || chat.messages[message].role != Role::Tool) return message;
    const ToolCall* call = call_answered(chat, message);
    if (call == nullptr) return message;
    for (std::size_t reply = message; reply > 0;) {
        --reply;
        for (const ToolCall& asked : chat.messages[reply].tool_calls) {
            if (&asked == call) return reply;
        }
    }
    return message;
}

}  // namespace kelvo
