/*
 * Drives the app's global key handling end to end: each test builds a fresh App from AppFixture,
 * feeds it a key script through press, then checks page and overlay state, the status text and the
 * files written in the fixture's folder. The tests cover page keys, views, chat switching, the
 * sidebar and looks, help, quitting, opening saved chats, the saving rules and key dispatch. Files
 * persist in the fixture's folder between builds, so a second build from the same fixture sees
 * what the first one saved. The full-disk test changes the process-wide safe_write_faults and
 * restores it through a scope guard.
 */
#include <gtest/gtest.h>

#include "app/navigation.h"
#include "app/saving.h"
#include "app_fixture.h"
#include "http/cancel_handle.h"
#include "store/safe_write.h"
#include "text/error_text.h"

namespace kelvo {
namespace {

using testing::AppFixture;
using testing::press;
using testing::status_text;

// Digits pick a page: 1 Chat, 2 Sessions, 3 Servers, 4 Models, 5 Summary, 6 Checks, 7 Tools, 0
// Settings. ] / Tab / Right step forward and [ / s-tab / Left step back, wrapping at both ends.
// For example "0 ]" goes from Settings around to Chat, and "1 [" goes from Chat back to Settings.
TEST(GlobalKeys, PageKeysAndTheCycle) {
    AppFixture fixture;
    App app = fixture.build();
    struct Case {
        std::string keys;
        Page page;
    };
    const std::vector<Case> cases = {
        {"2", Page::Sessions}, {"3", Page::Servers},  {"4", Page::Models},    {"5", Page::Summary},
        {"6", Page::Checks},   {"7", Page::Tools},    {"0", Page::Settings},  {"0 ]", Page::Chat},
        {"1 [", Page::Settings}, {"0 [", Page::Tools}, {"6 ]", Page::Tools},
        {"1 Tab", Page::Sessions}, {"1 Right", Page::Sessions}, {"1 s-tab", Page::Settings},
        {"1 Left", Page::Settings}, {"3 8 9", Page::Servers},
    };
    // Every case starts with a digit, so its result does not depend on the page the previous case
    // left. In "3 8 9", 8 and 9 pick no page and Servers stays shown.
    for (const Case& c : cases) {
        press(app, c.keys);
        EXPECT_EQ(app.pages.shown, c.page) << c.keys;
    }
}

// Pressing the digit of the page already shown keeps its scroll at 3, while leaving for Servers
// resets the Summary scroll to 0.
TEST(GlobalKeys, GoingToTheShownPageChangesNothing) {
    AppFixture fixture;
    App app = fixture.build();
    press(app, "5 Down Down Down");
    EXPECT_EQ(app.pages.summary.scroll, 3);
    press(app, "5");
    EXPECT_EQ(app.pages.summary.scroll, 3);
    press(app, "3");
    EXPECT_EQ(app.pages.summary.scroll, 0);
}

// On the Sessions page v steps forward through the server ids and then the empty view, wrapping. V
// steps back, so from the empty view it reaches the last server id.
TEST(GlobalKeys, ViewsOfEachPage) {
    AppFixture fixture;
    App app = fixture.build();
    press(app, "v");
    EXPECT_EQ(status_text(app), "Only one chat is open (n starts another).");
    press(app, "3 v");
    EXPECT_EQ(status_text(app), "This page has only one view.");
    press(app, "2 v");
    EXPECT_EQ(app.pages.sessions.view, "ollama-local");
    press(app, "v");
    EXPECT_EQ(app.pages.sessions.view, "openai-local");
    press(app, "v");
    EXPECT_EQ(app.pages.sessions.view, "");
    press(app, "V");
    EXPECT_EQ(app.pages.sessions.view, "openai-local");
    // The Models page starts on the current chat's server, and V from that first server wraps back
    // to the last one.
    press(app, "4");
    EXPECT_EQ(models_view_server(app)->id, "ollama-local");  // the current chat's server
    press(app, "V");
    EXPECT_EQ(app.pages.models.view, "openai-local");
    EXPECT_EQ(status_text(app), "");  // any key clears the status
}

// Three chats are open: the fixture's first one plus the two added here. Alt-digits count from
// one, so A-3 selects index 2, and A-4 is past the end and only sets a status.
TEST(GlobalKeys, ChatSwitchingWithAltDigits) {
    AppFixture fixture;
    App app = fixture.build();
    add_open_chat(app, new_chat("2026-01-01T00:00:00"));
    add_open_chat(app, new_chat("2026-01-01T00:00:00"));
    press(app, "A-4");
    EXPECT_EQ(status_text(app), "There is no chat 4 open.");
    press(app, "A-3");
    EXPECT_EQ(app.open.index, 2u);
    // A-n wraps forward from 2 to 0, and A-p wraps back from 0 to 2.
    press(app, "A-n");
    EXPECT_EQ(app.open.index, 0u);
    press(app, "A-p");
    EXPECT_EQ(app.open.index, 2u);
    // On the Chat page v and V also step through the open chats: v goes from 0 to 1, and V V goes
    // back through 0 to 2 and then to 1.
    press(app, "v");
    EXPECT_EQ(app.open.index, 0u);
    press(app, "V V");
    EXPECT_EQ(app.open.index, 1u);
    // Alt-digits switch chats only on the Chat page.
    press(app, "2 A-1");
    EXPECT_EQ(app.pages.shown, Page::Sessions);
}

// Each b toggles the sidebar and saves the screen settings, which the read of the settings file at
// the end checks.
TEST(GlobalKeys, SidebarAndLooks) {
    AppFixture fixture;
    App app = fixture.build();
    press(app, "b");
    EXPECT_FALSE(app.stored.screen.sidebar);
    EXPECT_EQ(status_text(app), "Sidebar off.");
    press(app, "b");
    EXPECT_EQ(status_text(app), "Sidebar on.");
    // Below 100 columns the status adds why the sidebar is not drawn, although the setting itself
    // is still on.
    app.run.screen_width = 80;
    press(app, "b b");
    EXPECT_EQ(status_text(app), "Sidebar on (it shows in windows 100 columns wide and 24 rows tall or more).");
    EXPECT_NE(testing::read_file(app.run.paths.settings_file).find("sidebar=on"), std::string::npos);

    // The looks are numbered from 0 in storage but from 1 in the status. { from look 0 wraps to
    // 14, shown as "15 of 15", and } from 14 wraps to 0, shown as "1 of 15".
    press(app, "{");
    EXPECT_EQ(app.stored.screen.look, 14);
    EXPECT_EQ(status_text(app), "Look: Classic light (15 of 15)");
    press(app, "}");
    EXPECT_EQ(status_text(app), "Look: Full color (1 of 15)");
    // With looks.run at 4, } steps from 4 to 5 rather than from the stored 0, and it clears
    // looks.run. The no_colour capability only adds a note to the status; the new look is still
    // stored and saved.
    app.looks.run = 4;
    app.run.caps.no_colour = true;
    press(app, "}");
    EXPECT_EQ(app.stored.screen.look, 5);
    EXPECT_FALSE(app.looks.run);
    EXPECT_EQ(status_text(app), "Look: Wendle (6 of 15) (NO_COLOR is set, so the screen stays Mono white.)");
    EXPECT_NE(testing::read_file(app.run.paths.settings_file).find("colors=wendle"), std::string::npos);
}

// The help overlay takes its context from the page under it and takes every key while it is open.
// j j k leaves the scroll at 1, and 1 does not switch pages. F1 pressed twice opens the help and
// closes it again.
TEST(GlobalKeys, HelpOpensOverThePageAndItsKeysScroll) {
    AppFixture fixture;
    App app = fixture.build();
    press(app, "3 ?");
    ASSERT_TRUE(app.overlay.as<HelpOverlay>());
    EXPECT_EQ(app.overlay.as<HelpOverlay>()->context, HelpContext{Page::Servers});
    press(app, "j j k 1");  // keys go to the help, not to the page
    EXPECT_EQ(app.overlay.as<HelpOverlay>()->scroll, 1);
    EXPECT_EQ(app.pages.shown, Page::Servers);
    press(app, "Esc");
    EXPECT_FALSE(app.overlay.open());
    press(app, "F1 F1");
    EXPECT_FALSE(app.overlay.open());
}

// Gives the open chat at index an arriving reply with its own job number from the outbox and a
// fresh shared cancel handle, so replies_arriving counts it and a test can keep the handle to
// watch for cancelling.
void make_reply_arrive(App& app, std::size_t index) {
    ArrivingReply reply;
    reply.job_number = app.outbox.take_job_number();
    reply.cancel = std::make_shared<CancelHandle>();
    reply.started = std::chrono::steady_clock::now();
    reply.server_id = "ollama-local";
    reply.model = "m";
    app.open.list[index].reply = std::move(reply);
}

// Quitting asks first while replies are arriving, and the count sets the wording: two here, and a
// single reply at the end of the test.
TEST(Quitting, AsksWhileRepliesArrive) {
    AppFixture fixture;
    App app = fixture.build();
    add_open_chat(app, new_chat("2026-01-01T00:00:00"));
    make_reply_arrive(app, 0);
    make_reply_arrive(app, 1);
    press(app, "q");
    const ConfirmOverlay* confirm = app.overlay.as<ConfirmOverlay>();
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->title, "Quit");
    EXPECT_EQ(confirm->question, "2 replies are still arriving. Quit anyway? What has arrived so far will be kept.");
    press(app, "x F1");  // other keys leave it open; F1 shows help over it
    ASSERT_TRUE(app.overlay.as<HelpOverlay>());
    EXPECT_EQ(app.overlay.as<HelpOverlay>()->context, HelpContext{HelpLayer::Confirmation});
    // With help stacked over the question, q dismisses the help and returns to the question
    // instead of quitting.
    press(app, "q");
    ASSERT_TRUE(app.overlay.as<ConfirmOverlay>());
    press(app, "n");
    EXPECT_FALSE(app.overlay.open());
    EXPECT_EQ(replies_arriving(app.open), 2u);
    EXPECT_FALSE(app.loop.quit);

    // The partial text lets the test check that quitting keeps what has arrived so far.
    app.open.list[1].reply->text = "partial answer";
    // The handle is copied before quitting because quitting ends the reply, and the copy is what
    // shows it was cancelled.
    std::shared_ptr<CancelHandle> cancel = app.open.list[1].reply->cancel;
    // C-c asks the same question, and Enter confirms it. The partial reply then becomes one
    // message marked stopped.
    press(app, "C-c Enter");
    EXPECT_TRUE(app.loop.quit);
    EXPECT_TRUE(cancel->is_cancelled());
    EXPECT_EQ(replies_arriving(app.open), 0u);
    ASSERT_EQ(app.open.list[1].chat.messages.size(), 1u);
    EXPECT_EQ(app.open.list[1].chat.messages[0].content, "partial answer");
    EXPECT_TRUE(app.open.list[1].chat.messages[0].stopped);

    // This second app comes from the same fixture and has one arriving reply, which gives the
    // singular wording.
    App one = fixture.build();
    make_reply_arrive(one, 0);
    press(one, "q");
    EXPECT_EQ(one.overlay.as<ConfirmOverlay>()->question,
              "A reply is still arriving. Quit anyway? What has arrived so far will be kept.");
}

// With no save failures q quits at once. A failed save makes q ask instead, until Esc declines or
// y confirms.
TEST(Quitting, AsksWhenSavesFailed) {
    AppFixture fixture;
    App app = fixture.build();
    press(app, "q");
    EXPECT_TRUE(app.loop.quit);

    App failing = fixture.build();
    // The settings file's folder is a regular file: every save of it fails.
    testing::write_file(fixture.folder / "blocker", "");
    // Putting the settings file under a regular file makes the folder impossible to create, so the
    // save run by b fails and is recorded.
    failing.run.paths.settings_file = fixture.folder / "blocker/settings";
    press(failing, "b");
    ASSERT_FALSE(failing.stored.save_failures.empty());
    press(failing, "q");
    const ConfirmOverlay* confirm = failing.overlay.as<ConfirmOverlay>();
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->question,
              "Some changes could not be saved (see the red line at the bottom). Quit anyway and lose them?");
    press(failing, "Esc");
    EXPECT_FALSE(failing.loop.quit);
    press(failing, "q y");
    EXPECT_TRUE(failing.loop.quit);
}

// Ten saved chats exist, but at most nine tabs can be open, and the fixture's starting chat takes
// one. Opening c0 to c7 fills the tabs, makes index 8 current and records c7 as the last session.
TEST(OpeningChats, NineTabsAtMost) {
    AppFixture fixture;
    {
        ChatStore store(fixture.folder / "sessions", true, true);
        for (int i = 0; i < 10; ++i) ASSERT_TRUE(store.save(testing::saved_chat("c" + std::to_string(i), "2026-02-01T00:00:00")));
    }
    App app = fixture.build();
    ASSERT_EQ(app.stored.chat_list.size(), 10u);
    for (int i = 0; i < 8; ++i) open_saved_chat(app, "c" + std::to_string(i));
    EXPECT_EQ(app.open.list.size(), 9u);
    EXPECT_EQ(app.open.index, 8u);
    EXPECT_EQ(app.stored.data.last_session, "c7");
    open_saved_chat(app, "c9");
    EXPECT_EQ(status_text(app), "9 chats are open; close one first (d on the Chat page).");
    EXPECT_EQ(app.open.list.size(), 9u);
    // c2 was the third chat opened after the starting chat, so its tab is index 3. Opening a chat
    // that is already open switches to its tab instead of using a new one.
    open_saved_chat(app, "c2");  // already open: its tab
    EXPECT_EQ(app.open.index, 3u);
    EXPECT_EQ(app.pages.shown, Page::Chat);

    // The data file now remembers the last chat, and the next start reopens it.
    App again = fixture.build();
    ASSERT_EQ(again.open.list.size(), 1u);
    EXPECT_EQ(again.current().chat.id, "c7");
}

// A last session that fails to load sets a status carrying the parse error and falls back to one
// new chat. A last session whose file does not exist starts quietly.
TEST(OpeningChats, AnUnreadableLastChatIsReported) {
    AppFixture fixture;
    testing::write_file(fixture.data_file, "{\"last_session\": \"broken\"}");
    ::mkdir((fixture.folder / "sessions").c_str(), 0700);
    testing::write_file(fixture.folder / "sessions/broken.json", "{\"title\": 1}");
    App app = fixture.build();
    EXPECT_EQ(status_text(app), "Could not open the last chat: line 1: \"title\" must be text.");
    EXPECT_EQ(app.open.list.size(), 1u);
    EXPECT_EQ(app.current().chat.title, "New chat");

    testing::write_file(fixture.data_file, "{\"last_session\": \"gone\"}");
    App quiet = fixture.build();
    EXPECT_EQ(status_text(quiet), "");
}

// build(false) makes a run that is not live. Saves change nothing on disk, so mode_of returns -1
// for each path, which means the file is absent. No save failure is recorded either.
TEST(Saving, RunsThatAreNotLiveWriteNothing) {
    AppFixture fixture;
    App app = fixture.build(false);
    push(app.current().chat, Role::User, "hi", "2026-01-01T00:00:00");
    app.current().dirty = true;
    save_chat(app, 0);
    press(app, "b } w");
    EXPECT_EQ(status_text(app), "Nothing is saved in this mode (run without -D for your own chats).");
    EXPECT_TRUE(app.stored.save_failures.empty());
    EXPECT_EQ(testing::mode_of(fixture.folder / "sessions"), -1);
    EXPECT_EQ(testing::mode_of(fixture.data_file), -1);
    EXPECT_EQ(testing::mode_of(app.run.paths.settings_file), -1);
    ASSERT_EQ(app.stored.chat_list.size(), 1u);  // kept in memory for the Sessions page
}

// w on a chat with no messages still reports Saved and clears dirty, but no file is made. After
// one message the chat file is written with mode 0600, and its id becomes last_session in the data
// file.
TEST(Saving, AChatWithoutMessagesIsNeverWritten) {
    AppFixture fixture;
    App app = fixture.build();
    app.current().dirty = true;
    press(app, "w");
    EXPECT_EQ(status_text(app), "Saved.");
    EXPECT_FALSE(app.current().dirty);
    EXPECT_EQ(testing::mode_of(app.stored.chats.path_of(app.current().chat.id)), -1);

    push(app.current().chat, Role::User, "hi", "2026-01-01T00:00:00");
    app.current().dirty = true;
    press(app, "w");
    EXPECT_EQ(testing::mode_of(app.stored.chats.path_of(app.current().chat.id)), 0600);
    EXPECT_EQ(app.stored.data.last_session, app.current().chat.id);
    EXPECT_NE(testing::read_file(fixture.data_file).find(app.current().chat.id), std::string::npos);
    ASSERT_EQ(app.stored.chat_list.size(), 1u);
}

// Making the sessions path a regular file makes the chat save fail. The status is a Problem and
// dirty stays set, so the next w tries again, and once the path is removed that save works and
// clears the failures.
TEST(Saving, AFailedChatSaveIsRetriedAndShown) {
    AppFixture fixture;
    App app = fixture.build();
    testing::write_file(fixture.folder / "sessions", "not a folder");
    push(app.current().chat, Role::User, "hi", "2026-01-01T00:00:00");
    app.current().dirty = true;
    press(app, "w");
    EXPECT_EQ(app.status->kind, StatusKind::Problem);
    EXPECT_EQ(status_text(app).rfind("NOT SAVED (chat): ", 0), 0u) << status_text(app);
    EXPECT_TRUE(app.current().dirty);
    ::unlink((fixture.folder / "sessions").c_str());
    press(app, "w");
    EXPECT_EQ(status_text(app), "Saved.");
    EXPECT_TRUE(app.stored.save_failures.empty());
}

// A full disk, met half way through writing each kind of file: the old file stays whole, the
// status says NOT SAVED, quitting asks first, and the next save that works clears it all.
TEST(Saving, AFullDiskKeepsEveryFileWholeUntilASaveWorks) {
    // The first saves all succeed, which gives each file contents that the failed saves must leave
    // untouched.
    AppFixture fixture;
    App app = fixture.build();
    push(app.current().chat, Role::User, "hi", "2026-01-01T00:00:00");
    app.current().dirty = true;
    press(app, "w");
    save_data_file(app);
    save_screen_settings(app);
    ASSERT_TRUE(app.stored.save_failures.empty());
    const std::string chat_path = app.stored.chats.path_of(app.current().chat.id);
    const std::string chat_before = testing::read_file(chat_path);
    const std::string data_before = testing::read_file(fixture.data_file);
    const std::string settings_before = testing::read_file(app.run.paths.settings_file);

    // This scope guard resets the process-wide fault settings even when an ASSERT leaves the test
    // early, so no later test runs with a full disk.
    struct ClearFaults {
        ~ClearFaults() { safe_write_faults() = SafeWriteFaults{}; }
    } clear_faults_at_the_end;
    // Writes fail with ENOSPC once write_error_after (10) is reached, so every kind of file fails
    // part way through being written.
    safe_write_faults().write_error = ENOSPC;
    safe_write_faults().write_error_after = 10;
    push(app.current().chat, Role::User, "more", "2026-01-01T00:01:00");
    app.current().dirty = true;
    press(app, "w");
    EXPECT_EQ(status_text(app).rfind("NOT SAVED (chat): ", 0), 0u) << status_text(app);
    // The changes to the data and screen settings make both of them need saving, and each save
    // meets the full disk.
    app.stored.data.system_prompt = "Be brief.";
    save_data_file(app);
    app.stored.screen.look = 4;
    save_screen_settings(app);
    // Quitting tries the saves again first; the disk is still full, so it asks.
    press(app, "Esc q");
    const ConfirmOverlay* confirm = app.overlay.as<ConfirmOverlay>();
    ASSERT_NE(confirm, nullptr);
    EXPECT_NE(confirm->question.find("could not be saved"), std::string::npos);
    press(app, "n");
    EXPECT_FALSE(app.loop.quit);
    // The faults are cleared before the files are read back, so the comparisons below see only
    // what the failed saves left.
    safe_write_faults() = SafeWriteFaults{};
    EXPECT_NE(save_failure_text(app.stored.save_failures).find(error_text(ENOSPC)), std::string::npos)
        << save_failure_text(app.stored.save_failures);
    for (const char* kind : {save_kind_chat, save_kind_settings, save_kind_screen_settings}) {
        EXPECT_FALSE(app.stored.save_failures.empty()) << kind;
    }
    // The old contents are still whole, because a write that fails never replaces the file.
    EXPECT_EQ(testing::read_file(chat_path), chat_before);
    EXPECT_EQ(testing::read_file(fixture.data_file), data_before);
    EXPECT_EQ(testing::read_file(app.run.paths.settings_file), settings_before);

    // With the disk working again, one save of each kind succeeds, and together they clear every
    // recorded failure.
    press(app, "w");
    save_data_file(app);
    save_screen_settings(app);
    EXPECT_TRUE(app.stored.save_failures.empty()) << save_failure_text(app.stored.save_failures);
    EXPECT_NE(testing::read_file(chat_path).find("more"), std::string::npos);
    EXPECT_NE(testing::read_file(fixture.data_file).find("Be brief."), std::string::npos);
    EXPECT_NE(testing::read_file(app.run.paths.settings_file), settings_before);
}

// Focus events change only loop.focused and leave the status alone. The key log keeps only the
// last 40 entries, so 45 presses leave 40.
TEST(KeyDispatch, FocusLogAndMouseSetting) {
    AppFixture fixture;
    App app = fixture.build();
    set_status(app, "kept", StatusKind::Notice);
    press(app, "focusout");
    EXPECT_FALSE(app.loop.focused);
    EXPECT_EQ(status_text(app), "kept");  // focus changes leave the status alone
    press(app, "focusin");
    EXPECT_TRUE(app.loop.focused);
    press(app, "click:1,1");
    EXPECT_EQ(status_text(app), "");  // a click clears it like a key
    for (int i = 0; i < 45; ++i) press(app, "3");
    EXPECT_EQ(app.loop.key_log.size(), 40u);
    // While the message box is being edited, a letter is logged as "char" and typed into the box,
    // and Esc stops editing.
    app.pages.chat.editing = true;
    app.pages.shown = Page::Chat;
    press(app, "x");
    EXPECT_EQ(app.loop.key_log.back(), "char");
    EXPECT_EQ(app.current().message_box.text(), "x");
    press(app, "Esc");
    EXPECT_FALSE(app.pages.chat.editing);

    // With the mouse setting off, clicks are dropped before they reach the key log.
    app.stored.screen.mouse = false;
    const std::size_t logged = app.loop.key_log.size();
    press(app, "click:1,1");
    EXPECT_EQ(app.loop.key_log.size(), logged);  // dropped before anything else
}

// Where targets overlap, the target pushed last wins. A click inside only the first target goes to
// Servers, and a click outside both changes nothing.
TEST(KeyDispatch, ClicksFollowTheLastMatchingTarget) {
    AppFixture fixture;
    App app = fixture.build();
    app.loop.click_targets.push_back(ClickTarget{0, 0, 10, 1, ClickGoToPage{Page::Servers}});
    app.loop.click_targets.push_back(ClickTarget{5, 0, 5, 1, ClickGoToPage{Page::Models}});
    press(app, "click:7,1");
    EXPECT_EQ(app.pages.shown, Page::Models);
    press(app, "click:2,1");
    EXPECT_EQ(app.pages.shown, Page::Servers);
    press(app, "click:20,5");
    EXPECT_EQ(app.pages.shown, Page::Servers);
}

}  // namespace
}  // namespace kelvo
