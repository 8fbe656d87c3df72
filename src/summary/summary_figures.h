// Figures over the saved chats for the Summary page: how many there are, how much was said by
// whom, and which servers and models answered. Counting is pure: chats in, figures out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "result.h"
#include "store/chat.h"

namespace kelvo {

// Reading every chat of a very large sessions folder would take too long; the newest this many
// are read and the page says how many were left out.
inline constexpr std::size_t kMaxCountedChats = 2000;
inline constexpr const char* kNotRecorded = "(not recorded)";

// One entry of a tally: a server or model name, its replies, and the chats it replied in.
struct TallyEntry {
    std::string name;
    std::uint64_t replies = 0;
    std::uint64_t chats = 0;

    friend bool operator==(const TallyEntry&, const TallyEntry&) = default;
};

// The tokens the servers reported for one model's replies: of the prompts they answered and of
// their own text, over the replies that recorded any.
struct TokenEntry {
    std::string name;
    std::uint64_t prompt_tokens = 0;
    std::uint64_t completion_tokens = 0;
    std::uint64_t replies = 0;

    friend bool operator==(const TokenEntry&, const TokenEntry&) = default;
};

struct SummaryFigures {
    std::uint64_t saved = 0;
    std::uint64_t counted = 0;
    std::uint64_t unreadable = 0;
    std::optional<std::string> first_created;   // none when no chat was counted
    std::optional<std::string> latest_updated;
    std::uint64_t messages = 0;
    std::uint64_t yours = 0;
    std::uint64_t your_words = 0;
    std::uint64_t replies = 0;
    std::uint64_t reply_words = 0;
    std::uint64_t stopped = 0;
    std::uint64_t tool_calls = 0;  // the tools replies asked to run; their results are no messages
    std::uint64_t code_blocks = 0;
    std::uint64_t tokens = 0;
    // Read from the open tabs, not from the files: filled in by the application.
    std::uint64_t open = 0;
    std::uint64_t replying = 0;
    std::uint64_t unread = 0;
    std::vector<TallyEntry> by_server;  // most replies first, then by name
    std::vector<TallyEntry> by_model;
    std::vector<TokenEntry> tokens_by_model;  // most tokens first, then by name; none recorded: empty
};

// What a count needs besides the chats themselves.
struct SummarySource {
    std::vector<std::string> chat_ids;                // the saved chats, newest first
    std::uint64_t listed_unreadable = 0;              // files already known to be unreadable
    std::map<std::string, std::string> server_names;  // configured servers: id to name
    std::size_t limit = kMaxCountedChats;
};

using ChatLoader = std::function<Result<Chat>(const std::string& id)>;

// Loads the newest chats up to the limit and counts them; a chat that fails to load counts as
// unreadable. Open, replying and unread stay 0.
SummaryFigures count_summary(const SummarySource& source, const ChatLoader& load);

// The pieces of the count, one message's content at a time.
std::uint64_t word_count(std::string_view text);      // runs between Unicode white space
std::uint64_t rough_tokens(std::string_view text);    // characters / 4, rounded up
// Unlike split_code_fences, a rough tally like rough_tokens: one find() per "```" over up to 2000 chats.
std::uint64_t triple_backtick_pairs(std::string_view text);  // occurrences of ``` / 2, rounded down

}  // namespace kelvo
