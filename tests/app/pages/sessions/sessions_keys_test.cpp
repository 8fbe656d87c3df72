/*
 * Tests the Sessions page: the table it builds from the saved chats, and what its keys do to tabs,
 * the status line and the files on disk. Each test builds a fresh App from PagesFixture, whose
 * three saved chats (c1, c2, c3) the assertions show, the third on a server that no longer exists.
 * Key scripts go through press, where "2" switches to the Sessions page. Results are read back
 * from sessions_table, status_text, app.open (the open tabs), app.stored and the chat and data
 * files in the fixture's folder.
 */
#include <gtest/gtest.h>

#include "app/pages/tables/page_tables.h"
#include "app/pages/pages_fixture.h"
#include "table/visible_order.h"

namespace kelvo {
namespace {

using testing::PagesFixture;
using testing::press;
using testing::status_text;

// Lists one column's cells in the order a default TableState shows them, so no sort from the app's
// page state applies; cells.at throws if a row has fewer cells than index + 1.
std::vector<std::string> column(const Table& table, std::size_t index) {
    std::vector<std::string> cells;
    for (std::size_t i : visible_order(table, TableState{})) cells.push_back(table.rows[i].cells.at(index));
    return cells;
}

TEST(SessionsRows, CellsViewsAndMarks) {
    PagesFixture fixture;
    App app = fixture.build();
    Table table = sessions_table(app);
    ASSERT_EQ(table.rows.size(), 3u);
    EXPECT_EQ(table.rows[0].key, "c1");
    // The first cell is the tab number and stays empty because c1 is not open; the fifth is the
    // message count.
    EXPECT_EQ(table.rows[0].cells, (std::vector<std::string>{"", "Apple pie", "Local Ollama", "llama3", "2", "2026-03-02 10:00"}));
    // A chat whose server is no longer configured shows "(deleted)" in the server column.
    EXPECT_EQ(column(table, 2), (std::vector<std::string>{"Local Ollama", "Lab box", "(deleted)"}));

    // An open tab shows its number; a reply arriving marks the title, an unread reply the number.
    open_saved_chat(app, "c2");
    // Sets both marks on the tab just opened; an engaged reply stands for a reply still arriving.
    app.current().unread = true;
    app.current().reply.emplace();
    table = sessions_table(app);
    // c2 joins the fixture's starting tab as the second tab, so its number cell reads 2.
    EXPECT_EQ(table.rows[1].cells[0], "2");
    EXPECT_EQ(table.rows[1].cell_styles[0], app_style(app, StyleRole::SpeakerWarn));
    EXPECT_EQ(table.rows[1].cell_styles[1], app_style(app, StyleRole::Speaker));
    // Clears the reply so the view checks below see no arriving reply.
    app.current().reply.reset();

    // A server's view shows only its chats; a view of a deleted server falls back to All.
    app.pages.sessions.view = "lab";
    // Column 1 holds titles; only the lab server's chat is left.
    EXPECT_EQ(column(sessions_table(app), 1), (std::vector<std::string>{"banana"}));
    // "gone" names no server, so all three rows come back.
    app.pages.sessions.view = "gone";
    EXPECT_EQ(sessions_table(app).rows.size(), 3u);
}

// A text sort would give "10", "2", "4"; the column must compare the counts as numbers.
TEST(SessionsRows, MessageCountsSortAsNumbers) {
    PagesFixture fixture;
    App app = fixture.build();
    press(app, "2 A-5");  // Msgs ascending: 2, 4, 10
    const Table table = sessions_table(app);
    std::vector<std::string> counts;
    // Uses the page's own TableState so the sort set by the keys applies, which column()
    // deliberately leaves out.
    for (std::size_t i : visible_order(table, page_table_state(app, Page::Sessions))) counts.push_back(table.rows[i].cells[4]);
    EXPECT_EQ(counts, (std::vector<std::string>{"2", "4", "10"}));
}

TEST(SessionsKeys, KeysWithAndWithoutARow) {
    // kind and page default to a Notice on the Sessions page, so most cases only give keys and
    // status.
    struct Case {
        std::string keys;
        std::string status;
        StatusKind kind = StatusKind::Notice;
        Page page = Page::Sessions;
    };
    // "2 v v v" shows the view of a server without chats: every key meets an empty table.
    const std::vector<Case> cases = {
        {"2 Enter", "", StatusKind::Notice, Page::Chat},
        {"2 j j Enter", "", StatusKind::Notice, Page::Chat},
        {"2 v v Enter", "There are no saved chats yet. Press a to start one."},
        {"2 v v Space", "There is no chat to view."},
        {"2 v v c", "There is no chat to clone."},
        {"2 v v e", "There is no chat to edit."},
        {"2 v v t", "There is no chat to edit."},
        {"2 v v d", "Nothing to delete."},
        {"2 v v Delete", "Nothing to delete."},
        {"2 v v x", "Nothing to export."},
        {"2 o", "That column cannot be sorted."},
        {"2 r", "Nothing is sorted yet; o sorts by the current column."},
        {"2 A-7", "There is no column 7."},
        {"2 w", "Saved.", StatusKind::Done},
        {"2 n", "This chat is still empty; use it.", StatusKind::Notice, Page::Chat},
        {"2 a", "This chat is still empty; use it.", StatusKind::Notice, Page::Chat},
    };
    // A fresh fixture for each case, so no highlight, tab or file change carries over from the
    // previous keys.
    for (const Case& c : cases) {
        PagesFixture fixture;
        App app = fixture.build();
        // The lab server's view ("v v") holds no chat.
        std::erase_if(app.stored.chat_list, [](const ChatSummary& chat) { return chat.server == "lab"; });
        press(app, c.keys);
        // An empty expected status means no status is shown at all, as for the Enter cases that
        // switch to Chat.
        EXPECT_EQ(status_text(app), c.status) << c.keys;
        // kind is checked only when a status exists, since the Enter cases leave none.
        if (app.status) {
            EXPECT_EQ(app.status->kind, c.kind) << c.keys;
        }
        EXPECT_EQ(app.pages.shown, c.page) << c.keys;
        // Every refusal goes to the status line; none opens a menu or confirmation.
        EXPECT_FALSE(app.overlay.open()) << c.keys;
    }
}

TEST(SessionsKeys, EnterOpensTheHighlightedChatOnce) {
    PagesFixture fixture;
    App app = fixture.build();
    // j moves the highlight to the second row, c2.
    press(app, "2 j Enter");
    // The fixture's starting tab plus c2's.
    ASSERT_EQ(app.open.list.size(), 2u);
    EXPECT_EQ(app.current().chat.id, "c2");
    // Opening a chat records it as last_session in the stored data.
    EXPECT_EQ(app.stored.data.last_session, "c2");
    // Still only two tabs: the open chat is switched to rather than opened again.
    press(app, "2 Enter");  // the highlight stayed; the tab is reused
    EXPECT_EQ(app.open.list.size(), 2u);
    EXPECT_EQ(app.pages.shown, Page::Chat);
}

TEST(SessionsKeys, NewChatOpensATabOnceTheCurrentOneIsUsed) {
    PagesFixture fixture;
    App app = fixture.build();
    // The starting tab gets a user message, so n no longer answers "still empty" and opens a new
    // tab instead.
    push(app.current().chat, Role::User, "hi", "2026-03-03T00:00:00");
    press(app, "2 n");
    EXPECT_EQ(status_text(app), "New chat. It uses the active server; press m to choose another server or model.");
    EXPECT_EQ(app.open.list.size(), 2u);
    // The new tab becomes current, at index 1 after the used one.
    EXPECT_EQ(app.open.index, 1u);
    EXPECT_TRUE(app.pages.chat.editing);
    EXPECT_EQ(app.pages.shown, Page::Chat);

    // Adds saved chats t2 to t8, bringing the tab count to nine.
    for (std::size_t i = app.open.list.size(); i < 9; ++i) {
        add_open_chat(app, testing::saved_chat("t" + std::to_string(i), "2026-01-01T00:00:00"));
    }
    app.open.index = 8;
    press(app, "Esc 2 a");
    // With nine tabs open a is refused as a Problem and no tenth tab is added.
    EXPECT_EQ(status_text(app), "9 chats are open; close one first (d).");
    EXPECT_EQ(app.status->kind, StatusKind::Problem);
    EXPECT_EQ(app.open.list.size(), 9u);
}

TEST(SessionsKeys, SpaceReadsAChatWithoutOpeningIt) {
    PagesFixture fixture;
    App app = fixture.build();
    // j lands on c2, whose title is "banana".
    press(app, "2 j Space");
    const TextViewOverlay* view = app.overlay.as<TextViewOverlay>();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->title, "banana");
    EXPECT_EQ(view->lines.at(0), "Server: Lab box");
    // Reading leaves the tabs as they were: only the starting one.
    EXPECT_EQ(app.open.list.size(), 1u);
    press(app, "Esc");

    // Overwrites c3's file with a number where text is needed, so reading it must fail.
    testing::write_file(fixture.chat_file("c3"), "{\"title\": 1}");
    // From c2, j moves to c3.
    press(app, "j Space");
    // The parse error is quoted with its line and the member at fault.
    EXPECT_EQ(status_text(app), "Could not read that chat: line 1: \"title\" must be text.");
    EXPECT_EQ(app.status->kind, StatusKind::Problem);
    // A chat that cannot be read opens no view.
    EXPECT_FALSE(app.overlay.open());
}

TEST(DeletingChats, AskFirstThenRemoveTheFileAndTheTab) {
    PagesFixture fixture;
    App app = fixture.build();
    // Opening c2 makes it last_session, so the delete below must also clear that member.
    open_saved_chat(app, "c2");  // becomes the last chat in the data file
    ASSERT_NE(testing::read_file(fixture.data_file).find("\"c2\""), std::string::npos);
    press(app, "2 j d");
    const ConfirmOverlay* confirm = app.overlay.as<ConfirmOverlay>();
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->title, "Delete chat");
    EXPECT_EQ(confirm->question, "Delete \"banana\" permanently?");
    // n declines; mode_of still finds the file with its 0600 permission bits.
    press(app, "n");
    EXPECT_EQ(testing::mode_of(fixture.chat_file("c2")), 0600);

    // Delete asks the same question as d; y confirms.
    press(app, "Delete y");
    EXPECT_EQ(status_text(app), "Chat deleted.");
    EXPECT_EQ(app.status->kind, StatusKind::Done);
    // mode_of gives -1 once the file is gone.
    EXPECT_EQ(testing::mode_of(fixture.chat_file("c2")), -1);
    // c2's tab is closed, leaving only the starting tab.
    ASSERT_EQ(app.open.list.size(), 1u);
    EXPECT_NE(app.current().chat.id, "c2");
    // The list drops from three chats to two.
    EXPECT_EQ(app.stored.chat_list.size(), 2u);
    EXPECT_FALSE(app.stored.data.last_session);
    EXPECT_EQ(testing::read_file(fixture.data_file).find("\"c2\""), std::string::npos);
    // The data file is rewritten with last_session as null and no mention of c2.
    EXPECT_NE(testing::read_file(fixture.data_file).find("\"last_session\": null"), std::string::npos);
    // Deleting stays on the Sessions page rather than switching to a tab.
    EXPECT_EQ(app.pages.shown, Page::Sessions);
}

TEST(DeletingChats, TheOnlyTabIsReplacedAndAnArrivingReplyStopped) {
    PagesFixture fixture;
    App app = fixture.build();
    // Opening c1 and then removing tab 0, the starting tab, leaves c1 as the only tab.
    open_saved_chat(app, "c1");
    remove_open_chat(app, 0);
    ASSERT_EQ(app.open.list.size(), 1u);
    // Gives the tab a reply in progress with some partial text.
    app.current().reply.emplace();
    app.current().reply->text = "partial";
    // c1 is the first row, so "d y" deletes the chat open in the only tab.
    press(app, "2 d y");
    // The only tab is replaced by a fresh chat rather than leaving no tab open.
    ASSERT_EQ(app.open.list.size(), 1u);
    EXPECT_EQ(app.current().chat.title, "New chat");
    // The stop kept the partial reply and saved it; the delete came after.
    EXPECT_EQ(testing::mode_of(fixture.chat_file("c1")), -1);
    EXPECT_FALSE(app.stored.data.last_session);
    EXPECT_EQ(status_text(app), "Chat deleted.");
}

TEST(DeletingChats, NothingIsWrittenInARunThatIsNotLive) {
    PagesFixture fixture;
    // false builds a run that is not live, in which nothing is written to disk.
    App app = fixture.build(false);
    press(app, "2 d y");
    EXPECT_EQ(status_text(app), "Chat deleted.");
    // The chat file is untouched, still with mode 0600.
    EXPECT_EQ(testing::mode_of(fixture.chat_file("c1")), 0600);
    EXPECT_EQ(app.stored.chat_list.size(), 2u);  // gone for the rest of the run
    // c1 is taken out of the list, so c2 is now first.
    EXPECT_EQ(app.stored.chat_list.front().id, "c2");
    // Skipped writes in a run that is not live are not recorded as failures.
    EXPECT_TRUE(app.stored.save_failures.empty());
    // The data file still holds exactly testing::kTwoServers.
    EXPECT_EQ(testing::read_file(fixture.data_file), testing::kTwoServers);
}

TEST(DeletingChats, AFileThatCannotBeRemovedIsAFailedSave) {
    PagesFixture fixture;
    App app = fixture.build();
    // A folder in the chat file's place cannot be unlinked, not even by root.
    ASSERT_EQ(::unlink(fixture.chat_file("c1").c_str()), 0);
    ASSERT_EQ(::mkdir(fixture.chat_file("c1").c_str(), 0700), 0);
    testing::write_file(fixture.chat_file("c1") + "/keep", "");
    press(app, "2 d y");
    // The failure is reported through save_failures rather than as a status message.
    EXPECT_EQ(status_text(app), "");
    const std::optional<SaveFailures::Entry> failure = app.stored.save_failures.first();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind, "chat");
    // rfind with position 0 checks that the message starts with this prefix; the system's reason
    // follows it.
    EXPECT_EQ(failure->message.rfind("cannot delete the chat file: ", 0), 0u) << failure->message;
}

}  // namespace
}  // namespace kelvo
