/*
 * Tests the table pages (Sessions, Servers and Models, reached with the keys 2, 3 and 4). It
 * checks how their view tabs, sort line, column headings, rows and status line are drawn. It also
 * checks how mouse clicks on drawn targets sort, highlight, open and switch views. Each drawing
 * prepares the content for an area, then draws it and collects click targets into the app loop. A
 * click is a mouse key event sent through handle_key at a target's centre. Targets come only from
 * the latest drawing, so a test draws again after anything that moves rows or views before it
 * clicks.
 */
#include <gtest/gtest.h>

#include "app/pages/tables/page_tables.h"
#include "app/pages/pages_fixture.h"
#include "app/pages/tables/table_page_draw.h"
#include "ui/screen.h"

namespace kelvo {
namespace {

using testing::PagesFixture;
using testing::press;
using testing::status_text;

// Targets are cleared first so only this drawing's remain. prepare_table_page_content runs before
// the draw with the same area, and the screen comes back as newline-ended text.
std::string drawn(App& app, int width, int height) {
    Screen screen(width, height);
    app.loop.click_targets.clear();
    prepare_table_page_content(app, TableArea{0, 0, width, height});
    draw_table_page_content(app, screen, TableArea{0, 0, width, height}, app.loop.click_targets);
    return to_plain_text(screen);
}

// Clicks the middle of the first target that does what `wanted` says.
template <class Action>
void click_on(App& app, const std::function<bool(const Action&)>& wanted) {
    // Targets are searched in drawing order and the first match wins. The click lands at column +
    // width / 2, so a target at column 10 that is 6 wide is clicked at 13. With no match the test
    // fails and nothing is clicked.
    for (const ClickTarget& target : app.loop.click_targets) {
        const Action* action = std::get_if<Action>(&target.action);
        if (action && wanted(*action)) {
            handle_key(app, KeyEvent::mouse(MouseAction::Click, target.column + target.width / 2, target.row));
            return;
        }
    }
    FAIL() << "no such click target";
}

TEST(TablePageDrawing, SessionsWithItsViews) {
    PagesFixture fixture;
    App app = fixture.build();
    press(app, "2");
    EXPECT_EQ(drawn(app, 90, 7),
              " All   Local Ollama   Lab box                                                  v next view\n"
              "Original order o sorts by the current column                                       3 chats\n"
              "  #    Title                              Server        Model      Msgs  Updated\n"
              ">      Apple pie                          Local Ollama  llama3        2  2026-03-02 10:00\n"
              "       banana                             Lab box       qwen         10  2026-03-01 09:30\n"
              "       Cherry                             (deleted)                   4  2026-02-01 08:00\n"
              "\n");
    // The view of one server, sorted by the Server column; the columns scroll to keep it whole.
    press(app, "v l l o");
    // After v, l l and o, the view is Local Ollama's and it is sorted by Server. At width 60 the
    // columns scroll, and '>' ends the heading line because Updated is cut off.
    EXPECT_EQ(drawn(app, 60, 4),
              " All   Local Ollama   Lab box                    v next view\n"
              "Sorted by Server ^ o changes it                       1 chat\n"
              "  #   Title                   Server ^      Model      Msgs>\n"
              ">     Apple pie               Local Ollama  llama3        2\n");
    // The status line counts the view's chats and the open tabs, and is Dim while no search is
    // set.
    EXPECT_EQ(table_page_line(app).text, "1 chat saved  -  1 open  -  Enter opens one in a tab");
    EXPECT_EQ(table_page_line(app).role, StyleRole::Dim);
}

TEST(TablePageDrawing, EmptyTablesSayWhy) {
    PagesFixture fixture;
    App app = fixture.build();
    std::erase_if(app.stored.chat_list, [](const ChatSummary& chat) { return chat.server == "lab"; });
    // After the lab chats are erased, "2 v v" moves two view tabs on from All to Lab box, whose
    // table is empty and says how to start a chat.
    press(app, "2 v v");
    EXPECT_EQ(drawn(app, 60, 5),
              " All   Local Ollama   Lab box                    v next view\n"
              "Original order o sorts by the current column         0 chats\n"
              "  #    Title                      Server    Model      Msgs>\n"
              "\n"
              "  There are no saved chats yet. Press a to start one.\n");

    press(app, "v");
    // One more v comes back to All, whose table is keyed by the empty string. A query with no
    // match gives its own empty text and an Info status line counting 0 of 2 chats.
    app.pages.sessions.tables[""].query_text = "zzz";
    EXPECT_NE(drawn(app, 60, 5).find("  No chats match. Press Esc to clear the search.\n"), std::string::npos);
    EXPECT_EQ(table_page_line(app).text, "Search \"zzz\" in every column   0 of 2 chats   Esc clears");
    EXPECT_EQ(table_page_line(app).role, StyleRole::Info);

    press(app, "4 v");  // the lab server has no models
    EXPECT_NE(drawn(app, 80, 5).find("  No models listed. R asks the server again; a types a model's name.\n"),
              std::string::npos);
    EXPECT_EQ(table_page_line(app).text, "Server: Lab box  -  0 models  -  * marks the model of the chat you are in");
}

TEST(TablePageDrawing, ServersAndModels) {
    PagesFixture fixture;
    App app = fixture.build();
    // The lab server is set as giving no model list, which its State column shows, while the other
    // server still reads as checking.
    app.servers["lab"].health = ServerHealth::NoModelList;
    press(app, "3");
    EXPECT_EQ(drawn(app, 90, 4),
              "Original order o sorts by the current column                                     2 servers\n"
              "      Name                      API     Address                 Model       State\n"
              "> *   Local Ollama              Ollama  http://127.0.0.1:11434  llama3      checking…\n"
              "      Lab box                   OpenAI  http://127.0.0.1:8080               no model list\n");
    // '*' marks the server new chats start on, and '>' marks the highlighted row.
    EXPECT_EQ(table_page_line(app).text, "1 of 2 servers online  -  * marks the server new chats start on");

    press(app, "4");
    // The Models page has a view per server and lists the shown server's models, with the current
    // chat's model starred.
    EXPECT_EQ(drawn(app, 70, 4),
              " Local Ollama   Lab box                                    v next view\n"
              "Original order o sorts by the current column                   1 model\n"
              "      Model                                 Use\n"
              "> *   llama3                                this chat, server default\n");
    EXPECT_EQ(table_page_line(app).text,
              "Server: Local Ollama  -  1 model  -  * marks the model of the chat you are in");
}

TEST(TablePageClicks, HeadingsRowsViewsAndTheWheel) {
    PagesFixture fixture;
    App app = fixture.build();
    press(app, "2");
    drawn(app, 90, 7);
    // Clicking a heading sorts by it and makes it the current column. Column 4 is Msgs, while
    // column 0, '#', cannot be sorted and only sets a status.
    click_on<ClickSortColumn>(app, [](const ClickSortColumn& c) { return c.column == 4; });
    EXPECT_EQ(page_table_state(app, Page::Sessions).sort_column, 4);
    EXPECT_EQ(page_table_state(app, Page::Sessions).current_column, 4);
    click_on<ClickSortColumn>(app, [](const ClickSortColumn& c) { return c.column == 0; });
    EXPECT_EQ(status_text(app), "That column cannot be sorted.");

    drawn(app, 90, 7);  // Msgs ascending: Apple pie (2), Cherry (4), banana (10)
    // The first click on a row highlights it; a second click on the highlighted row opens its
    // chat, banana, whose id is c2.
    click_on<ClickTableRow>(app, [](const ClickTableRow& c) { return c.row == 2; });
    EXPECT_EQ(page_table_state(app, Page::Sessions).highlight, 2);
    EXPECT_EQ(app.pages.shown, Page::Sessions);
    click_on<ClickTableRow>(app, [](const ClickTableRow& c) { return c.row == 2; });  // acts as Enter
    EXPECT_EQ(app.pages.shown, Page::Chat);
    EXPECT_EQ(app.current().chat.id, "c2");

    press(app, "2");
    // The wheel moves the highlight, which here ends on the first row.
    handle_key(app, KeyEvent::mouse(MouseAction::WheelUp, 5, 5));
    EXPECT_EQ(page_table_state(app, Page::Sessions).highlight, 0);

    drawn(app, 90, 7);
    // View tabs are click targets named by view. The "v next view" text replays the v key, which
    // wraps from Lab box back to All, the empty view.
    click_on<ClickGoToView>(app, [](const ClickGoToView& c) { return c.view == "lab"; });
    EXPECT_EQ(app.pages.sessions.view, "lab");
    drawn(app, 90, 7);
    click_on<ClickReplayKey>(app, [](const ClickReplayKey&) { return true; });  // "v next view"
    EXPECT_EQ(app.pages.sessions.view, "");
}

}  // namespace
}  // namespace kelvo
