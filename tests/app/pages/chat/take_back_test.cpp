// Taking back the last exchange (u and /undo): what leaves the chat, what returns to the box, and
// what is written.
#include <gtest/gtest.h>

#include "app/app_fixture.h"
#include "app/pages/chat/take_back.h"
#include "app/jobs/job_events.h"

namespace kelvo {
namespace {

using testing::AppFixture;
using testing::press;
using testing::status_text;

App take_back_app(AppFixture& fixture) {
    App app = fixture.build();
    app.stored.data.servers[0].model = "llama3.2:3b";
    app.stored.data.servers[0].url = "http://127.0.0.1:9";
    app.outbox.drop<ModelListRequest>();
    return app;
}

// Sends the text from the Chat page and ends its reply: with that text, or failed when none.
void exchange(App& app, const std::string& text, const std::optional<std::string>& reply) {
    app.pages.chat.editing = true;
    handle_key(app, KeyEvent::paste(text));
    handle_key(app, KeyEvent::named(KeyKind::Enter));
    const std::uint64_t job = app.current().reply->job_number;
    if (reply) {
        apply_job_event(app, ReplyText{*reply, job});
        apply_job_event(app, ReplyDone{job, {}, {}});
    } else {
        apply_job_event(app, ReplyFailed{"Cannot reach the server", job});
    }
    app.pages.chat.editing = false;
}

std::string saved_file(const App& app) { return testing::read_file(app.stored.chats.path_of(app.current().chat.id)); }

TEST(TakeBack, TheLastExchangeStartsAtTheLastMessageOfTheUser) {
    Chat chat = new_chat("2026-01-01T00:00:00");
    EXPECT_EQ(last_exchange_start(chat), std::nullopt);
    push(chat, Role::User, "one", "t");
    EXPECT_EQ(last_exchange_start(chat), 0u);
    push(chat, Role::Assistant, "answer", "t");
    push(chat, Role::User, "two", "t");
    push(chat, Role::User, "three", "t");  // after a failure: two messages of the user in a row
    EXPECT_EQ(last_exchange_start(chat), 3u);
    push(chat, Role::Assistant, "late answer", "t");
    EXPECT_EQ(last_exchange_start(chat), 3u);

    Chat replies_only = new_chat("2026-01-01T00:00:00");
    push(replies_only, Role::Assistant, "an imported reply", "t");
    EXPECT_EQ(last_exchange_start(replies_only), std::nullopt);
}

// The case users meet: a failed message would otherwise be joined into every later request.
TEST(TakeBack, AFailedMessageGoesBackToTheBoxAndIsNotSentAgain) {
    AppFixture fixture;
    App app = take_back_app(fixture);
    exchange(app, "first question", "first answer");
    exchange(app, "please fail", std::nullopt);
    ASSERT_EQ(app.current().chat.messages.size(), 3u);
    ASSERT_TRUE(app.current().last_error);

    press(app, "u");
    const ConfirmOverlay* confirm = app.overlay.as<ConfirmOverlay>();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->question,
              "Take back your last message and its reply? The message goes back into the box to edit and send "
              "again.");
    press(app, "y");
    const OpenChat& open = app.current();
    EXPECT_FALSE(app.overlay.open());
    ASSERT_EQ(open.chat.messages.size(), 2u);
    EXPECT_EQ(open.chat.messages[1].content, "first answer");
    EXPECT_EQ(open.message_box.text(), "please fail");
    EXPECT_EQ(open.message_box.cursor_offset(), open.message_box.text().size());
    EXPECT_TRUE(app.pages.chat.editing);  // the box has the keys
    EXPECT_FALSE(open.last_error);
    EXPECT_EQ(open.chat.title, "first question");  // named by the exchange that stays
    EXPECT_EQ(status_text(app), "Took back your last message; it is in the box to edit and send again.");
    const std::string file = saved_file(app);
    EXPECT_NE(file.find("first answer"), std::string::npos) << file;
    EXPECT_EQ(file.find("please fail"), std::string::npos) << file;

    // Edited and sent again, only the new text follows the first exchange.
    app.outbox.drop<ReplyRequest>();
    press(app, "C-u text:second\\squestion Enter");
    ASSERT_EQ(app.outbox.waiting<ReplyRequest>().size(), 1u);
    const std::vector<ChatMessage> sent = app.outbox.waiting<ReplyRequest>()[0].messages;
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().content, "second question");
    EXPECT_EQ(sent[sent.size() - 2].content, "first answer");
}

TEST(TakeBack, NoKeepsTheChatAndYesTakesBackAWholeExchange) {
    AppFixture fixture;
    App app = take_back_app(fixture);
    exchange(app, "only question", "only answer");
    press(app, "u n");
    EXPECT_FALSE(app.overlay.open());
    EXPECT_EQ(app.current().chat.messages.size(), 2u);
    EXPECT_TRUE(app.current().message_box.empty());
    EXPECT_FALSE(app.pages.chat.editing);

    press(app, "u y");
    const OpenChat& open = app.current();
    EXPECT_TRUE(open.chat.messages.empty());
    EXPECT_EQ(open.message_box.text(), "only question");
    // The title came from the message taken back: the message sent again names the chat.
    EXPECT_EQ(open.chat.title, kNewChatTitle);
    // The chat had a file; it is written empty, as clearing does, so the exchange stays gone.
    const std::string file = saved_file(app);
    EXPECT_NE(file.find("\"messages\": []"), std::string::npos) << file;
    EXPECT_EQ(file.find("only answer"), std::string::npos) << file;

    press(app, "Enter");
    ASSERT_TRUE(app.current().replying());
    EXPECT_EQ(app.current().chat.title, "only question");
}

TEST(TakeBack, ATitleTheUserGaveIsKept) {
    AppFixture fixture;
    App app = take_back_app(fixture);
    exchange(app, "a question", "an answer");
    app.current().chat.title = "Trip planning";
    press(app, "u y");
    EXPECT_TRUE(app.current().chat.messages.empty());
    EXPECT_EQ(app.current().chat.title, "Trip planning");
}

TEST(TakeBack, TheCommandAsksTheSameQuestion) {
    AppFixture fixture;
    App app = take_back_app(fixture);
    exchange(app, "typed badly", std::nullopt);
    press(app, "i text:/undo Enter");
    ASSERT_NE(app.overlay.as<ConfirmOverlay>(), nullptr);
    EXPECT_TRUE(app.current().message_box.empty());  // the command is gone from the box
    press(app, "y");
    EXPECT_TRUE(app.current().chat.messages.empty());
    EXPECT_EQ(app.current().message_box.text(), "typed badly");
    EXPECT_TRUE(app.pages.chat.editing);
}

TEST(TakeBack, RefusedWithoutAMessageAndWhileAReplyArrives) {
    struct Case {
        std::string keys;
        bool replying;
        std::string status;
    };
    const std::vector<Case> cases = {
        {"u", false, "There is nothing to take back yet."},
        {"i text:/undo Enter", false, "There is nothing to take back yet."},
        {"u", true, "A reply is still arriving in this chat. Ctrl-C stops it."},
        {"i text:/undo Enter", true, "A reply is still arriving in this chat. Ctrl-C stops it."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        AppFixture fixture;
        App app = take_back_app(fixture);
        if (c.replying) press(app, "i text:waiting Enter Esc");
        ASSERT_EQ(app.current().replying(), c.replying);
        press(app, c.keys);
        EXPECT_FALSE(app.overlay.open());
        EXPECT_EQ(status_text(app), c.status);
        EXPECT_EQ(app.current().chat.messages.size(), c.replying ? 1u : 0u);
        EXPECT_EQ(app.current().replying(), c.replying);  // the reply was not stopped
    }
}

// A reply that starts while the question waits (another way in than the keys) is not cut away.
TEST(TakeBack, AReplyStartedWhileAskingIsLeftAlone) {
    AppFixture fixture;
    App app = take_back_app(fixture);
    exchange(app, "question", std::nullopt);
    press(app, "u");
    ASSERT_TRUE(app.overlay.open());
    app.overlay.close();
    press(app, "r");
    ASSERT_TRUE(app.current().replying());
    take_back_exchange(app, app.current().tab_id);
    EXPECT_EQ(app.current().chat.messages.size(), 1u);
    EXPECT_EQ(status_text(app), "A reply is still arriving in this chat. Ctrl-C stops it.");
}

TEST(TakeBack, ADraftInTheBoxIsKeptAfterTheMessage) {
    AppFixture fixture;
    App app = take_back_app(fixture);
    exchange(app, "old text", std::nullopt);
    press(app, "i text:new\\sdraft Esc u y");
    EXPECT_EQ(app.current().message_box.text(), "old text\n\nnew draft");
    EXPECT_EQ(status_text(app), "Took back your last message; it is in the box, before the text you had there.");
}

}  // namespace
}  // namespace kelvo
