// A saved conversation and its messages, and the rows of the chat list.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "json/json.h"
#include "store/picture.h"
#include "store/tool_call.h"
#include "store/usage.h"

namespace kelvo {

// Tool is the result of a tool the model asked to run, sent back to it. Other is any role found
// in a file that the program does not use: carried along, never shown, sent or counted.
enum class Role { User, Assistant, Tool, Other };

inline constexpr const char* kNewChatTitle = "New chat";
inline constexpr std::size_t kMaxTitleLength = 120;

struct Message {
    Role role = Role::User;
    std::string content;  // empty for Other
    std::string time;     // local timestamp of when it was written or arrived
    std::optional<std::string> model;   // for a reply: the model that wrote it
    std::optional<std::string> server;  // for a reply: the id of the server that answered
    bool stopped = false;               // the reply was stopped or cut off
    std::string thinking;               // for a reply: the reasoning its server sent apart from
                                        // the text (the "thinking" member); empty: none
    std::vector<ToolCall> tool_calls;   // for a reply: the tools it asked to run, in order
    std::string tool_call_id;           // for a tool result: the id of the call it answers
    std::string tool_name;              // for a tool result: the offered name of the tool
    bool tool_error = false;            // for a tool result: the tool failed or did not run
    std::optional<Usage> usage;         // for a reply: what it cost, when its server said
    std::vector<Picture> pictures;      // for the user's message: the pictures that went with it
    JsonValue extra = JsonValue::object();  // the entry as read (for Other: the whole value)
};

struct Chat {
    std::string id;  // also the file name
    std::string title = kNewChatTitle;
    std::string created;
    std::string updated;
    std::vector<Message> messages;
    std::optional<std::string> system_prompt;  // none: the data file's default
    std::optional<std::string> server;         // none: the active server
    std::optional<std::string> model;          // none: the server's default model
    bool tools = true;                         // tools are offered to the model when there are any
    JsonValue extra = JsonValue::object();     // the file's top-level object as read
};

// A fresh chat: a new 12-character id, "New chat", created and updated at `now`.
Chat new_chat(const std::string& now);

// Appends a User or Assistant message written at `time`; the chat's updated becomes that time.
// Every place that adds a message goes through here.
Message& push(Chat& chat, Role role, std::string content, const std::string& time);

// Messages that count: those of the user and the assistant.
std::size_t conversation_length(const Chat& chat);

// One row of the chat list.
struct ChatSummary {
    std::string id;
    std::string title;
    std::string created;
    std::string updated;
    std::optional<std::string> server;  // the chat's own, else that of its last reply
    std::optional<std::string> model;   // likewise
    std::size_t messages = 0;           // user and assistant messages

    bool operator==(const ChatSummary&) const = default;
};

ChatSummary summarize(const Chat& chat);

// A chat file that failed to load: its name (invalid UTF-8 shown as U+FFFD) and why.
struct UnreadableChat {
    std::string file_name;
    std::string reason;
};

}  // namespace kelvo
