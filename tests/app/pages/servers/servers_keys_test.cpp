/*
 * Checks the servers page: its table rows, the refusals of keys that need a row, and the actions
 * on the highlighted server. Keys go through press, and results are read from the status line, the
 * overlay, the open chats, the outbox and the saved data file. u and n put the current or a new
 * chat on a server and its default model; R queues a model list request again; d asks for
 * confirmation and moves the active server when that one is deleted. One test builds the app not
 * live, and its data file is left unchanged.
 */
#include <gtest/gtest.h>

#include "app/pages/tables/page_tables.h"
#include "app/pages/pages_fixture.h"

namespace kelvo {
namespace {

using testing::PagesFixture;
using testing::press;
using testing::status_text;

TEST(ServersRows, CellsAndStateRoles) {
    PagesFixture fixture;
    App app = fixture.build();
    // Start-up asked for the current chat's server (the active one).
    EXPECT_EQ(app.servers.at("local").health, ServerHealth::Checking);
    app.servers["lab"].health = ServerHealth::NotReachable;
    const Table table = servers_table(app);
    ASSERT_EQ(table.rows.size(), 2u);
    EXPECT_EQ(table.rows[0].key, "local");
    // "*" marks the active server; lab's default model is blank, so its model cell is empty.
    EXPECT_EQ(table.rows[0].cells,
              (std::vector<std::string>{"*", "Local Ollama", "Ollama", "http://127.0.0.1:11434", "llama3", "checking…"}));
    EXPECT_EQ(table.rows[1].cells,
              (std::vector<std::string>{"", "Lab box", "OpenAI", "http://127.0.0.1:8080", "", "not reachable"}));
    // The state cell takes its style from the health: checking is info and not reachable is bad.
    EXPECT_EQ(table.rows[0].cell_styles[5], app_style(app, StyleRole::Info));
    EXPECT_EQ(table.rows[1].cell_styles[5], app_style(app, StyleRole::Bad));
    EXPECT_EQ(table.rows[1].cell_styles[0], app_style(app, StyleRole::Accent));
}

TEST(ServersKeys, RefusalsAndKeysWithoutARow) {
    struct Case {
        std::string keys;
        std::string status;
        bool hide_rows = false;  // a search that no server matches
    };
    const std::vector<Case> cases = {
        {"3 Space", "There is no server to view.", true},
        {"3 c", "There is no server to clone.", true},
        {"3 d", "", true},
        {"3 u", "", true},
        {"3 n", "", true},
        {"3 R", "", true},
        {"3 Enter", "", true},
        {"3 e", "", true},
        {"3 f", "That column cannot be filtered; h and l pick another."},
        {"3 Esc", "", true},  // clears the search: see below
    };
    for (const Case& c : cases) {
        PagesFixture fixture;
        App app = fixture.build();
        // The search hides every row, so keys that need a row either say so or do nothing.
        if (c.hide_rows) app.pages.servers.table.query_text = "nothing like it";
        // Counting requests first shows that no key queued a list request.
        const std::size_t requests = app.outbox.waiting<ModelListRequest>().size();
        press(app, c.keys);
        // Esc clears the search and reports that, so the other checks don't apply to it.
        if (c.keys == "3 Esc") {
            EXPECT_EQ(status_text(app), "Search cleared.");
            continue;
        }
        EXPECT_EQ(status_text(app), c.status) << c.keys;
        EXPECT_FALSE(app.overlay.open()) << c.keys;
        EXPECT_EQ(app.outbox.waiting<ModelListRequest>().size(), requests) << c.keys;
        // One open chat shows that no key opened a new chat.
        EXPECT_EQ(app.open.list.size(), 1u) << c.keys;
    }
}

TEST(ServersKeys, SpaceShowsTheServerDetails) {
    PagesFixture fixture;
    App app = fixture.build();
    press(app, "3 j Space");
    const TextViewOverlay* view = app.overlay.as<TextViewOverlay>();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->title, "Lab box");
    // Lab has a key, which is only said to be set; it is not the active server, so new chats do
    // not start there.
    EXPECT_EQ(view->lines.at(4), "API key: set (not shown)");
    EXPECT_EQ(view->lines.at(7), "New chats start here: no");
}

TEST(ServersKeys, UseMakesTheChatUseTheServerAndItsDefaultModel) {
    PagesFixture fixture;
    App app = fixture.build();
    push(app.current().chat, Role::User, "hi", "2026-03-03T00:00:00");
    // u on lab moves the chat there and clears its model, since lab's default is blank; lab
    // becomes active and is saved, the chat file keeps mode 600, and lab's list is requested.
    press(app, "3 j u");
    EXPECT_EQ(status_text(app), "This chat now uses Lab box.");
    EXPECT_EQ(app.current().chat.server, "lab");
    EXPECT_FALSE(app.current().chat.model);
    EXPECT_EQ(app.stored.data.active_server, "lab");
    EXPECT_NE(testing::read_file(fixture.data_file).find("\"active_server\": \"lab\""), std::string::npos);
    EXPECT_EQ(testing::mode_of(fixture.chat_file(app.current().chat.id)), 0600);
    ASSERT_FALSE(app.outbox.waiting<ModelListRequest>().empty());
    EXPECT_EQ(app.outbox.waiting<ModelListRequest>().back().server_id, "lab");

    press(app, "k u");
    // Going back to local also takes its default model, which the status shows in brackets.
    EXPECT_EQ(status_text(app), "This chat now uses Local Ollama (llama3).");
    EXPECT_EQ(app.current().chat.model, "llama3");
    EXPECT_EQ(app.stored.data.active_server, "local");

    // Choosing the server the chat already names leaves the active server alone.
    app.stored.data.active_server = "lab";
    press(app, "u");
    EXPECT_EQ(app.stored.data.active_server, "lab");
}

TEST(ServersKeys, NewChatOnAServer) {
    PagesFixture fixture;
    App app = fixture.build();
    // n opens a new chat after the current one, on local with its default model, and goes to the
    // chat page for editing.
    press(app, "3 n");
    EXPECT_EQ(status_text(app), "New chat on Local Ollama.");
    ASSERT_EQ(app.open.list.size(), 2u);
    EXPECT_EQ(app.open.index, 1u);
    EXPECT_EQ(app.current().chat.server, "local");
    EXPECT_EQ(app.current().chat.model, "llama3");
    EXPECT_TRUE(app.pages.chat.editing);
    EXPECT_EQ(app.pages.shown, Page::Chat);

    press(app, "Esc 3 j n");
    EXPECT_EQ(app.current().chat.server, "lab");
    EXPECT_FALSE(app.current().chat.model);  // its default model is blank

    while (app.open.list.size() < 9) add_open_chat(app, new_chat("2026-01-01T00:00:00"));
    press(app, "Esc 3 n");
    EXPECT_EQ(status_text(app), "9 chats are open; close one first (d).");
    EXPECT_EQ(app.status->kind, StatusKind::Problem);
    EXPECT_EQ(app.open.list.size(), 9u);
}

TEST(ServersKeys, RefreshAsksAgainEvenWhileAListIsComing) {
    PagesFixture fixture;
    App app = fixture.build();
    ASSERT_EQ(app.outbox.waiting<ModelListRequest>().size(), 1u);
    const std::uint64_t first = app.servers.at("local").job_number;
    // R asks again although local's list is still on its way, with a higher job number, and local
    // stays busy.
    press(app, "3 R");
    ASSERT_EQ(app.outbox.waiting<ModelListRequest>().size(), 2u);
    EXPECT_EQ(app.outbox.waiting<ModelListRequest>().back().server_id, "local");
    EXPECT_GT(app.servers.at("local").job_number, first);
    EXPECT_TRUE(app.servers.at("local").busy);
}

TEST(DeletingServers, TheOnlyServerIsRefused) {
    PagesFixture fixture;
    App app = fixture.build();
    // Dropping lab leaves local as the only server, which d refuses without asking.
    app.stored.data.servers.pop_back();
    press(app, "3 d");
    EXPECT_EQ(status_text(app), "This is the only server; add another before deleting it.");
    EXPECT_EQ(app.status->kind, StatusKind::Problem);
    EXPECT_FALSE(app.overlay.open());
}

TEST(DeletingServers, TheActiveServerGivesWayToTheFirstRemaining) {
    PagesFixture fixture;
    App app = fixture.build();
    // G moves to the last row, lab, whose question says that its chats fall back to the active
    // server.
    press(app, "3 G d");
    const ConfirmOverlay* confirm = app.overlay.as<ConfirmOverlay>();
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->title, "Delete server");
    EXPECT_EQ(confirm->question,
              "Delete the server \"Lab box\"? Chats that use it will use the active server until you choose another.");
    // Esc closes the question, g goes back to local, Delete works like d, and Enter confirms.
    press(app, "Esc g Delete Enter");  // the active one this time
    EXPECT_EQ(status_text(app), "Server deleted.");
    EXPECT_EQ(app.status->kind, StatusKind::Done);
    ASSERT_EQ(app.stored.data.servers.size(), 1u);
    // Lab, the first remaining server, becomes active; local's state and its entry in the data
    // file are gone.
    EXPECT_EQ(app.stored.data.active_server, "lab");
    EXPECT_EQ(app.servers.count("local"), 0u);
    EXPECT_EQ(servers_table(app).rows[0].cells[0], "*");
    EXPECT_EQ(testing::read_file(fixture.data_file).find("Local Ollama"), std::string::npos);

    // Chats of the deleted server keep its id and show it as deleted.
    EXPECT_EQ(sessions_table(app).rows[0].cells[2], "(deleted)");
    press(app, "d");
    EXPECT_EQ(status_text(app), "This is the only server; add another before deleting it.");
}

TEST(DeletingServers, TheHighlightStaysOnARow) {
    PagesFixture fixture;
    testing::write_file(fixture.data_file, R"({"servers": [
        {"id": "a", "name": "A", "url": "http://127.0.0.1:1"},
        {"id": "b", "name": "B", "url": "http://127.0.0.1:2"},
        {"id": "c", "name": "C", "url": "http://127.0.0.1:3"}], "active_server": "b"})");
    App app = fixture.build(false);
    // Deleting the last row moves the highlight up to the new last row, index 1; the active server
    // b is kept.
    press(app, "3 G d y");
    EXPECT_EQ(app.pages.servers.table.highlight, 1);
    EXPECT_EQ(app.stored.data.active_server, "b");
    // Not live: the data file is left as it was.
    EXPECT_NE(testing::read_file(fixture.data_file).find("\"c\""), std::string::npos);
}

}  // namespace
}  // namespace kelvo
