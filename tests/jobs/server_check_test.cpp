// The server check, against a backend that answers as told and remembers what it was asked.
#include <gtest/gtest.h>

#include "jobs/server_check.h"

namespace kelvo {
namespace {

// A Backend whose answers are set in its fields before a check runs and which records what it was
// asked; the recording fields are mutable because both Backend methods are const.
struct ScriptedBackend : Backend {
    // The defaults are an empty model list and a chat that succeeds with no text, so each test
    // sets only what it checks.
    Result<ModelList, RequestError> models = ModelList{};
    Result<void, RequestError> chat_result = Result<void, RequestError>();
    // Fed to on_text one by one before the chat result returns, so {"O", "K"} shows that the check
    // joins the pieces into "OK".
    std::vector<std::string> reply_pieces;

    // Each call overwrites these, so after a second run_server_check on the same backend they
    // describe only that run.
    mutable std::uint32_t list_timeout = 0;
    mutable std::optional<std::string> asked_model;
    mutable std::vector<ChatMessage> asked_messages;
    mutable RequestOptions asked_options;

    Result<ModelList, RequestError> list_models(const Server&, std::uint32_t timeout) const override {
        list_timeout = timeout;
        return models;
    }
    // The cancel handle is ignored, and the pieces are played even when chat_result is a failure.
    Result<void, RequestError> send_chat(const Server&, std::string_view model, const std::vector<ChatMessage>& messages,
                                         const RequestOptions& options, std::shared_ptr<CancelHandle>,
                                         const OnText& on_text) const override {
        asked_model = std::string(model);
        asked_messages = messages;
        asked_options = options;
        for (const std::string& piece : reply_pieces) on_text(piece);
        return chat_result;
    }
};

Server lab() {
    Server server;
    server.id = "lab";
    server.name = "Lab box";
    server.url = "http://127.0.0.1:8080";
    return server;
}

// With no model chosen, the first listed model is asked. The 45 passes whole to the chat timeout
// while the list gets 20, and with 8 the list gets 8, which fits a list timeout capped at 20
// seconds.
TEST(ServerCheck, SendsOneTinyChatToTheChosenOrFirstModel) {
    ScriptedBackend backend;
    backend.models = ModelList{"alpha", "beta"};
    backend.reply_pieces = {"O", "K"};
    ServerCheckResult result = run_server_check(backend, lab(), std::nullopt, 45);
    EXPECT_FALSE(result.failed);
    EXPECT_EQ(result.message, "alpha answered: OK");
    EXPECT_EQ(result.server_name, "Lab box");
    EXPECT_EQ(backend.list_timeout, 20u);  // the list gets at most 20 seconds
    EXPECT_EQ(backend.asked_messages, (std::vector<ChatMessage>{{"user", "Reply with the single word OK."}}));
    EXPECT_EQ(backend.asked_options.temperature, 0.0);
    EXPECT_EQ(backend.asked_options.top_p, 1.0);
    EXPECT_EQ(backend.asked_options.max_tokens, 16u);
    EXPECT_FALSE(backend.asked_options.stream);
    EXPECT_EQ(backend.asked_options.timeout, 45u);

    result = run_server_check(backend, lab(), std::string("beta"), 8);
    EXPECT_EQ(backend.asked_model, "beta");
    EXPECT_EQ(backend.list_timeout, 8u);
    EXPECT_EQ(result.message, "beta answered: OK");
}

// Each case gets a fresh backend. Request errors are passed on word for word, while an empty list
// with no model named gets the check's own text.
TEST(ServerCheck, Failures) {
    struct Case {
        std::string name;
        Result<ModelList, RequestError> models;
        std::optional<std::string> model;
        Result<void, RequestError> chat;
        std::string message;
    };
    // One error has no HTTP status and one has 404; the status leaves the message passed on
    // unchanged.
    const RequestError refused{"Could not connect to 127.0.0.1:8080: connection refused.", std::nullopt};
    const RequestError missing{"Server answered HTTP 404: model \"x\" not found", 404};
    const std::vector<Case> cases = {
        {"list fails", refused, std::nullopt, Result<void, RequestError>(), refused.message},
        {"no models", ModelList{}, std::nullopt, Result<void, RequestError>(), "the server is up but offers no models"},
        {"chat fails", ModelList{"a"}, std::string("x"), missing, missing.message},
    };
    for (const Case& c : cases) {
        ScriptedBackend backend;
        backend.models = c.models;
        backend.chat_result = c.chat;
        const ServerCheckResult result = run_server_check(backend, lab(), c.model, 30);
        EXPECT_TRUE(result.failed) << c.name;
        EXPECT_EQ(result.message, c.message) << c.name;
    }
    // A server without models can still be checked with a model named by hand.
    ScriptedBackend backend;
    // This backend keeps the default empty model list, so the check succeeds only because a model
    // was named.
    backend.reply_pieces = {"OK"};
    EXPECT_FALSE(run_server_check(backend, lab(), std::string("typed"), 30).failed);
}

// The reply is made into one line: line breaks become single spaces, terminal escapes and CRLF are
// dropped, and a reply that is blank after that shows as (nothing); "OK.\nSure,\nOK" gives "OK.
// Sure, OK".
TEST(ServerCheck, TheReplyOnOneLine) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"OK", "OK"},
        {"OK.\nSure,\nOK", "OK. Sure, OK"},
        {"", "(nothing)"},
        {" \n \n", "(nothing)"},
        {"\x1b[31mOK\x1b[0m\r\n", "OK"},
    };
    for (const auto& [reply, line] : cases) EXPECT_EQ(check_reply_line(reply), line) << reply;
}

}  // namespace
}  // namespace kelvo
