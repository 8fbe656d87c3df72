// Whether the chat file reader would accept a text, found in one pass that builds no values. A
// chat is written again after every message and every reply, and the text is read back before it
// may replace the file; for a long chat, reading it back in full would cost more than writing it.
#pragma once

#include <string_view>

namespace kelvo {

enum class ChatTextVerdict {
    Readable,    // read_chat accepts it
    Unreadable,  // read_chat refuses it
    Unsure,      // too rare to be worth matching here (numbers with an exponent or of more than 308
                 // digits, keys or roles written with escapes): ask read_chat
};

// Looks at exactly what read_chat looks at: the JSON syntax (with its nesting limit and UTF-8
// rule), the top-level object, the kinds of the members it reads and of each message's members.
ChatTextVerdict check_chat_text(std::string_view text);

}  // namespace kelvo
