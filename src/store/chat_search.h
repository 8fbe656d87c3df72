// Finding a text in the messages of saved chats: the matching itself, the quick look at a chat
// file's bytes that lets most files go unread, and the one-line snippet shown for each match.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/chat.h"
#include "store/tool_server.h"

namespace kelvo {

// What is looked for, prepared once for every chat searched.
struct SearchNeedle {
    std::string lowered;  // the text in Unicode lower case
    bool ascii = true;    // only ASCII characters: matched byte by byte
    // Characters a chat file may write as escapes (quote, backslash, slash, controls): the file's
    // bytes cannot tell whether it holds them, so such files are always read.
    bool escapable = false;

    bool empty() const { return lowered.empty(); }
};

// The text as typed, trimmed; matching ignores case and takes every character literally.
SearchNeedle make_search_needle(std::string_view text);

// False only when the chat file's text surely holds the needle in none of its strings; a file
// for which this is true is then read and its messages searched.
bool chat_file_may_match(std::string_view file_text, const SearchNeedle& needle);

// Where the needle first occurs in the text, ignoring case, in bytes of the text itself.
struct TextMatch {
    std::size_t start = 0;
    std::size_t length = 0;
};
std::optional<TextMatch> find_ignoring_case(std::string_view text, const SearchNeedle& needle);

// A match shown on one line: the text just before it, the match, and the text after it, with line
// breaks, tabs and control characters turned into spaces.
struct MatchSnippet {
    std::string before;
    std::string match;
    std::string after;
    bool more_before = false;  // the message goes on before `before`
    bool more_after = false;   // and after `after`
};
MatchSnippet match_snippet(std::string_view text, TextMatch match);

// One message that holds the needle.
struct ChatSearchHit {
    std::string chat_id;
    std::string chat_title;
    std::size_t message = 0;  // its place in the chat's messages
    Role role = Role::User;
    // "You", the model that wrote the reply, "Assistant", or for a tool's result "Tool" and the
    // tool as its call shows it: "Tool Notes read_text_file"
    std::string speaker;
    std::string time;         // as stored
    MatchSnippet snippet;
};

// Appends a hit for each message of the chat that holds the needle (the user's, replies and tool
// results), in the chat's order; returns how many were added. The tool servers name the tools.
std::size_t search_chat(const Chat& chat, const SearchNeedle& needle, std::vector<ChatSearchHit>& hits,
                        const std::vector<ToolServer>& tool_servers = {});

// Where a found message is shown in its chat: a tool result in its call's line, which is in the
// reply that asked for it; any other message at its own place.
std::size_t shown_place(const Chat& chat, std::size_t message);

}  // namespace kelvo
