// `kelvo --ask` as a user runs it in a pipe: the built program against loopback servers of both
// dialects, its standard output compared byte for byte, its exit statuses, the chat it saves and
// the files it must leave alone.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>

#include "backend/demo_backend.h"
#include "backend/demo_data.h"
#include "backend/http_backend.h"
#include "http/http_test_support.h"
#include "json/json.h"
#include "store/chat_file.h"
#include "store/server_choice.h"
#include "support/run_binary.h"
#include "support/run_program.h"
#include "support/script_server.h"
#include "support/temp_folder.h"

namespace kelvo {
namespace {

using testing::ProgramRun;
using testing::ScriptServer;
using testing::ServerScript;

// Appended to every usage error, which exits with status 2.
const std::string kUsageTail = "\nTry 'kelvo --help' for more information.\n";

// Builds the JSON by plain concatenation without escaping, so callers pass values with no quotes
// or backslashes.
std::string server_entry(const std::string& id, const std::string& name, const std::string& url,
                         const std::string& api, const std::string& model) {
    return "{\"id\": \"" + id + "\", \"name\": \"" + name + "\", \"url\": \"" + url + "\", \"api\": \"" + api +
           "\", \"model\": \"" + model + "\"}";
}

// An OpenAI-compatible stream, one piece of text (or of reasoning) per chunk, ended when `ended`.
std::string openai_stream(const std::vector<std::string>& pieces, bool ended = true,
                          const std::vector<std::string>& reasoning = {}) {
    // The stream opens with a role chunk holding empty content. Reasoning chunks come before
    // content chunks, and to_compact encodes each piece so tabs and UTF-8 reach the wire
    // correctly.
    std::vector<std::string> chunks;
    const auto delta = [](const std::string& member, const std::string& text) {
        JsonValue content = JsonValue::object();
        set(content, member, text);
        return "data: {\"object\":\"chat.completion.chunk\",\"model\":\"loop-model\",\"choices\":[{\"index\":0,"
               "\"delta\":" + to_compact(content) + ",\"finish_reason\":null}]}\n\n";
    };
    chunks.push_back("data: {\"choices\":[{\"index\":0,\"delta\":{\"role\":\"assistant\",\"content\":\"\"}}]}\n\n");
    for (const std::string& piece : reasoning) chunks.push_back(delta("reasoning_content", piece));
    for (const std::string& piece : pieces) chunks.push_back(delta("content", piece));
    std::string wire = "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nTransfer-Encoding: chunked\r\n\r\n";
    // Without the stop chunk, [DONE] and the closing zero-length chunk the body stays open, so the
    // client keeps waiting for more.
    if (!ended) return wire + testing::chunked(chunks);
    chunks.push_back("data: {\"choices\":[{\"index\":0,\"delta\":{},\"finish_reason\":\"stop\"}]}\n\ndata: [DONE]\n\n");
    return wire + testing::chunked(chunks) + "0\r\n\r\n";
}

// Ollama's own stream of lines.
std::string ollama_stream(const std::vector<std::string>& pieces) {
    // Every piece is a line with done false. The closing done line carries prompt_eval_count 26
    // and eval_count 282, which the JSON test expects as prompt_tokens and completion_tokens.
    std::vector<std::string> lines;
    for (const std::string& piece : pieces) {
        JsonValue message = JsonValue::object({{"role", "assistant"}, {"content", piece}});
        lines.push_back("{\"model\":\"llama3.2\",\"created_at\":\"2024-08-26T13:14:53.7962491Z\",\"message\":" +
                        to_compact(message) + ",\"done\":false}\n");
    }
    lines.push_back("{\"model\":\"llama3.2\",\"created_at\":\"2023-08-04T19:22:45.499127Z\",\"message\":{\"role\":"
                    "\"assistant\",\"content\":\"\"},\"done\":true,\"done_reason\":\"stop\",\"prompt_eval_count\":26,"
                    "\"eval_count\":282}\n");
    return "HTTP/1.1 200 OK\r\nContent-Type: application/x-ndjson\r\nTransfer-Encoding: chunked\r\n\r\n" +
           testing::chunked(lines) + "0\r\n\r\n";
}

// A script that reads one request and then sends the whole response.
ServerScript answering(std::string response) { return {testing::read_request(), testing::send(std::move(response))}; }

// The JSON body of a request a script server read.
JsonValue request_body(const std::string& request) {
    // Headers end at the first blank line. A missing or unparsable body yields a default JsonValue
    // rather than failing the test here.
    const std::size_t blank = request.find("\r\n\r\n");
    JsonParseResult body = parse(blank == std::string::npos ? "" : request.substr(blank + 4));
    return body ? std::move(body.value()) : JsonValue();
}

// The messages of a request as "role: content" lines.
std::vector<std::string> sent_messages(const std::string& request) {
    // Returns an empty list when there is no messages array; each message is assumed to carry role
    // and content strings.
    std::vector<std::string> lines;
    const JsonValue body = request_body(request);
    const JsonValue* messages = get(body, "messages");
    if (messages == nullptr || !messages->is_array()) return lines;
    for (const JsonValue& message : messages->as_array()) {
        lines.push_back(get(message, "role")->as_string() + ": " + get(message, "content")->as_string());
    }
    return lines;
}

// A private home with a data file of three servers: "First box" (nothing listens there), "Loop
// server" (OpenAI-compatible, active) and "Llama den" (Ollama).
struct AskHome {
    // Declared first so it is initialised before data_file, sessions and setup, which are built
    // from it.
    testing::TempFolder home;
    std::string data_file = home / "kelvo.json";
    std::string sessions = home / "sessions";
    testing::ProgramSetup setup = testing::private_home_setup(home.path());

    // The "unknown" member is one the program has no use for, so the byte-for-byte comparisons
    // later also show the file is not rewritten.
    void write_data(const std::string& loop_url, const std::string& ollama_url = "http://127.0.0.1:9",
                    const std::string& loop_model = "loop-model") {
        testing::write_file(data_file,
                            "{\n  \"servers\": [" + server_entry("first", "First box", "http://127.0.0.1:9", "openai", "m1") +
                                ",\n    " + server_entry("loop", "Loop server", loop_url, "openai", loop_model) +
                                ",\n    " + server_entry("den", "Llama den", ollama_url, "ollama", "llama3.2") +
                                "],\n  \"active_server\": \"loop\",\n  \"unknown\": [1, 2]\n}\n");
    }

    // Every run through ask names this home's data file with -f; args is taken by value so the
    // caller's list is unchanged.
    ProgramRun ask(std::vector<std::string> args) const {
        args.push_back("-f");
        args.push_back(data_file);
        return testing::run_kelvo_binary(args, setup);
    }

    std::set<std::string> chat_files() const {
        std::set<std::string> chats;
        // Only names ending in ".json" count as saved chats.
        for (const std::string& name : testing::names_in(sessions)) {
            if (name.ends_with(".json")) chats.insert(name);
        }
        return chats;
    }

    // The one chat the run saved.
    Chat saved_chat() const {
        // Exactly one chat must exist. Otherwise the test records a failure and an empty Chat
        // comes back, so the checks that follow fail instead of crashing.
        const std::set<std::string> files = chat_files();
        EXPECT_EQ(files.size(), 1u);
        if (files.size() != 1) return Chat{};
        const std::string name = *files.begin();
        // The chat id is the file name without its five-character ".json" suffix.
        Result<Chat> chat = read_chat(testing::read_file(sessions + "/" + name),
                                      ChatReadOptions{name.substr(0, name.size() - 5), false, ""});
        EXPECT_TRUE(chat) << (chat ? "" : chat.error());
        return chat ? std::move(chat.value()) : Chat{};
    }
};

// Tricky bytes: UTF-8, a tab, a piece that is only spaces, and no final line feed.
const std::vector<std::string> kTrickyPieces = {"Hello", "   ", " w\xc3\xb6rld \xf0\x9f\x99\x82", "\tend"};
// The pieces joined as they are, with four spaces after "Hello" and the tab and missing final line
// feed kept.
const std::string kTrickyText = "Hello    w\xc3\xb6rld \xf0\x9f\x99\x82\tend";

TEST(AskRun, TheReplyGoesToStandardOutputExactlyAndTheExchangeIsSaved) {
    ScriptServer server(answering(openai_stream(kTrickyPieces)));
    AskHome home;
    home.write_data(server.url());
    const std::string data_before = testing::read_file(home.data_file);

    // The message is trimmed at both ends but keeps its inner line feed, and its first line
    // becomes the chat's title.
    const ProgramRun run = home.ask({"--ask", "  Say hello\nin two languages  "});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, kTrickyText);
    EXPECT_EQ(run.err, "");

    // The default instructions and the message, to the active server's default model.
    ASSERT_EQ(server.requests().size(), 1u);
    const std::string request = server.requests()[0];
    // OpenAI-compatible servers get the chat completions path, Ollama ones /api/chat (see the next
    // test).
    EXPECT_TRUE(request.starts_with("POST /v1/chat/completions ")) << request;
    EXPECT_EQ(get(request_body(request), "model")->as_string(), "loop-model");
    EXPECT_EQ(sent_messages(request), (std::vector<std::string>{"system: You are a helpful assistant.",
                                                                 "user: Say hello\nin two languages"}));

    const Chat chat = home.saved_chat();
    EXPECT_EQ(chat.title, "Say hello");
    EXPECT_EQ(chat.server, "loop");
    EXPECT_EQ(chat.model, "loop-model");
    EXPECT_EQ(chat.created, "2026-10-21T10:24:00");
    ASSERT_EQ(chat.messages.size(), 2u);
    EXPECT_EQ(chat.messages[0].role, Role::User);
    EXPECT_EQ(chat.messages[0].content, "Say hello\nin two languages");
    EXPECT_EQ(chat.messages[1].role, Role::Assistant);
    // Kept as the Chat page keeps a reply: cleaned (a tab is four spaces there).
    EXPECT_EQ(chat.messages[1].content, "Hello    w\xc3\xb6rld \xf0\x9f\x99\x82    end");
    EXPECT_EQ(chat.messages[1].model, "loop-model");
    EXPECT_EQ(chat.messages[1].server, "loop");
    EXPECT_FALSE(chat.messages[1].stopped);
    // The data file is only read.
    EXPECT_EQ(testing::read_file(home.data_file), data_before);
    // Only the data file and the sessions folder exist in the home afterwards.
    EXPECT_EQ(testing::names_in(home.home.path()), (std::set<std::string>{"kelvo.json", "sessions"}));
}

TEST(AskRun, ServerModelAndInstructionsAreChosenForThisMessage) {
    struct ChoiceCase {
        std::vector<std::string> args;
        bool ollama;  // which of the two live servers the request reaches
        std::string model;
        std::string instructions;
    };
    // A number is a place in the list, so 3 is the Ollama server. Text matches regardless of case
    // and surrounding spaces and may be part of a name, as with "DEN", " loop " and "llama".
    // --model and --system override the defaults in either order.
    const std::vector<ChoiceCase> cases = {
        {{"--server", "3"}, true, "llama3.2", "You are a helpful assistant."},
        {{"--server", "DEN"}, true, "llama3.2", "You are a helpful assistant."},
        {{"--server", " loop ", "--model", "other-model"}, false, "other-model", "You are a helpful assistant."},
        {{"--model", "qwen3", "--server=llama", "--system", "Answer in French."}, true, "qwen3", "Answer in French."},
        {{"--system", "Be brief."}, false, "loop-model", "Be brief."},
    };
    for (const ChoiceCase& c : cases) {
        std::string shown;
        for (const std::string& arg : c.args) shown += arg + " ";
        SCOPED_TRACE(shown);
        // Fresh servers and a fresh home for each case, so request counts and saved chats start
        // empty.
        ScriptServer loop(answering(openai_stream({"from loop"})));
        ScriptServer den(answering(ollama_stream({"from ", "the den"})));
        AskHome home;
        home.write_data(loop.url(), den.url());
        std::vector<std::string> args = {"--ask", "which are you?"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ProgramRun run = home.ask(args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, c.ollama ? "from the den" : "from loop");
        const std::vector<std::string> requests = (c.ollama ? den : loop).requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_TRUE(requests[0].starts_with(c.ollama ? "POST /api/chat " : "POST /v1/chat/completions "));
        EXPECT_EQ(get(request_body(requests[0]), "model")->as_string(), c.model);
        EXPECT_EQ(sent_messages(requests[0]),
                  (std::vector<std::string>{"system: " + c.instructions, "user: which are you?"}));
        // The server that was not chosen receives nothing.
        EXPECT_TRUE((c.ollama ? loop : den).requests().empty());

        const Chat chat = home.saved_chat();
        EXPECT_EQ(chat.server, c.ollama ? "den" : "loop");
        EXPECT_EQ(chat.model, c.model);
        // The chat's system prompt is checked only for instructions other than the default.
        if (c.instructions != "You are a helpful assistant.") {
            EXPECT_EQ(chat.system_prompt, c.instructions);
        }
    }
}

TEST(AskRun, StandardInputIsAttachedOrIsTheMessage) {
    // The three scripted answers are served in order, one per run below.
    ScriptServer server(std::vector<ServerScript>{answering(openai_stream({"Looks fine."})),
                                                  answering(openai_stream({"4"})),
                                                  answering(openai_stream({"ok"}))});
    AskHome home;
    home.write_data(server.url());

    home.setup.input = "diff --git a/x b/x\r\n+added line\n\n";
    ProgramRun run = home.ask({"--ask", "review this"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Looks fine.");
    // Worked: the input's CRLF becomes LF and its trailing blank lines are dropped before it is
    // fenced under "[File: stdin]" after the message. The message alone gives the title.
    const std::string attached = "review this\n\n[File: stdin]\n```\ndiff --git a/x b/x\n+added line\n```";
    EXPECT_EQ(sent_messages(server.requests().at(0)).at(1), "user: " + attached);
    Chat chat = home.saved_chat();
    EXPECT_EQ(chat.title, "review this");
    EXPECT_EQ(chat.messages.at(0).content, attached);
    // Removing the sessions folder lets saved_chat find only the next run's chat.
    std::filesystem::remove_all(home.sessions);

    home.setup.input = "  what is 2+2?\n";
    // With "-" the input is the message itself, trimmed, and it also gives the title.
    run = home.ask({"--ask", "-"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "4");
    EXPECT_EQ(sent_messages(server.requests().at(1)).at(1), "user: what is 2+2?");
    EXPECT_EQ(home.saved_chat().title, "what is 2+2?");
    std::filesystem::remove_all(home.sessions);

    // Input of white space only goes with nothing.
    home.setup.input = " \n\n";
    run = home.ask({"--ask", "hi"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(sent_messages(server.requests().at(2)).at(1), "user: hi");
}

TEST(AskRun, InputThatCannotGoWithAMessageIsRefusedBeforeAnythingIsSent) {
    ScriptServer server(answering(openai_stream({"never"})));
    AskHome home;
    home.write_data(server.url());
    struct InputCase {
        std::vector<std::string> args;
        std::string input;
        int status;
        std::string err;
    };
    // Over 200,000 bytes, binary-looking input and input that is not UTF-8 fail with status 1. An
    // empty message from either source is a usage error with status 2 and the usage tail.
    const std::vector<InputCase> cases = {
        {{"--ask", "look"}, std::string(200001, 'a'), 1,
         "kelvo: standard input is longer than 200,000 bytes, the most a file going with a message may hold. Cut it "
         "down and try again.\n"},
        {{"--ask", "-"}, std::string(200001, 'a'), 1,
         "kelvo: standard input is longer than 200,000 bytes, the most a file going with a message may hold. Cut it "
         "down and try again.\n"},
        {{"--ask", "look"}, std::string("PNG\0\x01", 5), 1, "kelvo: standard input looks like a binary file, not text.\n"},
        {{"--ask", "look"}, "caf\xe9", 1,
         "kelvo: standard input is not UTF-8 text (it may be a binary file, or use another character set).\n"},
        {{"--ask", "-"}, " \n", 2, "kelvo: nothing to send: standard input was empty (--ask -)" + kUsageTail},
        {{"--ask", " \n "}, "", 2, "kelvo: nothing to send: the message of --ask is empty" + kUsageTail},
    };
    for (const InputCase& c : cases) {
        SCOPED_TRACE(c.err);
        home.setup.input = c.input;
        const ProgramRun run = home.ask(c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
    }
    // Exactly 200,000 bytes may go.
    home.setup.input = std::string(200000, 'a');
    const ProgramRun run = home.ask({"--ask", "look"});
    EXPECT_EQ(run.status, 0) << run.err;
    // Only this last run reached the server, which shows that every refused case sent nothing.
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_NE(server.requests()[0].find(std::string(200000, 'a')), std::string::npos);
}

TEST(AskRun, JsonPrintsOneObjectAtTheEndAndNoSaveLeavesNoChat) {
    ScriptServer server(std::vector<ServerScript>{answering(openai_stream(kTrickyPieces)),
                                                  answering(openai_stream({"red, green, blue"}))});
    AskHome home;
    home.write_data(server.url());

    ProgramRun run = home.ask({"--ask", "say hello", "--json"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // The object is printed once, after the reply, ending with a line feed.
    ASSERT_TRUE(run.out.ends_with("}\n")) << run.out;
    JsonParseResult printed = parse(run.out);
    ASSERT_TRUE(printed) << run.out;
    EXPECT_EQ(get(*printed, "text")->as_string(), kTrickyText);
    EXPECT_EQ(get(*printed, "thinking")->as_string(), "");
    EXPECT_EQ(get(*printed, "model")->as_string(), "loop-model");
    EXPECT_EQ(get(*printed, "server")->as_string(), "Loop server");
    const JsonValue* usage = get(*printed, "usage");
    ASSERT_NE(usage, nullptr);
    // The OpenAI-compatible stream carries no usage, so null is allowed; when present, only these
    // three numeric members may appear.
    if (!usage->is_null()) {
        for (const JsonMember& member : usage->as_object()) {
            EXPECT_TRUE(member.key == "prompt_tokens" || member.key == "completion_tokens" || member.key == "seconds")
                << member.key;
            EXPECT_TRUE(member.value.is_number()) << member.key;
        }
    }
    const JsonValue* chat = get(*printed, "chat");
    ASSERT_TRUE(chat != nullptr && chat->is_string()) << run.out;
    // The printed chat id is the saved file's name without ".json".
    EXPECT_EQ(home.chat_files(), (std::set<std::string>{chat->as_string() + ".json"}));
    std::filesystem::remove_all(home.sessions);

    // The figures an Ollama server gives at the end, in the object and in the chat.
    ScriptServer den(answering(ollama_stream({"Hi ", "there"})));
    // Rewriting the data file points the Ollama entry at the new server while the first server
    // stays in place.
    home.write_data(server.url(), den.url());
    run = home.ask({"--ask", "say hello", "--json", "--server", "den"});
    EXPECT_EQ(run.status, 0) << run.err;
    printed = parse(run.out);
    ASSERT_TRUE(printed) << run.out;
    EXPECT_EQ(get(*printed, "text")->as_string(), "Hi there");
    EXPECT_EQ(get(*printed, "server")->as_string(), "Llama den");
    const JsonValue* figures = get(*printed, "usage");
    ASSERT_TRUE(figures != nullptr && figures->is_object()) << run.out;
    EXPECT_EQ(get(*figures, "prompt_tokens")->as_number(), 26);
    EXPECT_EQ(get(*figures, "completion_tokens")->as_number(), 282);
    const std::optional<Usage> kept = home.saved_chat().messages.at(1).usage;
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->prompt_tokens, 26u);
    EXPECT_EQ(kept->completion_tokens, 282u);
    std::filesystem::remove_all(home.sessions);

    // With --no-save the chat member is null and the sessions folder is never created.
    run = home.ask({"--ask", "list three colours", "--json", "--no-save"});
    EXPECT_EQ(run.status, 0) << run.err;
    printed = parse(run.out);
    ASSERT_TRUE(printed) << run.out;
    EXPECT_EQ(get(*printed, "text")->as_string(), "red, green, blue");
    EXPECT_TRUE(get(*printed, "chat")->is_null());
    EXPECT_FALSE(std::filesystem::exists(home.sessions));
}

TEST(AskRun, ThinkingGoesToStandardErrorWithVerboseOnly) {
    // Two ways thinking arrives: in a separate reasoning member of each chunk, or as a think block
    // inside the content.
    const std::string apart = openai_stream({"The answer."}, true, {"Let me ", "think."});
    const std::string block = openai_stream({"<think>\nweighing it", " up</think>", "\n\nThe answer."});
    for (const std::string& response : {apart, block}) {
        // Three answers because each form is asked three times, and only the first run saves a
        // chat.
        ScriptServer server(std::vector<ServerScript>{answering(response), answering(response), answering(response)});
        AskHome home;
        home.write_data(server.url());
        ProgramRun run = home.ask({"--ask", "think first"});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, "The answer.");
        EXPECT_EQ(run.err, "");

        run = home.ask({"--ask", "think first", "--verbose", "--no-save"});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, "The answer.");
        // Verbose thinking goes to standard error with a closing line feed. The block form keeps
        // the line feed that follows its opening tag, while the JSON member below holds it
        // trimmed.
        EXPECT_EQ(run.err, response == apart ? "Let me think.\n" : "\nweighing it up\n");

        run = home.ask({"--ask", "think first", "--json", "--no-save"});
        JsonParseResult printed = parse(run.out);
        ASSERT_TRUE(printed) << run.out;
        EXPECT_EQ(get(*printed, "text")->as_string(), "The answer.");
        EXPECT_EQ(get(*printed, "thinking")->as_string(), response == apart ? "Let me think." : "weighing it up");

        // The chat keeps the reply as the Chat page does: thinking sent apart in its member, a
        // block in the text.
        const Chat chat = home.saved_chat();
        ASSERT_EQ(chat.messages.size(), 2u);
        if (response == apart) {
            EXPECT_EQ(chat.messages[1].content, "The answer.");
            EXPECT_EQ(chat.messages[1].thinking, "Let me think.");
        } else {
            EXPECT_EQ(chat.messages[1].content, "<think>\nweighing it up</think>\n\nThe answer.");
        }
    }
}

// What the status line says of a request that fails this way: the backend's own message.
std::string status_line_failure(const std::string& url) {
    Server server;
    server.id = "loop";
    server.name = "Loop server";
    server.url = url;
    auto sent = HttpBackend().send_chat_tools(server, "loop-model", {{"user", "hi"}}, {}, RequestOptions{},
                                              std::make_shared<CancelHandle>(), ignore_pieces(), ignore_pieces());
    return sent ? "no failure" : "Request failed: " + sent.error();
}

TEST(AskRun, FailuresSayWhatTheStatusLineWouldAndExit1) {
    // A port that is taken but never listened on refuses every connection.
    const int taken = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The zeroed port lets the system choose one, which getsockname then reads back into address.
    ASSERT_EQ(::bind(taken, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::getsockname(taken, reinterpret_cast<sockaddr*>(&address), &length);
    const std::string refused_url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));

    const std::string error_body = R"({"error":{"message":"The server had an error","type":"server_error"}})";
    const ServerScript broken = answering("HTTP/1.1 500 Internal Server Error\r\nContent-Type: application/json\r\n"
                                          "Content-Length: " + std::to_string(error_body.size()) + "\r\n\r\n" + error_body);
    ScriptServer failing(std::vector<ServerScript>{broken, broken});

    for (const std::string& url : {refused_url, failing.url()}) {
        AskHome home;
        home.write_data(url);
        const ProgramRun run = home.ask({"--ask", "hi"});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        const std::string expected = status_line_failure(url);
        EXPECT_NE(expected, "no failure");
        EXPECT_EQ(run.err, "kelvo: " + expected + "\n");
        EXPECT_FALSE(std::filesystem::exists(home.sessions));  // nothing came, nothing is kept
    }
    ::close(taken);

    AskHome home;
    // An empty model for the active server means no model is chosen. Port 9 is never reached,
    // because each case fails before sending.
    home.write_data("http://127.0.0.1:9", "http://127.0.0.1:9", "");
    struct FailureCase {
        std::vector<std::string> args;
        std::string err;
    };
    // There are only three servers, so place 4 matches none, just as "nowhere" does.
    const std::vector<FailureCase> cases = {
        {{"--ask", "hi", "--server", "nowhere"},
         "kelvo: No server matches \"nowhere\". Give part of its name, or its place in the list (1 is the first "
         "server added).\n"},
        {{"--ask", "hi", "--server", "4"},
         "kelvo: No server matches \"4\". Give part of its name, or its place in the list (1 is the first "
         "server added).\n"},
        {{"--ask", "hi"}, "kelvo: No model chosen for this chat. Press Esc, then m (or 4 for the Models page).\n"},
    };
    for (const FailureCase& c : cases) {
        const ProgramRun run = home.ask(c.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
    }
}

TEST(AskRun, BadOptionsExit2WithTheUsageLine) {
    AskHome home;
    home.write_data("http://127.0.0.1:9");
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--json"}, "--json needs --ask"},
        {{"--ask"}, "option '--ask' needs a message"},
        {{"--ask", "hi", "-d"}, "--ask cannot be used with -d"},
        {{"--ask", "hi", "--colour"}, "unknown option '--colour'"},
    };
    for (const auto& [args, message] : cases) {
        // Run without -f through run_kelvo_binary, since these options fail before any data file
        // is read.
        const ProgramRun run = testing::run_kelvo_binary(args, home.setup);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, "kelvo: " + message + kUsageTail);
        EXPECT_EQ(run.out, "");
    }
}

TEST(AskRun, AMissingOrBrokenDataFileIsReportedAndLeftAlone) {
    AskHome home;
    ProgramRun run = home.ask({"--ask", "hi"});
    EXPECT_EQ(run.status, 1);
    // A missing file is reported with its path and exit 1, and nothing is created in its place.
    EXPECT_EQ(run.err, "kelvo: " + home.data_file +
                           ": there is no data file here (start kelvo once to add a server, or give another file "
                           "with -f)\n");
    EXPECT_TRUE(testing::names_in(home.home.path()).empty());

    testing::write_file(home.data_file, "{\"servers\": [\n");
    run = home.ask({"--ask", "hi"});
    EXPECT_EQ(run.status, 1);
    // The parse error gives the line and column where the truncated JSON ran out, and the file is
    // left exactly as it was.
    EXPECT_TRUE(run.err.starts_with("kelvo: " + home.data_file + ": line 2, column 1: ")) << run.err;
    EXPECT_EQ(testing::read_file(home.data_file), "{\"servers\": [\n");
    EXPECT_EQ(testing::names_in(home.home.path()), (std::set<std::string>{"kelvo.json"}));
}

TEST(AskRun, ADataFileFromTheEnvironmentWorksBesideARunningKelvo) {
    ScriptServer server(answering(ollama_stream({"still ", "works"})));
    AskHome home;
    home.write_data("http://127.0.0.1:9", server.url());
    const std::string data_before = testing::read_file(home.data_file);
    // The lock of a full-screen Kelvo that is running (this process stands in for it).
    const std::string lock = home.data_file + ".lock";
    // The lock holds this test's own process id, so the lock names a process that is alive.
    testing::write_file(lock, std::to_string(::getpid()) + "\n");
    // The data file comes from KELVO_FILE rather than -f.
    home.setup.environment["KELVO_FILE"] = home.data_file;

    const ProgramRun run = testing::run_kelvo_binary({"--ask", "hi", "--server", "den"}, home.setup);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "still works");
    EXPECT_EQ(testing::read_file(home.data_file), data_before);
    // Both the data file and the lock are untouched, yet the chat is still saved.
    EXPECT_EQ(testing::read_file(lock), std::to_string(::getpid()) + "\n");
    EXPECT_EQ(home.saved_chat().messages.at(1).content, "still works");
}

TEST(AskRun, CtrlCStopsTheReplyKeepsWhatArrivedAndExits130) {
    // Two pieces, then the server keeps the connection open without another word.
    ServerScript script = {testing::read_request(), testing::send(openai_stream({"Partial ", "answer"}, false)),
                           testing::hold_open()};
    ScriptServer server(script);
    AskHome home;
    home.write_data(server.url());
    bool interrupted = false;
    // Called with the output so far. The interrupt is sent once, as soon as both pieces have been
    // printed.
    home.setup.on_output = [&](int pid, const std::string& out) {
        if (!interrupted && out == "Partial answer") {
            interrupted = true;
            ::kill(pid, SIGINT);
        }
    };
    const ProgramRun run = home.ask({"--ask", "tell me everything"});
    EXPECT_TRUE(interrupted);
    // 130 is 128 plus SIGINT's number 2, the usual status for an interrupted process.
    EXPECT_EQ(run.status, 130);
    EXPECT_EQ(run.out, "Partial answer");
    EXPECT_EQ(run.err, "");
    const Chat chat = home.saved_chat();
    ASSERT_EQ(chat.messages.size(), 2u);
    EXPECT_EQ(chat.messages[1].content, "Partial answer");
    EXPECT_TRUE(chat.messages[1].stopped);
    // A stopped reply keeps what arrived, is marked stopped and has no usage figures.
    EXPECT_FALSE(chat.messages[1].usage);
    EXPECT_TRUE(server.wait_until_done());  // the connection was closed
}

TEST(AskRun, AClosedStandardOutputStopsTheReplyQuietly) {
    const std::optional<std::string> shell = testing::find_on_path({"sh"});
    ASSERT_TRUE(shell);
    // A first piece, then pieces for as long as anyone reads them.
    const std::string endless_piece = "data: {\"choices\":[{\"index\":0,\"delta\":{\"content\":\"more \"}}]}\n\n";
    ServerScript script = {testing::read_request(), testing::send(openai_stream({"0123456789abcdef "}, false)),
                           testing::pause(std::chrono::milliseconds(100)),
                           testing::send_forever(testing::chunked({endless_piece}))};
    ScriptServer server(script);
    AskHome home;
    home.write_data(server.url());
    const std::string status_file = home.home / "status";
    // Inside the shell, $0 is the binary, $1 the data file and $2 the status file. The braces
    // capture the program's own exit status, since a pipeline's status is that of head.
    const ProgramRun run = testing::run_program(
        {*shell, "-c",
         "{ \"$0\" --ask 'count' -f \"$1\"; echo $? > \"$2\"; } | head -c 10", KELVO_BINARY, home.data_file,
         status_file},
        home.setup.environment);
    // head takes 10 bytes and closes the pipe, yet the program exits 0 with nothing on standard
    // error.
    EXPECT_EQ(run.out, "0123456789");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(testing::read_file(status_file), "0\n");
    const Chat chat = home.saved_chat();
    ASSERT_EQ(chat.messages.size(), 2u);
    // The chat keeps more than was printed: the whole first piece and at least one of the endless
    // ones that followed.
    EXPECT_TRUE(chat.messages[1].content.starts_with("0123456789abcdef more")) << chat.messages[1].content;
    EXPECT_TRUE(chat.messages[1].stopped);
    EXPECT_TRUE(server.wait_until_done());
}

TEST(AskRun, TheDemoServerAnswersAndNothingIsWritten) {
    AskHome home;
    // -D runs against the demo data without a data file, and --json shows which model answered.
    const ProgramRun run = testing::run_kelvo_binary({"-D", "--ask", "hello there", "--json"}, home.setup);
    EXPECT_EQ(run.status, 0) << run.err;
    const DataFile demo = demo_data_file();
    const std::string model = chat_model(demo, Chat{});
    JsonParseResult printed = parse(run.out);
    ASSERT_TRUE(printed) << run.out;
    EXPECT_EQ(get(*printed, "text")->as_string(), demo_reply_text("hello there", model).value());
    EXPECT_EQ(get(*printed, "model")->as_string(), model);
    EXPECT_TRUE(get(*printed, "chat")->is_null());
    // The home stays empty: no data file, no sessions folder, no chat.
    EXPECT_TRUE(testing::names_in(home.home.path()).empty());
}

}  // namespace
}  // namespace kelvo
