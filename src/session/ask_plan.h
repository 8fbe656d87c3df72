// What `kelvo --ask` sends, worked out from the data file and the options before anything goes
// out, and the chat it leaves behind once the reply is in.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "backend/backend.h"
#include "cli/start_options.h"
#include "result.h"
#include "store/chat.h"
#include "store/data_file.h"

namespace kelvo {

struct AskPlan {
    Server server;
    std::string model;
    Chat chat;  // the new chat: its server, model and instructions, titled, holding the message
    std::vector<ChatMessage> messages;  // as sent: the instructions, then the message
    RequestOptions options;
};

// The new chat on the server of --server (else the active one) and the model of --model (else
// the server's default), with the instructions of --system (else the data file's), holding
// `content` as its one message. Fails with the status line's message when --server names no
// server or no model is chosen. The chat's times are the caller's to set (see keep_ask_reply).
Result<AskPlan> plan_ask(const DataFile& data, const AskOptions& ask, const std::string& content);

// What came back for the chat: the reply's text and thinking as they arrived, and how it ended.
struct AskReply {
    std::string text;
    std::string thinking;  // sent apart from the text
    bool stopped = false;  // stopped by a signal or a closed standard output, or cut off by an error
    std::optional<Usage> usage;  // what it cost, when it ended by itself and the figures are known
};

// Dates the chat and its message `sent`, and adds the reply that arrived at `arrived` as the
// Chat page keeps one: cleaned, its text without trailing white space, marked with the model and
// server, with its figures, left out when nothing came at all. True when a reply was kept.
bool keep_ask_reply(AskPlan& plan, const AskReply& reply, const std::string& sent, const std::string& arrived);

}  // namespace kelvo
