/*
 * Drives the chat page's slash commands end to end. Each test builds an App from AppFixture, types
 * a command into the message box through type, and checks the page shown, overlays, status text
 * and kind, the open chat list, the outbox and files on disk. add_exchange gives a chat history
 * for commands that need one, and app_with_model gives the first server a model so a typed message
 * starts a reply. The tests cover unknown words, page and help commands, the chat lifecycle,
 * replies in progress, saving and quitting, server and model choice, looks, refusals and the
 * attachment limit.
 */
#include <gtest/gtest.h>

#include "app/navigation.h"
#include "app/app_fixture.h"
#include "ui/look_names.h"

namespace kelvo {
namespace {

using testing::AppFixture;
using testing::press;
using testing::status_text;

// Types the text into the message box and presses Enter, as a user runs a command.
void type(App& app, const std::string& text) {
    // Editing is set directly rather than by a key, so the paste goes into the message box; with
    // empty text only Enter is pressed.
    app.pages.chat.editing = true;
    if (!text.empty()) handle_key(app, KeyEvent::paste(text));
    handle_key(app, KeyEvent::named(KeyKind::Enter));
}

// Gives the current chat one exchange, so it has something to clear, close or export.
void add_exchange(App& app, const std::string& reply = "hi") {
    push(app.current().chat, Role::User, "hello", "2026-01-01T10:00:00");
    push(app.current().chat, Role::Assistant, reply, "2026-01-01T10:00:01");
}

// Setting a model and an address on the first server lets a typed message start a reply; the model
// list request queued while building is dropped, so outbox checks start from nothing.
App app_with_model(AppFixture& fixture) {
    App app = fixture.build();
    app.stored.data.servers[0].model = "llama3.2:3b";
    app.stored.data.servers[0].url = "http://127.0.0.1:9";
    app.outbox.drop<ModelListRequest>();
    return app;
}

TEST(SlashCommands, AnUnknownWordIsNamedAndTheTextGoesBack) {
    struct Case {
        std::string typed;
        std::string word;
    };
    // The named word is lowercased and cut at the first space, a bare slash names an empty word,
    // and /!ls is unknown even though /! followed by a space opens the shell.
    const std::vector<Case> cases = {
        {"/frobnicate now please", "frobnicate"},
        {"/HeLLo", "hello"},
        {"/", ""},
        {"/!ls", "!ls"},
    };
    for (const Case& c : cases) {
        AppFixture fixture;
        App app = fixture.build();
        type(app, c.typed);
        EXPECT_EQ(status_text(app), "Unknown command /" + c.word +
                                        ". Type /help for the list (start a message with // to send a literal slash).");
        EXPECT_EQ(app.status->kind, StatusKind::Problem);
        // The typed text returns to the box as typed, original case included, and nothing is added
        // to the chat.
        EXPECT_EQ(app.current().message_box.text(), c.typed);
        EXPECT_TRUE(app.current().chat.messages.empty());
    }
}

TEST(SlashCommands, PagesAndHelp) {
    struct Case {
        std::string typed;
        Page page;
        bool editing;
    };
    // Page commands switch page and leave editing off; /help and /? stay on Chat with editing on
    // and open the help overlay for the writing layer.
    const std::vector<Case> cases = {
        {"/chats", Page::Sessions, false},  {"/open", Page::Sessions, false},
        {"/SESSIONS", Page::Sessions, false}, {"/servers", Page::Servers, false},
        {"/settings", Page::Settings, false}, {"/models", Page::Models, false},
        {"/help", Page::Chat, true},        {"/?", Page::Chat, true},
    };
    for (const Case& c : cases) {
        AppFixture fixture;
        App app = fixture.build();
        app.outbox.drop<ModelListRequest>();  // start-up's own request
        // With app.servers empty, opening the Models page has no list, so it queues exactly one
        // request, while every other page queues none.
        app.servers.clear();
        type(app, c.typed);
        EXPECT_EQ(app.pages.shown, c.page) << c.typed;
        EXPECT_EQ(app.pages.chat.editing, c.editing) << c.typed;
        const HelpOverlay* help = app.overlay.as<HelpOverlay>();
        EXPECT_EQ(help != nullptr, c.page == Page::Chat) << c.typed;
        if (help != nullptr) {
            EXPECT_EQ(help->context, HelpContext{HelpLayer::WritingMessage});
        }
        // The Models page asks for the model list it has not got.
        EXPECT_EQ(app.outbox.waiting<ModelListRequest>().size(), c.page == Page::Models ? 1u : 0u) << c.typed;
    }
}

TEST(SlashCommands, NewCloseClearAndDeleteTheChat) {
    AppFixture fixture;
    App app = fixture.build();
    // On an empty chat, /new and /clear refuse with a notice, and /clear opens no confirmation.
    type(app, "/new");
    EXPECT_EQ(status_text(app), "This chat is still empty; use it.");
    type(app, "/clear");
    EXPECT_EQ(status_text(app), "This chat is already empty.");
    EXPECT_FALSE(app.overlay.open());

    add_exchange(app);
    type(app, "/new");
    // Once the chat has an exchange, /new opens a second chat and makes it current at index 1.
    ASSERT_EQ(app.open.list.size(), 2u);
    EXPECT_EQ(app.open.index, 1u);
    // /close removes the current chat from the open list and turns editing off.
    type(app, "/close");
    EXPECT_EQ(app.open.list.size(), 1u);
    EXPECT_EQ(status_text(app), "Chat closed (it stays saved on the Sessions page).");
    EXPECT_FALSE(app.pages.chat.editing);

    // Back on the chat with the exchange, /clear asks first; y confirms and empties it.
    type(app, "/clear");
    const ConfirmOverlay* confirm = app.overlay.as<ConfirmOverlay>();
    ASSERT_NE(confirm, nullptr);
    EXPECT_TRUE(std::holds_alternative<ClearChat>(confirm->action));
    press(app, "y");
    EXPECT_TRUE(app.current().chat.messages.empty());
    EXPECT_EQ(status_text(app), "Chat cleared.");

    add_exchange(app);
    app.current().chat.title = "Trip plans";
    // /delete also asks first, quoting the title and carrying the current chat's id, so the
    // confirmed action targets that chat.
    type(app, "/delete");
    confirm = app.overlay.as<ConfirmOverlay>();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->question, "Delete \"Trip plans\" permanently?");
    const auto* action = std::get_if<DeleteChat>(&confirm->action);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->id, app.current().chat.id);
}

TEST(SlashCommands, CommandsRunWhileAReplyArrives) {
    AppFixture fixture;
    App app = app_with_model(fixture);
    // Before any message, /regen has nothing to act on and refuses.
    type(app, "/regen");
    EXPECT_EQ(status_text(app), "There is nothing to regenerate yet.");
    type(app, "hello");
    ASSERT_TRUE(app.current().replying());
    // Closing a chat mid-reply asks with its own action; n declines, so the reply is still running
    // for /stop.
    type(app, "/close");
    const ConfirmOverlay* confirm = app.overlay.as<ConfirmOverlay>();
    ASSERT_NE(confirm, nullptr);
    EXPECT_TRUE(std::holds_alternative<CloseReplyingChat>(confirm->action));
    press(app, "n");
    type(app, "/stop");
    EXPECT_FALSE(app.current().replying());
    EXPECT_EQ(status_text(app), "Stopped.");

    // Each alias starts the reply again, and the reply is then stopped so the next alias starts
    // from a finished chat.
    for (const char* again : {"/regen", "/regenerate", "/retry"}) {
        type(app, again);
        EXPECT_TRUE(app.current().replying()) << again;
        type(app, "/stop");
    }
}

TEST(SlashCommands, SaveQuitAndShell) {
    AppFixture fixture;
    App app = fixture.build();
    add_exchange(app);
    type(app, "/save");
    EXPECT_EQ(status_text(app), "Saved.");
    // The chat's file path comes from its id, and finding hello there shows the exchange reached
    // disk.
    EXPECT_NE(testing::read_file(app.stored.chats.path_of(app.current().chat.id)).find("hello"), std::string::npos);

    for (const char* shell : {"/shell", "/sh", "/! ls -l"}) {
        // hand_over is reset before each alias, so a value left by the previous alias cannot
        // satisfy the check.
        app.loop.hand_over.reset();
        type(app, shell);
        EXPECT_TRUE(app.loop.hand_over.has_value()) << shell;
    }
    for (const char* quit : {"/quit", "/exit", "/Q"}) {
        // Each quit alias gets a fresh App, because a quit flag already set would satisfy the
        // check for the next alias.
        App quitting = fixture.build();
        type(quitting, quit);
        EXPECT_TRUE(quitting.loop.quit) << quit;
    }
}

TEST(SlashCommands, ServerByPlaceOrByName) {
    struct Case {
        std::string argument;
        std::string chosen;  // the id, or empty when nothing matches
    };
    // A plain number picks by one-based place, a leading plus allowed. A word matches part of a
    // name regardless of case, so box picks b, the earlier of the two Box names. -1 matches
    // neither way.
    const std::vector<Case> cases = {
        {"2", "b"},        {"+3", "c"},      {"ALPHA", "a"},   {"box", "b"},
        // Out of range, so the names are searched for the digit.
        {"0", "c"},        {"9", "b"},
        {"nothing", ""},   {"-1", ""},
    };
    for (const Case& c : cases) {
        AppFixture fixture;
        App app = fixture.build();
        // Resizing to three keeps the fixture's server and adds two; all three then get fixed ids,
        // names and models.
        app.stored.data.servers.resize(3);
        const std::vector<std::array<std::string, 3>> servers = {{"a", "Alpha", ""}, {"b", "Box 9", "qwen"}, {"c", "Box 0", ""}};
        for (std::size_t i = 0; i < servers.size(); ++i) {
            app.stored.data.servers[i].id = servers[i][0];
            app.stored.data.servers[i].name = servers[i][1];
            app.stored.data.servers[i].model = servers[i][2];
        }
        type(app, "/server " + c.argument);
        if (c.chosen.empty()) {
            EXPECT_EQ(status_text(app), "No server matches \"" + c.argument +
                                            "\". Give part of its name, or its place in the list (1 is the first "
                                            "server added).");
            EXPECT_EQ(app.status->kind, StatusKind::Problem);
            // A refusal leaves the chat with no server set.
            EXPECT_FALSE(app.current().chat.server);
            continue;
        }
        EXPECT_EQ(app.current().chat.server, c.chosen) << c.argument;
        const Server& server = *find_server(app.stored.data, c.chosen);
        // The status shows the model in parentheses only when the server has one, and the chat's
        // model follows the server's, left unset when the server has none.
        const std::string model = server.model.empty() ? "" : " (" + server.model + ")";
        EXPECT_EQ(status_text(app), "This chat now uses " + server.name + model + ".");
        EXPECT_EQ(app.current().chat.model, server.model.empty() ? std::nullopt : std::optional(server.model));
    }
}

TEST(SlashCommands, ModelInstructionsAndTitle) {
    AppFixture fixture;
    App app = fixture.build();
    add_exchange(app);
    type(app, "/model my-own:7b");
    EXPECT_EQ(app.current().chat.model, "my-own:7b");  // not checked against any list
    EXPECT_EQ(status_text(app), "This chat now uses the model my-own:7b.");

    type(app, "/system Answer in French.");
    EXPECT_EQ(app.current().chat.system_prompt, "Answer in French.");
    EXPECT_EQ(status_text(app), "This chat's instructions updated.");
    // -- is stored literally, while a lone - clears the instructions.
    type(app, "/system --");
    EXPECT_EQ(app.current().chat.system_prompt, "--");
    type(app, "/system -");
    EXPECT_FALSE(app.current().chat.system_prompt);

    // The kept title is the 118 x's plus éè, so z is dropped without splitting either two-byte
    // letter.
    const std::string long_title = std::string(118, 'x') + "éèz";
    type(app, "/rename " + long_title);
    EXPECT_EQ(app.current().chat.title, std::string(118, 'x') + "éè");
    // A successful rename leaves the status text empty.
    EXPECT_EQ(status_text(app), "");
    // The saved chat file holds both the model and the shortened title, and the quote right after
    // éè shows the title ends there.
    const std::string file = testing::read_file(app.stored.chats.path_of(app.current().chat.id));
    EXPECT_NE(file.find("my-own:7b"), std::string::npos);
    EXPECT_NE(file.find(std::string(118, 'x') + "éè\""), std::string::npos);
}

// The details and export forms belong to their own files; here only that the command reached them.
TEST(SlashCommands, WithoutAnArgumentTheFormsOpen) {
    // Each command given without an argument must show a status or an overlay that is not the
    // unknown-command text, and must change neither the title nor the model.
    for (const char* typed : {"/Model", "/server", "/system", "/rename", "/export", "/exportall"}) {
        AppFixture fixture;
        App app = fixture.build();
        add_exchange(app);
        type(app, typed);
        EXPECT_TRUE(app.status || app.overlay.open()) << typed;
        // rfind from position 0 tests only whether the text starts with Unknown.
        EXPECT_EQ(status_text(app).rfind("Unknown", 0), std::string::npos) << typed;
        EXPECT_EQ(app.current().chat.title, kNewChatTitle) << typed;
        EXPECT_FALSE(app.current().chat.model) << typed;
    }
}

TEST(SlashCommands, LooksAreSavedWhileARunLookStaysOnScreen) {
    AppFixture fixture;
    App app = fixture.build();
    // run is set before the command; /look changes only the stored look, and effective_look keeps
    // returning run, so the screen keeps the run look while the choice is saved.
    app.looks.run = 11;
    type(app, "/look Dusk");
    EXPECT_EQ(app.stored.screen.look, 4);
    EXPECT_EQ(app.looks.run, 11);
    EXPECT_EQ(effective_look(app), 11);
    EXPECT_EQ(status_text(app), "Colors: Dusk.");
    // The choice is written to the settings file under its lowercased name.
    EXPECT_NE(testing::read_file(app.run.paths.settings_file).find("colors=dusk"), std::string::npos);

    // /colours is another alias, and the partial name light selects Classic light.
    type(app, "/colours light");
    EXPECT_EQ(app.stored.screen.look, 14);
    EXPECT_EQ(status_text(app), "Colors: Classic light.");
    // An unknown name, a missing name, or the /theme alias with an unknown name each list the look
    // names as a Problem and leave the stored look at 14.
    for (const char* wrong : {"/theme paper", "/colors", "/look mono"}) {
        type(app, wrong);
        EXPECT_EQ(status_text(app), "Colors are: " + look_name_list() + ".") << wrong;
        EXPECT_EQ(app.status->kind, StatusKind::Problem);
        EXPECT_EQ(app.stored.screen.look, 14);
    }
}

TEST(SlashCommands, RefusalsBeforeWhatComesLater) {
    struct Case {
        std::string typed;
        std::string with_nothing;  // in a chat without messages
        std::string with_code;     // in a chat whose replies hold two code blocks
    };
    const std::string use_run = "Use /run N with N from 1 to 2 (or /run for the last block).";
    // The first expected text is for an empty chat and the second for the chat after two messages
    // are added; an empty expected text means the command acted without a status, by asking or by
    // opening a list.
    const std::vector<Case> cases = {
        {"/copy", "There is no reply to copy yet.",
         "Copied the last reply (needs a terminal that allows clipboard access, OSC 52)."},
        {"/run", "There is no code in this chat to run.", ""},  // asks first
        {"/run +2", "There is no code in this chat to run.", ""},
        {"/run 3", "There is no code in this chat to run.", use_run},
        {"/run 0", "There is no code in this chat to run.", use_run},
        {"/run last", "There is no code in this chat to run.", use_run},
        {"/code", "The model has not written any code in this chat yet.", ""},  // the list opens
        // A relative name is read from the program's current folder, where there is no such file.
        {"/attach no-such-notes.txt", "Cannot open no-such-notes.txt: it does not exist.",
         "Cannot open no-such-notes.txt: it does not exist."},
    };
    for (const Case& c : cases) {
        AppFixture fixture;
        App app = fixture.build();
        type(app, c.typed);
        EXPECT_EQ(status_text(app), c.with_nothing) << c.typed;

        // The user's own code is no block: two in all.
        push(app.current().chat, Role::User, "```sh\necho mine\n```", "2026-01-01T10:00:00");
        // The reply holds one backtick block and one tilde block, so both kinds of fence count and
        // /run accepts only 1 or 2.
        push(app.current().chat, Role::Assistant, "```sh\nls\n```\nand\n~~~python\nprint(1)\n~~~",
             "2026-01-01T10:00:01");
        type(app, c.typed);
        EXPECT_EQ(status_text(app), c.with_code) << c.typed;
    }
    // Without a name, /import and /attach open the file browser.
    for (const auto& [typed, mode] : {std::pair{"/import", BrowseMode::Import}, std::pair{"/attach", BrowseMode::Attach}}) {
        AppFixture fixture;
        App app = fixture.build();
        type(app, typed);
        ASSERT_NE(app.overlay.as<FileBrowser>(), nullptr) << typed;
        EXPECT_EQ(app.overlay.as<FileBrowser>()->mode, mode);
        EXPECT_EQ(status_text(app), "");
    }
}

TEST(SlashCommands, TenAttachmentsAreTheMost) {
    AppFixture fixture;
    App app = fixture.build();
    // With kMaxAttachments already attached, /attach refuses before opening the browser, and the
    // count stays the same.
    app.current().attachments.assign(kMaxAttachments, Attachment{"a.txt", "text"});
    type(app, "/attach");
    EXPECT_EQ(status_text(app), "10 files are attached already; send the message first (Ctrl-X removes the last one).");
    EXPECT_EQ(app.status->kind, StatusKind::Problem);
    EXPECT_EQ(app.current().attachments.size(), kMaxAttachments);
}

}  // namespace
}  // namespace kelvo
