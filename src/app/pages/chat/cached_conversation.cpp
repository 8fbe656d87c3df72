#include "app/pages/chat/cached_conversation.h"

#include <functional>
#include <string_view>

#include "app/pages/chat/conversation_lines.h"
#include "store/thoughts.h"
#include "store/tool_call_text.h"
#include "text/code_fences.h"

namespace kelvo {
namespace {

std::size_t text_hash(std::string_view text) { return std::hash<std::string_view>{}(text); }

void mix(std::size_t& seed, std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); }

// Everything of a message its lines are made from, but the server names (part of the key).
std::size_t fingerprint(const Message& message) {
    std::size_t seed = text_hash(message.content);
    mix(seed, static_cast<std::size_t>(message.role));
    mix(seed, text_hash(message.time));
    mix(seed, message.model ? text_hash(*message.model) : 1);
    mix(seed, message.server ? text_hash(*message.server) : 1);
    mix(seed, message.stopped ? 1 : 0);
    mix(seed, text_hash(message.thinking));
    mix(seed, message.tool_calls.size());
    mix(seed, text_hash(message.tool_call_id));
    mix(seed, text_hash(message.tool_name));
    mix(seed, message.tool_error ? 1 : 0);
    if (message.usage) {
        mix(seed, message.usage->prompt_tokens.value_or(0) + 1);
        mix(seed, message.usage->completion_tokens.value_or(0) + 1);
        mix(seed, std::hash<double>{}(message.usage->seconds.value_or(-1)));
    }
    return seed;
}

bool same_server_names(const std::vector<std::pair<std::string, std::string>>& names,
                       const std::vector<Server>& servers) {
    if (names.size() != servers.size()) return false;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i].first != servers[i].id || names[i].second != servers[i].name) return false;
    }
    return true;
}

std::vector<std::pair<std::string, std::string>> server_names(const std::vector<Server>& servers) {
    std::vector<std::pair<std::string, std::string>> names;
    names.reserve(servers.size());
    for (const Server& server : servers) names.emplace_back(server.id, server.name);
    return names;
}

bool is_shown(const Message& message, std::size_t index, const ArrivingReply* reply) {
    return message.role != Role::Other && !(reply != nullptr && reply->replaces == index);
}

// Brings the messages' lines up to date, keeping those up to the first message that changed.
// Returns whether any line changed (the reply's lines are then gone as well).
bool update_messages(ConversationCache& cache, const Chat& chat, const ArrivingReply* reply,
                     const std::vector<Server>& servers, const FormatOptions& options) {
    const std::optional<std::size_t> hidden = reply != nullptr ? reply->replaces : std::nullopt;
    const bool same_key = cache.width == options.width && cache.unicode == options.unicode &&
                          cache.show_thoughts == options.show_thoughts &&
                          same_server_names(cache.server_names, servers);
    if (same_key && !cache.recheck && cache.messages.size() == chat.messages.size() && cache.hidden == hidden) {
        return false;
    }
    if (!same_key) {
        cache.messages.clear();
        cache.message_lines = 0;
        cache.width = options.width;
        cache.unicode = options.unicode;
        cache.show_thoughts = options.show_thoughts;
        cache.server_names = server_names(servers);
    }
    cache.hidden = hidden;
    cache.recheck = false;

    std::size_t keep = 0;
    int next_block = 1;
    const std::size_t common = std::min(cache.messages.size(), chat.messages.size());
    for (; keep < common; ++keep) {
        const Message& message = chat.messages[keep];
        const FormattedMessage& kept = cache.messages[keep];
        if (kept.role != message.role || kept.size != message.content.size() ||
            kept.shown != is_shown(message, keep, reply) || kept.first_block != next_block ||
            kept.fingerprint != fingerprint(message)) {
            break;
        }
        next_block += kept.blocks;
    }
    if (keep == cache.messages.size() && keep == chat.messages.size()) return false;

    const std::size_t first_line = keep < cache.messages.size() ? cache.messages[keep].first_line : cache.message_lines;
    cache.lines.resize(first_line);
    cache.messages.resize(keep);
    for (std::size_t i = keep; i < chat.messages.size(); ++i) {
        const Message& message = chat.messages[i];
        FormattedMessage formatted;
        formatted.role = message.role;
        formatted.size = message.content.size();
        formatted.fingerprint = fingerprint(message);
        formatted.shown = is_shown(message, i, reply);
        formatted.first_block = next_block;
        formatted.first_line = cache.lines.size();
        if (formatted.shown) {
            format_message(message, servers, next_block, options, cache.lines,
                           message.role == Role::Tool ? call_answered(chat, i) : nullptr);
        }
        for (std::size_t k = formatted.first_line; k < cache.lines.size(); ++k) cache.lines[k].shrink_to_fit();
        formatted.blocks = next_block - formatted.first_block;
        formatted.line_count = cache.lines.size() - formatted.first_line;
        cache.messages.push_back(formatted);
    }
    cache.message_lines = cache.lines.size();
    cache.next_block = next_block;
    return true;
}

// Whether the line opens a code block where none is open, and whether it closes the one that
// `opening` opened. Both ask split_code_fences itself, so the fence rules stay in one place.
bool opens_code_block(std::string_view line) {
    const std::vector<MessageSegment> segments = split_code_fences(line);
    return segments.size() == 1 && segments.front().is_code();
}

bool closes_code_block(std::string_view opening, std::string_view line) {
    if (line.empty()) return false;
    std::string lines(opening);
    lines += '\n';
    lines += line;
    // A closing line leaves the block empty; any other line would be its text.
    const std::vector<MessageSegment> segments = split_code_fences(lines);
    return segments.size() == 1 && segments.front().is_code() && segments.front().text.empty();
}

// Looks at the whole lines of the text not yet looked at, following code blocks, and moves the
// settled place past every line that ends outside one.
void scan_reply(ReplyLines& kept, std::string_view text) {
    std::size_t start = kept.scanned.size();
    while (true) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) break;
        const std::string_view raw = text.substr(start, end - start);
        std::string_view line = raw;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (kept.open_fence) {
            if (closes_code_block(*kept.open_fence, line)) kept.open_fence.reset();
        } else if (opens_code_block(line)) {
            kept.open_fence = std::string(line);
        }
        start = end + 1;
        // A line that lost a carriage return to the line break would keep it at the end of a part.
        if (!kept.open_fence && line.size() == raw.size()) kept.settled = start;
    }
    kept.scanned.append(text.substr(kept.scanned.size(), start - kept.scanned.size()));
}

void update_reply(ConversationCache& cache, const ArrivingReply* reply, bool messages_changed,
                  const FormatOptions& options) {
    ReplyLines& kept = cache.reply;
    if (reply == nullptr) {
        if (kept.active) kept = ReplyLines{};
        cache.lines.resize(cache.message_lines);
        return;
    }
    const ArrivingParts parts = arriving_parts(*reply);
    const std::size_t thoughts_size = parts.apart.size() + parts.block.size();
    if (messages_changed || !kept.active || kept.job_number != reply->job_number ||
        !parts.answer.starts_with(kept.scanned) || kept.thoughts_size != thoughts_size) {
        kept = ReplyLines{};
        kept.active = true;
        kept.job_number = reply->job_number;
        kept.next_block = cache.next_block;
        kept.thoughts_size = thoughts_size;
    }

    const std::size_t header = cache.message_lines;
    if (parts.phase != ArrivingParts::Phase::Answering) {
        cache.lines.resize(header);
        cache.lines.push_back(reply_header(*reply, options));
        if (parts.phase == ArrivingParts::Phase::Waiting) {
            cache.lines.push_back(thinking_line(options));
        } else {
            cache.lines.push_back(thinking_progress_line(joined_thoughts(parts.apart, parts.block), options));
        }
        cache.lines.emplace_back();
        return;
    }
    if (!kept.thoughts_placed) {
        // Once the answer has begun the thoughts rarely change: their lines are made once.
        cache.lines.resize(header + 1);
        format_thoughts(joined_thoughts(parts.apart, parts.block), options, cache.lines);
        kept.thought_lines = cache.lines.size() - header - 1;
        kept.thoughts_placed = true;
    }
    scan_reply(kept, parts.answer);

    const std::size_t first = header + 1 + kept.thought_lines;
    cache.lines.resize(first + kept.kept_lines);
    const std::string_view text = parts.answer;
    if (kept.settled > kept.kept) {
        // Without the line feed that ends the part: the text after it starts with the next line.
        format_message_content(text.substr(kept.kept, kept.settled - 1 - kept.kept), Role::Assistant, kept.next_block,
                               options, cache.lines);
        kept.kept = kept.settled;
        kept.kept_lines = cache.lines.size() - first;
    }
    cache.lines[header] = reply_header(*reply, options);
    int next_block = kept.next_block;
    format_message_content(text.substr(kept.kept), Role::Assistant, next_block, options, cache.lines);
    add_reply_cursor(options, cache.lines);
    cache.lines.emplace_back();
}

}  // namespace

const std::vector<FormattedLine>& update_conversation_cache(ConversationCache& cache, const Chat& chat,
                                                            const ArrivingReply* reply,
                                                            const std::vector<Server>& servers,
                                                            const FormatOptions& options) {
    const bool messages_changed = update_messages(cache, chat, reply, servers, options);
    update_reply(cache, reply, messages_changed, options);
    // Lines with an arriving reply in them go stale as soon as it ends.
    cache.valid = reply == nullptr;
    return cache.lines;
}

}  // namespace kelvo
