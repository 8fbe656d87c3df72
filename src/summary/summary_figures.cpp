/*
 * Tallies saved chats into SummaryFigures. count_summary loads ids in order up to the limit and
 * hands each loaded chat to count_chat. count_chat adds its messages to the totals and its replies
 * to the server, model and token tallies kept in one Counting. The tallies become sorted lists
 * only after the last chat.
 */
#include "summary/summary_figures.h"

#include <algorithm>

#include "text/utf8.h"

namespace kelvo {
namespace {

// A tally while counting: entries by name, and the names already met in the chat being counted.
class Tally {
public:
    // Every call adds a reply, but chats grows once per name between next_chat calls. next_chat
    // must therefore run before each chat's messages, or names met in the previous chat go
    // uncounted.
    void add(const std::string& name) {
        TallyEntry& entry = entries_[name];
        ++entry.replies;
        if (std::find(in_this_chat_.begin(), in_this_chat_.end(), name) == in_this_chat_.end()) {
            in_this_chat_.push_back(name);
            ++entry.chats;
        }
    }
    void next_chat() { in_this_chat_.clear(); }

    // Most replies first: counts {b:3, a:3, c:5} give c, a, b.
    std::vector<TallyEntry> ordered() const {
        std::vector<TallyEntry> out;
        out.reserve(entries_.size());
        for (const auto& [name, entry] : entries_) out.push_back(TallyEntry{name, entry.replies, entry.chats});
        // The map gives name order; a stable sort keeps it among equal counts.
        std::stable_sort(out.begin(), out.end(),
                         [](const TallyEntry& a, const TallyEntry& b) { return a.replies > b.replies; });
        return out;
    }

private:
    std::map<std::string, TallyEntry> entries_;
    std::vector<std::string> in_this_chat_;  // a chat names few servers and models
};

// A missing or empty id reads as not recorded, a configured id as its name, and any other id as
// itself. Two ids with one configured name share an entry.
std::string server_label(const std::optional<std::string>& id, const std::map<std::string, std::string>& names) {
    if (!id || id->empty()) return kNotRecorded;
    const auto found = names.find(*id);
    return found != names.end() ? found->second : *id;
}

std::string model_label(const std::optional<std::string>& model) {
    return model && !model->empty() ? *model : std::string(kNotRecorded);
}

struct Counting {
    SummaryFigures figures;
    Tally servers;
    Tally models;
    std::map<std::string, TokenEntry> tokens;
};

// Only replies that recorded prompt or completion tokens count; whichever of the two is missing
// adds 0.
void count_tokens(Counting& counting, const Message& reply) {
    if (!reply.usage || (!reply.usage->prompt_tokens && !reply.usage->completion_tokens)) return;
    const std::string name = model_label(reply.model);
    TokenEntry& entry = counting.tokens[name];
    entry.name = name;
    entry.prompt_tokens += reply.usage->prompt_tokens.value_or(0);
    entry.completion_tokens += reply.usage->completion_tokens.value_or(0);
    ++entry.replies;
}

// Most tokens in all first; equal totals stay in the map's name order.
std::vector<TokenEntry> ordered_tokens(const std::map<std::string, TokenEntry>& tokens) {
    std::vector<TokenEntry> out;
    out.reserve(tokens.size());
    for (const auto& [name, entry] : tokens) out.push_back(entry);
    std::stable_sort(out.begin(), out.end(), [](const TokenEntry& a, const TokenEntry& b) {
        return a.prompt_tokens + a.completion_tokens > b.prompt_tokens + b.completion_tokens;
    });
    return out;
}

void count_chat(Counting& counting, const Chat& chat, const std::map<std::string, std::string>& server_names) {
    SummaryFigures& f = counting.figures;
    ++f.counted;
    // The dates are compared as text.
    if (!f.first_created || chat.created < *f.first_created) f.first_created = chat.created;
    if (!f.latest_updated || chat.updated > *f.latest_updated) f.latest_updated = chat.updated;
    counting.servers.next_chat();
    counting.models.next_chat();
    for (const Message& message : chat.messages) {
        // Other messages count for nothing and tool results only toward tokens. Every message that
        // is neither a user nor a tool message counts as a reply.
        if (message.role == Role::Other) continue;
        if (message.role == Role::Tool) {
            // What a tool gave back is read by the model, so it adds to the size, but nobody said it.
            f.tokens += rough_tokens(message.content);
            continue;
        }
        ++f.messages;
        f.tokens += rough_tokens(message.content);
        f.code_blocks += triple_backtick_pairs(message.content);
        if (message.role == Role::User) {
            ++f.yours;
            f.your_words += word_count(message.content);
            continue;
        }
        ++f.replies;
        f.reply_words += word_count(message.content);
        if (message.stopped) ++f.stopped;
        f.tool_calls += message.tool_calls.size();
        for (const ToolCall& call : message.tool_calls) f.tokens += rough_tokens(call.arguments);
        counting.servers.add(server_label(message.server, server_names));
        counting.models.add(model_label(message.model));
        count_tokens(counting, message);
    }
}

// Space, and tab through carriage return.
bool is_ascii_white_space(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

std::uint64_t word_count(std::string_view text) {
    std::uint64_t words = 0;
    bool in_word = false;
    std::size_t pos = 0;
    // A word starts at each non-white character that follows white space or the start, so "a  b"
    // gives 2. The non-ASCII branch leaves pos to decode_utf8, which must move it past the
    // character for the loop to end.
    while (pos < text.size()) {
        const unsigned char byte = static_cast<unsigned char>(text[pos]);
        bool white;
        // Most text is ASCII: decode only what is not.
        if (byte < 0x80) {
            white = is_ascii_white_space(byte);
            ++pos;
        } else {
            white = is_white_space(decode_utf8(text, pos));
        }
        if (!white && !in_word) ++words;
        in_word = !white;
    }
    return words;
}

std::uint64_t rough_tokens(std::string_view text) {
    // Characters, not bytes: every byte that does not continue a UTF-8 sequence starts one.
    std::uint64_t characters = 0;
    for (const char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++characters;
    }
    // "héllo" is 6 bytes but 5 characters, giving (5+3)/4 = 2; empty text gives 0.
    return (characters + 3) / 4;
}

std::uint64_t triple_backtick_pairs(std::string_view text) {
    std::uint64_t fences = 0;
    // The search resumes after each fence. Six backticks are two fences and one pair, while four
    // are one fence and none; an unclosed fence is dropped by the division.
    for (std::size_t pos = text.find("```"); pos != std::string_view::npos; pos = text.find("```", pos + 3)) {
        ++fences;
    }
    return fences / 2;
}

SummaryFigures count_summary(const SummarySource& source, const ChatLoader& load) {
    Counting counting;
    SummaryFigures& f = counting.figures;
    f.saved = source.chat_ids.size();
    f.unreadable = source.listed_unreadable;
    // Ids past the limit count as saved but are neither read nor counted as unreadable.
    const std::size_t reading = std::min(source.chat_ids.size(), source.limit);
    for (std::size_t i = 0; i < reading; ++i) {
        Result<Chat> chat = load(source.chat_ids[i]);
        if (chat) {
            count_chat(counting, *chat, source.server_names);
        } else {
            ++f.unreadable;
        }
    }
    f.by_server = counting.servers.ordered();
    f.by_model = counting.models.ordered();
    f.tokens_by_model = ordered_tokens(counting.tokens);
    return f;
}

}  // namespace kelvo
