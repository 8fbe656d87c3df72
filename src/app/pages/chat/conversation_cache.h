// The conversation's formatted lines kept between frames. Formatting a long chat is the costly
// part of a frame, so each message keeps its lines and an arriving reply keeps the lines of the
// part of it that can no longer change; a frame formats only what is new.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "store/chat.h"
#include "ui/formatted_line.h"

namespace kelvo {

// What one message's lines were made from, and where they are.
struct FormattedMessage {
    Role role = Role::User;
    std::size_t size = 0;         // bytes of content
    std::size_t fingerprint = 0;  // of the content and the speaker line's fields
    bool shown = true;            // false: hidden while a regenerated reply replaces it
    int first_block = 1;          // the number its first code block got
    int blocks = 0;               // code blocks it numbered
    std::size_t first_line = 0;   // its lines in ConversationCache::lines
    std::size_t line_count = 0;
};

// How far the arriving reply's lines are kept. The kept part ends after a whole line outside any
// code block, where formatting can start afresh and give what formatting all of it would.
struct ReplyLines {
    bool active = false;
    std::uint64_t job_number = 0;
    std::string scanned;     // the start of the reply's text, up to the end of the last whole line looked at
    std::optional<std::string> open_fence;  // the line that opened a code block still open there
    std::size_t settled = 0;     // the last place in it after a whole line outside any code block
    std::size_t kept = 0;        // bytes at its start whose lines are kept (a settled place)
    std::size_t kept_lines = 0;  // their lines, after the reply's header line
    int next_block = 1;          // the number of the next code block after them
    // The reply's thoughts: their size in bytes (received apart and in the text's block) when
    // their lines were made, and those lines, which come before the kept ones once the answer began.
    std::size_t thoughts_size = 0;
    bool thoughts_placed = false;
    std::size_t thought_lines = 0;
};

struct ConversationCache {
    // True when `lines` are those of the chat with no reply arriving, as the key says.
    bool valid = false;
    // Set by invalidate(): a message may have changed in place, so every one is looked at again.
    bool recheck = true;

    // What the lines were made for.
    int width = 0;
    bool unicode = false;
    bool show_thoughts = false;
    std::vector<std::pair<std::string, std::string>> server_names;  // (id, name)
    std::optional<std::size_t> hidden;  // the message a regenerated reply replaces

    std::vector<FormattedMessage> messages;  // one per message of the chat
    std::size_t message_lines = 0;           // lines of the messages; the reply's follow
    int next_block = 1;                      // the arriving reply's first code block number
    ReplyLines reply;
    std::vector<FormattedLine> lines;

    // Whatever changes a message without changing their number calls this.
    void invalidate() {
        valid = false;
        recheck = true;
    }
};

}  // namespace kelvo
