/*
 * Drives the chat page through key presses and job events. It covers sending a message, refusing
 * empty or model-less sends, choosing which messages go to the server, and a reply's text arriving
 * and finishing or failing. It also covers regeneration, closing and clearing, and one reply
 * streamed from a scripted HTTP server through JobRunner and HttpBackend. Most tests apply
 * ReplyText, ReplyDone and ReplyFailed events by hand, matched to the reply's job_number, and then
 * read the chat, status line, saved file and outbox.
 */
#include <gtest/gtest.h>

#include "app/pages/chat/chat_page.h"
#include "app/jobs/job_events.h"
#include "app/pages/chat/replies.h"
#include "app/saving.h"
#include "app/app_fixture.h"
#include "backend/http_backend.h"
#include "screens/app_screen.h"
#include "session/settle.h"
#include "support/script_server.h"

namespace kelvo {
namespace {

using testing::AppFixture;
using testing::press;
using testing::status_text;

// An app whose first server has a model, so messages can be sent.
App app_with_model(AppFixture& fixture, bool live = true, const std::string& url = "http://127.0.0.1:9") {
    // The default url is a local port that the tests do not serve; callers that run real jobs pass
    // a test server's url.
    App app = fixture.build(live);
    app.stored.data.servers[0].model = "llama3.2:3b";
    app.stored.data.servers[0].url = url;
    // Start-up asked for the model list of the server's old address; only the tests' own
    // requests may reach a test server.
    app.outbox.drop<ModelListRequest>();
    return app;
}

TEST(ChatPage, SendingAppendsTheMessageNamesTheChatAndAsksForAReply) {
    AppFixture fixture;
    App app = app_with_model(fixture);
    // Each \s in the typed text becomes a space and NL a new line, as the expected content shows.
    press(app, "i text:Plan\\sa\\strip\\sto\\sthe\\scoast\\sof\\sNorway\\sin\\sthe\\searly\\ssummer NL text:more Enter");
    OpenChat& open = app.current();
    ASSERT_EQ(open.chat.messages.size(), 1u);
    EXPECT_EQ(open.chat.messages[0].content, "Plan a trip to the coast of Norway in the early summer\nmore");
    // The title is the first part of the first line, cut with an ellipsis.
    EXPECT_EQ(open.chat.title, "Plan a trip to the coast of Norway in the …");
    EXPECT_EQ(open.chat.server, "ollama-local");
    EXPECT_EQ(open.chat.model, "llama3.2:3b");
    EXPECT_TRUE(open.message_box.empty());
    ASSERT_TRUE(open.replying());
    EXPECT_EQ(status_text(app), "Waiting for Ollama (this computer)…");
    ASSERT_EQ(app.outbox.waiting<ReplyRequest>().size(), 1u);
    const ReplyRequest request = app.outbox.waiting<ReplyRequest>()[0];
    EXPECT_EQ(request.messages.size(), 2u);  // the instructions, then the message
    EXPECT_EQ(request.messages[0].role, "system");
    EXPECT_EQ(request.job_number, open.reply->job_number);
    // The chat file already exists with mode 0600 before any reply arrives.
    EXPECT_EQ(testing::mode_of(app.stored.chats.path_of(open.chat.id)), 0600);  // saved before the reply

    press(app, "text:again Enter");
    // A second send while the reply is arriving is refused, and the box is not sent.
    EXPECT_EQ(status_text(app), "A reply is still arriving in this chat. Ctrl-C stops it.");
    press(app, "C-c");
    EXPECT_FALSE(app.current().replying());
    EXPECT_EQ(status_text(app), "Stopped.");
    // Stopping before any ReplyText arrived adds no assistant message.
    EXPECT_EQ(app.current().chat.messages.size(), 1u);  // stopped before any text: nothing added
}

TEST(ChatPage, RefusalsAndSlashes) {
    AppFixture fixture;
    App app = fixture.build();
    // A message of blanks only is ignored with no status text, and the blanks stay in the box.
    press(app, "i text:\\s\\s Enter");
    EXPECT_TRUE(app.current().chat.messages.empty());
    EXPECT_EQ(status_text(app), "");
    press(app, "text:hello Enter");
    EXPECT_EQ(status_text(app), "No model chosen for this chat. Press Esc, then m (or 4 for the Models page).");
    EXPECT_EQ(app.current().last_error, "Choose a model first: press Esc, then m for this chat's server and model.");
    // The refused send leaves the earlier two blanks plus "hello" in the box.
    EXPECT_EQ(app.current().message_box.text(), "  hello");  // the blanks stayed

    App with_model = app_with_model(fixture);
    press(with_model, "i text://help Enter");
    // A message starting with "//" is sent as plain text beginning with one "/".
    ASSERT_EQ(with_model.current().chat.messages.size(), 1u);
    EXPECT_EQ(with_model.current().chat.messages[0].content, "/help");
}

TEST(ChatPage, TheMessagesSentFollowTheMemoryAndJoinNeighbours) {
    DataFile data = DataFile::defaults();
    data.memory_messages = 2;
    Chat chat = new_chat("2026-01-01T00:00:00");
    for (const char* text : {"u1", "a1", "u2", "a2", "u3"}) {
        push(chat, text[0] == 'u' ? Role::User : Role::Assistant, text, "2026-01-01T00:00:00");
    }
    // With memory_messages at 2 and five messages, only the system instructions and the last
    // message "u3" are sent.
    std::vector<ChatMessage> sent = messages_to_send(chat, data, false);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].role, "system");
    EXPECT_EQ(sent[1].content, "u3");

    data.memory_messages = 0;
    data.system_prompt = "  ";
    Chat twice = new_chat("2026-01-01T00:00:00");
    push(twice, Role::User, "first", "t");
    push(twice, Role::User, "second", "t");
    push(twice, Role::Assistant, "old answer", "t");
    // Memory 0 and a blank system prompt send no instructions. With the flag true the trailing
    // assistant answer is dropped, and the two user messages in a row are joined by a blank line.
    sent = messages_to_send(twice, data, true);
    ASSERT_EQ(sent.size(), 1u);  // no instructions; the regenerated answer is left out
    EXPECT_EQ(sent[0].content, "first\n\nsecond");
}

TEST(ChatPage, RepliesArriveFinishAndMarkUnreadOutOfSight) {
    AppFixture fixture;
    App app = app_with_model(fixture);
    press(app, "i text:hi Enter");
    const std::uint64_t job = app.current().reply->job_number;
    apply_job_event(app, ReplyText{"Hel", job});
    // The pieces join to "Hello there"; the escape sequence is removed and the trailing blanks are
    // trimmed once the reply is done.
    apply_job_event(app, ReplyText{"lo\x1b[2J there  ", job});
    apply_job_event(app, ReplyText{"late", job + 100});  // nobody waits for that job
    // Leaving the chat page before the reply finishes makes it unread out of sight and queues a
    // bell in pending_output.
    press(app, "Esc 3");
    apply_job_event(app, ReplyDone{job, {}, {}});
    const OpenChat& open = app.current();
    ASSERT_EQ(open.chat.messages.size(), 2u);
    EXPECT_EQ(open.chat.messages[1].content, "Hello there");
    EXPECT_EQ(open.chat.messages[1].model, "llama3.2:3b");
    EXPECT_EQ(open.chat.messages[1].server, "ollama-local");
    EXPECT_FALSE(open.chat.messages[1].stopped);
    EXPECT_TRUE(open.unread);
    EXPECT_EQ(app.loop.pending_output, "\a");
    EXPECT_EQ(status_text(app).rfind("Done in ", 0), 0u) << status_text(app);
    EXPECT_NE(testing::read_file(app.stored.chats.path_of(open.chat.id)).find("Hello there"), std::string::npos);
    // Text for a job already done changes nothing.
    apply_job_event(app, ReplyText{"more", job});  // finished: dropped
    EXPECT_EQ(app.current().chat.messages.size(), 2u);

    // A failure keeps what arrived, marked stopped, and says why.
    press(app, "1 r");
    const std::uint64_t again = app.current().reply->job_number;
    apply_job_event(app, ReplyText{"Partial", again});
    apply_job_event(app, ReplyFailed{"Cannot reach the server", again});
    ASSERT_EQ(app.current().chat.messages.size(), 2u);  // the regenerated reply replaced the old one
    EXPECT_EQ(app.current().chat.messages[1].content, "Partial");
    EXPECT_TRUE(app.current().chat.messages[1].stopped);
    EXPECT_EQ(status_text(app), "Request failed: Cannot reach the server");
    EXPECT_EQ(app.current().last_error, "Cannot reach the server");
}

TEST(ChatPage, ARegeneratedReplyIsDrawnInPlaceOfTheOldOne) {
    AppFixture fixture;
    App app = app_with_model(fixture);
    // Renders an 80 by 24 frame and returns it as plain text.
    const auto drawn = [&app] {
        Screen screen(80, 24);
        make_frame(app, screen);
        return to_plain_text(screen);
    };
    press(app, "i text:hi Enter Esc");
    apply_job_event(app, ReplyText{"first answer", app.current().reply->job_number});
    apply_job_event(app, ReplyDone{app.current().reply->job_number, {}, {}});
    EXPECT_NE(drawn().find("first answer"), std::string::npos);
    // r regenerates, so only the new answer may appear in the frame.
    press(app, "r");
    apply_job_event(app, ReplyText{"second answer", app.current().reply->job_number});
    apply_job_event(app, ReplyDone{app.current().reply->job_number, {}, {}});
    const std::string screen = drawn();
    EXPECT_NE(screen.find("second answer"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("first answer"), std::string::npos) << screen;
}

TEST(ChatPage, ClosingAndClearing) {
    AppFixture fixture;
    App app = app_with_model(fixture);
    press(app, "X");
    // X on a chat with no messages only reports that there is nothing to clear.
    EXPECT_EQ(status_text(app), "Nothing to clear yet.");
    press(app, "i text:hi Enter Esc");
    press(app, "d");
    ASSERT_TRUE(app.overlay.as<ConfirmOverlay>());
    EXPECT_EQ(app.overlay.as<ConfirmOverlay>()->title, "Close chat");
    // Answering n to the close question leaves the chat open and the reply still arriving.
    press(app, "n");
    EXPECT_TRUE(app.current().replying());
    // Clearing stops the arriving reply as well as removing the messages.
    press(app, "X y");
    EXPECT_FALSE(app.current().replying());
    EXPECT_TRUE(app.current().chat.messages.empty());
    EXPECT_EQ(status_text(app), "Chat cleared.");
    // The cleared chat's file is written too, so its messages do not come back.
    EXPECT_NE(testing::read_file(app.stored.chats.path_of(app.current().chat.id)).find("\"messages\": []"),
              std::string::npos);

    const std::string id = app.current().chat.id;
    // With nothing arriving, d closes the chat without a question. It is replaced by another open
    // chat with a new id, so one chat stays open.
    press(app, "d");
    EXPECT_EQ(status_text(app), "Chat closed (it stays saved on the Sessions page).");
    EXPECT_EQ(app.open.list.size(), 1u);
    EXPECT_NE(app.current().chat.id, id);
}

TEST(ChatPage, AReplyFromARealServerThroughTheJobSystem) {
    // The scripted server reads one request and sends a chunked ndjson response of two lines, "Hi
    // " and then "there" with done set, followed by the last chunk.
    testing::ScriptServer server({testing::read_request(),
                                  testing::send("HTTP/1.1 200 OK\r\nContent-Type: application/x-ndjson\r\n"
                                                "Transfer-Encoding: chunked\r\n\r\n"
                                                "4a\r\n{\"model\":\"m\",\"message\":{\"role\":\"assistant\",\"content\":\"Hi \"},\"done\":false}\n\r\n"),
                                  testing::send("5a\r\n{\"model\":\"m\",\"message\":{\"role\":\"assistant\",\"content\":\"there\"},\"done\":true,\"eval_count\":2}\n\r\n0\r\n\r\n")});
    AppFixture fixture;
    // Not live, with the url pointed at the scripted server.
    App app = app_with_model(fixture, false, server.url());
    JobRunner jobs(std::make_shared<HttpBackend>());
    press(app, "i text:hello Enter");
    // settle runs the jobs and applies their events until the reply is finished.
    settle(app, jobs);
    ASSERT_EQ(app.current().chat.messages.size(), 2u) << status_text(app);
    EXPECT_EQ(app.current().chat.messages[1].content, "Hi there");
    ASSERT_EQ(server.requests().size(), 1u);
    // The single request the server saw was a POST to /api/chat.
    EXPECT_EQ(server.requests()[0].rfind("POST /api/chat HTTP/1.1\r\n", 0), 0u);
}

}  // namespace
}  // namespace kelvo
