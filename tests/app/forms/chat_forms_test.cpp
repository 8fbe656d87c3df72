// The chat details, new chat, clone chat and model name forms.
#include <gtest/gtest.h>

#include "app/pages/tables/page_tables.h"
#include "app/pages/pages_fixture.h"
#include "table/visible_order.h"

namespace kelvo {
namespace {

using testing::PagesFixture;
using testing::press;
using testing::status_text;

// Returns the open overlay's form and throws when no form is open, so a test that expected one
// fails with that message instead of dereferencing null; the reference points into app.overlay and
// lasts only while that overlay stays open.
Form& form_of(App& app) {
    FormOverlay* overlay = app.overlay.as<FormOverlay>();
    if (overlay == nullptr) throw std::runtime_error("no form is open");
    return overlay->form;
}

// Gives the key of the focused field, or an empty string when the focus sits on a button; focus is
// used as an index into fields only after on_button() has ruled the button out.
std::string focused_key(App& app) {
    const Form& form = form_of(app);
    return form.on_button() ? "" : form.fields[static_cast<std::size_t>(form.focus)].key;
}

TEST(ChatDetailsForm, KeysOpenItOnTheirField) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"e", "title"}, {"t", "title"}, {"m", "server"}, {"p", "prompt"}, {"2 e", "title"}};
    // Each key sequence gets a fresh fixture, so the form and focus left by one case never reach
    // the next.
    for (const auto& [keys, field] : cases) {
        SCOPED_TRACE(keys);
        PagesFixture fixture;
        App app = fixture.build();
        press(app, keys);
        EXPECT_EQ(form_of(app).title, "Chat details");
        EXPECT_EQ(focused_key(app), field);
    }
}

TEST(ChatDetailsForm, ChoosingAnotherServerBringsItsModels) {
    PagesFixture fixture;
    App app = fixture.build();
    // Gives the lab server models without any fetch, so choosing it has a list to offer.
    app.servers["lab"].models = {"mistral", "qwen"};
    press(app, "m");
    Form& form = form_of(app);
    // The local server has listed nothing yet, so the help asks for a typed name and names llama3
    // as the default.
    EXPECT_EQ(form.text("model"), "");  // the chat has no model of its own
    EXPECT_EQ(form.field("model")->help, "Type the model's name (the server has not listed any yet). "
                                         "Empty: the server's default (llama3).");
    press(app, "Right");  // Lab box, whose default is empty: its first listed model
    EXPECT_EQ(form.text("model"), "mistral");
    EXPECT_EQ(form.field("model")->suggestions, (std::vector<std::string>{"mistral", "qwen"}));
    EXPECT_EQ(form.field("model")->help, "Pick a model the server lists, or type a name. Empty: the server's default.");
    press(app, "Left");  // back to Local Ollama and its default
    EXPECT_EQ(form.text("model"), "llama3");
}

TEST(ChatDetailsForm, SavingStoresTheDetailsAndTheChoice) {
    PagesFixture fixture;
    App app = fixture.build();
    // The 200-character title is typed, then Right moves the server choice to lab, and the prompt
    // is typed with a leading and a trailing space (each \s is a space).
    press(app, "2 Enter e text:" + std::string(200, 't') + " Tab Right Tab text:qwen Tab text:\\s\\sBe\\sbrief.\\s C-s");
    EXPECT_FALSE(app.overlay.open());
    EXPECT_EQ(status_text(app), "Saved the details of this chat.");
    const Chat& chat = app.current().chat;
    // Only 120 of the 200 typed characters survive as the title.
    EXPECT_EQ(chat.title, std::string(120, 't'));
    EXPECT_EQ(chat.server, "lab");
    EXPECT_EQ(chat.model, "qwen");
    // The spaces typed around the prompt are gone from what was stored.
    EXPECT_EQ(chat.system_prompt, "Be brief.");
    EXPECT_EQ(app.stored.data.active_server, "lab");  // a chat moving to another server makes it active
    // The chat had messages, so it was written.
    const Result<Chat> saved = app.stored.chats.load(chat.id, "2026-01-01T00:00:00");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->title, chat.title);
}

TEST(ChatDetailsForm, Refusals) {
    struct Case {
        std::string keys;
        std::string field;
        std::string message;
    };
    // The second case tabs past title and server to the model and types 201 characters, which is
    // refused.
    const std::vector<Case> cases = {
        {"e text:\\s\\s C-s", "title", "The title cannot be empty."},
        {"e Tab Tab text:" + std::string(201, 'm') + " C-s", "model", "The model name is too long."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        PagesFixture fixture;
        App app = fixture.build();
        press(app, c.keys);
        EXPECT_EQ(form_of(app).error, c.message);
        EXPECT_EQ(focused_key(app), c.field);
        // After a refusal the chat keeps its old title, so nothing from the form is applied.
        EXPECT_EQ(app.current().chat.title, "New chat");
    }
}

TEST(ChatDetailsForm, AChatClosedMeanwhileIsLeftAlone) {
    PagesFixture fixture;
    App app = fixture.build();
    press(app, "2 Enter e text:Renamed");
    // Keeps a copy of the open form, which still points at the chat it was opened on.
    FormOverlay overlay = *app.overlay.as<FormOverlay>();
    press(app, "Esc d");  // closes the tab
    // Reopens the kept form after its chat's tab is gone, so saving now targets a chat that is no
    // longer open.
    app.overlay.layer = overlay;
    press(app, "C-s");
    EXPECT_FALSE(app.overlay.open());
    // No open chat takes the typed title, and the save closes the form without error.
    for (const OpenChat& open : app.open.list) EXPECT_NE(open.chat.title, "Renamed");
}

TEST(NewChatForm, OpensATabOnTheChosenServerAndModel) {
    PagesFixture fixture;
    App app = fixture.build();
    press(app, "N");
    EXPECT_EQ(form_of(app).title, "New chat");
    // Index 0 of the server choices is the active server.
    EXPECT_EQ(form_of(app).chosen("server"), 0);  // the active server
    press(app, "C-s");
    ASSERT_EQ(app.open.list.size(), 2u);
    EXPECT_EQ(app.open.index, 1u);
    EXPECT_EQ(app.current().chat.server, "local");
    EXPECT_EQ(app.current().chat.model, "llama3");  // empty: the server's default
    // The new tab starts in editing mode, ready for a message.
    EXPECT_TRUE(app.pages.chat.editing);
    EXPECT_EQ(status_text(app), "");

    // Esc leaves editing so N reaches the page; Right picks lab and the model is typed.
    press(app, "Esc N Right Tab text:phi C-s");
    ASSERT_EQ(app.open.list.size(), 3u);
    EXPECT_EQ(app.current().chat.server, "lab");
    EXPECT_EQ(app.current().chat.model, "phi");
}

TEST(CloneChatForm, WritesACopyWithItsMessagesAndHighlightsIt) {
    PagesFixture fixture;
    App app = fixture.build();
    press(app, "2 c");
    Form& form = form_of(app);
    EXPECT_EQ(form.title, "Clone chat");
    EXPECT_EQ(form.text("title"), "Copy of Apple pie");
    EXPECT_EQ(form.text("model"), "llama3");
    press(app, "C-s");
    EXPECT_EQ(status_text(app), "Cloned as \"Copy of Apple pie\".");
    ASSERT_EQ(app.stored.chat_list.size(), 4u);
    // The copy's key is read from the Sessions table's highlighted row, which shows the saving
    // moved the highlight to it.
    const std::string id = *highlighted_key(sessions_table(app), page_table_state(app, Page::Sessions));
    EXPECT_NE(id, "c1");
    const Result<Chat> copy = app.stored.chats.load(id, "2026-01-01T00:00:00");
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->title, "Copy of Apple pie");
    EXPECT_EQ(copy->messages.size(), 2u);
    EXPECT_EQ(copy->server, "local");
    // The copy is written readable and writable by its owner only.
    EXPECT_EQ(testing::mode_of(fixture.chat_file(id)), 0600);
}

TEST(CloneChatForm, AnUnreadableChatOpensNoForm) {
    PagesFixture fixture;
    // Leaves broken JSON in c1's file so loading it fails.
    testing::write_file(fixture.chat_file("c1"), "{ broken");
    App app = fixture.build();
    // Lists c1 first even though its file cannot be read, so "2 c" acts on it.
    app.stored.chat_list.insert(app.stored.chat_list.begin(),
                                ChatSummary{"c1", "Apple pie", "", "2026-03-03T00:00:00", {}, {}, 2});
    press(app, "2 c");
    EXPECT_FALSE(app.overlay.open());
    EXPECT_TRUE(status_text(app).starts_with("Could not read that chat: "));
}

TEST(ModelNameForm, TheChatUsesTheTypedModel) {
    PagesFixture fixture;
    App app = fixture.build();
    press(app, "4 a");
    EXPECT_EQ(form_of(app).title, "Model name on Local Ollama");
    press(app, "C-s");
    EXPECT_EQ(form_of(app).error, "Type a model name.");
    // The spaces around the name are dropped, and Enter saves as C-s does.
    press(app, "text:\\smistral:7b\\s Enter");
    EXPECT_FALSE(app.overlay.open());
    EXPECT_EQ(status_text(app), "This chat now uses the model mistral:7b.");
    EXPECT_EQ(app.current().chat.model, "mistral:7b");
    EXPECT_EQ(app.current().chat.server, "local");
}

}  // namespace
}  // namespace kelvo
