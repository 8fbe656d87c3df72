// What the jobs call to talk to a model server: list its models, or send a chat and receive the
// reply. One Backend serves the whole run (the HTTP one, or the built-in demo one) and is used
// from several job threads at once, so implementations keep no per-request state.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "http/cancel_handle.h"
#include "http/request_error.h"
#include "result.h"
#include "store/data_file.h"
#include "store/tool_call.h"
#include "store/usage.h"

namespace kelvo {

// The per-request settings, copied from the data file's defaults when a request starts.
struct RequestOptions {
    double temperature = kDefaultTemperature;
    double top_p = kDefaultTopP;
    std::uint32_t timeout = kDefaultTimeout;  // idle seconds per read or write
    std::uint32_t max_tokens = 0;             // 0: not sent, the server decides
    bool stream = true;
    bool ask_usage = true;  // a streamed OpenAI-compatible request asks for usage figures
};

inline RequestOptions request_options(const DataFile& data) {
    return RequestOptions{data.temperature, data.top_p, data.timeout, data.max_tokens, data.stream, true};
}

// A picture going with a message. The reply's job reads it (from memory when the run keeps its
// pictures there, else from its file) and puts its bytes in Base64 just before sending.
struct SentPicture {
    std::string name;  // as shown to the user
    std::string type;  // the media type, "image/png"
    std::string path;  // where it is kept beside the chat
    std::shared_ptr<const std::string> held;  // its bytes, when kept in memory instead
    std::string base64;                       // filled in by load_pictures; empty: not sent

    bool operator==(const SentPicture&) const = default;
};

// One message as sent: role is "system", "user", "assistant" or "tool".
struct ChatMessage {
    ChatMessage() = default;
    ChatMessage(std::string role_, std::string content_) : role(std::move(role_)), content(std::move(content_)) {}

    std::string role;
    std::string content;
    std::vector<ToolCall> tool_calls;  // assistant: the tools it asked to run, in order
    std::string tool_call_id;          // tool: the id of the call this answers (OpenAI-compatible)
    std::string tool_name;             // tool: the offered name of the tool that ran (Ollama)
    std::vector<SentPicture> pictures;  // user: the pictures that go with it

    bool operator==(const ChatMessage&) const = default;
};

// A tool offered to the model: its name as offered, what it does, and its parameters (the
// tool's input schema, a JSON object).
struct ToolOffer {
    std::string name;
    std::string description;
    JsonValue parameters = JsonValue::object();
};

// The tools the model asked to run, in order.
using ToolCalls = std::vector<ToolCall>;

// What a reply ended with beside its text: the tools the model asked to run, and the server's
// figures of what it cost, when it sent any.
struct ReplyEnd {
    ToolCalls tool_calls;
    std::optional<Usage> usage;
};

// Model names sorted by byte order, without repeats.
using ModelList = std::vector<std::string>;

// Receives each piece of reply text in order, on the thread that runs send_chat, as soon as the
// piece arrives. The view is only valid during the call.
using OnText = std::function<void(std::string_view piece)>;

// Does nothing with a piece: for callers that want no reasoning.
const OnText& ignore_pieces();

class Backend {
public:
    virtual ~Backend() = default;

    virtual Result<ModelList, RequestError> list_models(const Server& server,
                                                        std::uint32_t timeout_seconds) const = 0;

    // Success also covers a request stopped through cancel: the caller knows it cancelled, and
    // keeps the text that arrived before.
    virtual Result<void, RequestError> send_chat(const Server& server, std::string_view model,
                                                 const std::vector<ChatMessage>& messages,
                                                 const RequestOptions& options,
                                                 std::shared_ptr<CancelHandle> cancel,
                                                 const OnText& on_text) const = 0;

    // The same, also passing the pieces of the model's reasoning, which reasoning models send
    // beside the text, to on_thinking as they arrive (before the text of the same answer). A
    // backend that reads no reasoning passes the text alone.
    virtual Result<void, RequestError> send_chat_thinking(const Server& server, std::string_view model,
                                                          const std::vector<ChatMessage>& messages,
                                                          const RequestOptions& options,
                                                          std::shared_ptr<CancelHandle> cancel, const OnText& on_text,
                                                          const OnText& on_thinking) const {
        (void)on_thinking;
        return send_chat(server, model, messages, options, std::move(cancel), on_text);
    }

    // The same, offering tools: the request carries them (none: sent exactly as without), and
    // the reply's tool calls and usage figures come back once it ended. A backend that knows no
    // tools sends the chat without them and returns no calls.
    virtual Result<ReplyEnd, RequestError> send_chat_tools(const Server& server, std::string_view model,
                                                            const std::vector<ChatMessage>& messages,
                                                            const std::vector<ToolOffer>& tools,
                                                            const RequestOptions& options,
                                                            std::shared_ptr<CancelHandle> cancel,
                                                            const OnText& on_text, const OnText& on_thinking) const {
        (void)tools;
        auto sent = send_chat_thinking(server, model, messages, options, std::move(cancel), on_text, on_thinking);
        if (!sent) return sent.failure();
        return ReplyEnd{};
    }
};

}  // namespace kelvo
