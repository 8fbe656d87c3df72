/*
 * Checks the text views for a server, a model and a saved chat, each returned as a title with a
 * list of lines. Server views list their fields in a fixed order, show a blank model as "(none)",
 * never show the key, and end with the server's known models when a state exists. Chat views print
 * a header, then a heading per message with its text indented two spaces, and cut very long chats
 * with a count of what was left out.
 */
#include <gtest/gtest.h>

#include "app/pages/details.h"

namespace kelvo {
namespace {

TEST(ServerDetails, EveryLineAndTheKnownModels) {
    Server server;
    server.name = "Lab box";
    server.url = "https://127.0.0.1:8443/v1";
    server.api = ApiKind::OpenAI;
    // A model of only spaces counts as none.
    server.model = "  ";
    server.verify_tls = false;
    ServerState state;
    state.health = ServerHealth::NotReachable;
    state.last_problem = "connection refused";
    state.models = {"a", "b"};
    state.model_count = 2;
    // The third argument decides the "New chats start here" line; a last problem adds its own line
    // before the blank line and the model heading.
    EXPECT_EQ(server_details_view(server, &state, true).lines,
              (std::vector<std::string>{"Name: Lab box", "Address: https://127.0.0.1:8443/v1",
                                        "Type: OpenAI-compatible", "Default model: (none)", "API key: none",
                                        "Certificate check: no", "State: not reachable", "New chats start here: yes",
                                        "Last problem: connection refused", "", "2 models on this server:", "  a",
                                        "  b"}));

    server.api = ApiKind::Ollama;
    server.api_key = "secret";
    server.model = " llama3 ";
    // The state is reset so the earlier last problem is gone; without its line the blank moves to
    // index 8 and the model heading to 9.
    state = ServerState{};
    state.health = ServerHealth::Online;
    state.models = {"llama3"};
    state.model_count = 1;
    const TextViewOverlay view = server_details_view(server, &state, false);
    EXPECT_EQ(view.title, "Lab box");
    EXPECT_EQ(view.lines.at(2), "Type: Ollama");
    EXPECT_EQ(view.lines.at(3), "Default model: llama3");
    EXPECT_EQ(view.lines.at(4), "API key: set (not shown)");
    // With one model the state line shows the count in brackets and the heading uses the singular
    // "model".
    EXPECT_EQ(view.lines.at(6), "State: online (1)");
    EXPECT_EQ(view.lines.at(9), "1 model on this server:");

    // No entry yet: not checked, no models.
    const TextViewOverlay unknown = server_details_view(server, nullptr, false);
    EXPECT_EQ(unknown.lines.size(), 8u);
    EXPECT_EQ(unknown.lines.back(), "New chats start here: no");
    EXPECT_EQ(unknown.lines.at(6), "State: not checked");
}

TEST(ModelDetails, ListedAndDefault) {
    // The three flags appear, in order, as the yes/no answers of the last three lines.
    const TextViewOverlay view = model_details_view(ModelFacts{"qwen", "Local", true, true, false});
    EXPECT_EQ(view.title, "qwen");
    EXPECT_EQ(view.lines, (std::vector<std::string>{"Model: qwen", "Server: Local", "Listed by the server: yes",
                                                    "The default of this server: yes",
                                                    "Used by the chat you are in: no"}));
}

// The sample mixes a two-line prompt, a two-line question, a reply with its model, a message of
// another role added without push, and an empty reply.
Chat sample_chat() {
    Chat chat = new_chat("2026-01-05T09:00:00");
    chat.title = "Plans";
    chat.system_prompt = "Be brief.\nAnswer in French.";
    push(chat, Role::User, "Hello\nthere", "2026-01-05T09:01:30");
    Message& reply = push(chat, Role::Assistant, "Salut", "2026-01-05T09:02:00");
    reply.model = "llama3";
    Message other;
    other.role = Role::Other;
    chat.messages.push_back(other);
    push(chat, Role::Assistant, "", "2026-01-05T09:03:00");
    return chat;
}

TEST(ChatReading, HeaderAndMessages) {
    const Chat chat = sample_chat();
    const TextViewOverlay view = chat_reading_view(chat, std::string("Local"));
    EXPECT_EQ(view.title, "Plans");
    // The message of another role is neither shown nor counted, so three remain; times drop their
    // seconds, so 09:01:30 shows as 09:01; a reply without a model is headed "Model", and an empty
    // one still gives an indented line.
    EXPECT_EQ(view.lines, (std::vector<std::string>{
                              "Server: Local",
                              "Model: (the server's default)",
                              "Started: 2026-01-05 09:00   Updated: 2026-01-05 09:03",
                              "Messages: 3",
                              "Instructions: Be brief.",
                              "  Answer in French.",
                              "You  2026-01-05 09:01",
                              "  Hello",
                              "  there",
                              "llama3  2026-01-05 09:02",
                              "  Salut",
                              "Model  2026-01-05 09:03",
                              "  ",
                          }));

    // Without a prompt there are no instruction lines, so the first message heading moves from
    // index 6 to 4; the chat's model is shown trimmed, and a missing server name reads as the
    // active server.
    Chat own = chat;
    own.system_prompt.reset();
    own.model = " qwen ";
    const TextViewOverlay other = chat_reading_view(own, std::nullopt);
    EXPECT_EQ(other.lines.at(0), "Server: (the active server)");
    EXPECT_EQ(other.lines.at(1), "Model: qwen");
    EXPECT_EQ(other.lines.at(4), "You  2026-01-05 09:01");
}

TEST(ChatReading, LongChatsAreCutAndCounted) {
    Chat chat = new_chat("2026-01-05T09:00:00");
    std::string text;
    // 2500 numbered lines plus "last" make 2501 lines in one message.
    for (int i = 0; i < 2500; ++i) text += "line " + std::to_string(i) + "\n";
    text += "last";
    push(chat, Role::User, text, "2026-01-05T09:01:00");
    push(chat, Role::Assistant, "one\ntwo", "2026-01-05T09:02:00");
    const TextViewOverlay view = chat_reading_view(chat, std::nullopt);
    // 4 header lines and a heading, then message lines while fewer than 2000 lines are held;
    // the next heading still comes, and the end counts what was left out.
    ASSERT_EQ(view.lines.size(), 2003u);
    EXPECT_EQ(view.lines[1999], "  line 1994");
    EXPECT_EQ(view.lines[2000], "Model  2026-01-05 09:02");
    EXPECT_EQ(view.lines[2001], "");
    // 2501 user lines of which 1995 were shown, and both reply lines.
    EXPECT_EQ(view.lines[2002], "... 508 more lines (open the chat to read them)");
}

}  // namespace
}  // namespace kelvo
