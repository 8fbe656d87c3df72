/*
 * Checks how the chat page draws. Each test builds an App from the frame fixture and shapes the
 * current open chat: its messages, arriving reply, attachments or message box. It then draws into
 * a fresh Screen and compares the plain-text rows, cell styles, returned cursor and recorded click
 * targets with expected values. Drawing runs prepare_chat_view and then draw_chat_view, and both
 * leave state on the open chat (scroll, drawn_lines, view_height, view_cache), so several tests
 * draw more than once and check what carries over between frames. Table tests also cover the pure
 * helpers for attachment sizes, message box height and message text layout.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "screens/frame_fixture.h"
#include "screens/app_screen.h"
#include "app/pages/chat/chat_view.h"
#include "app/pages/chat/message_box.h"
#include "text/width.h"

namespace kelvo {
namespace {

using namespace std::chrono_literals;
using testing::AppFixture;
using testing::plain_rows;
using testing::role_style;
using testing::target_at;
using SteadyClock = std::chrono::steady_clock;

// A fixed clock reading, so a reply's start can be set a few seconds before it and the elapsed
// seconds come out the same on every run.
const SteadyClock::time_point kNow = SteadyClock::time_point{} + 1h;

// Concatenates piece count times, giving an empty string when count is zero or less. Box-drawing
// glyphs take several bytes, so std::string(n, c) cannot build these runs.
std::string repeat(const std::string& piece, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += piece;
    return out;
}

// The rows of a box `width` columns wide, as plain text.
std::string box_top(int width, const std::string& title) {
    // The dashes fill what the corner, the "─ " lead, the space after the title and the closing
    // corner leave. For width 40 and "Message" that is 40 - 5 - 7 = 28. The title is measured in
    // bytes, so it must be ASCII.
    return "┌─ " + title + " " + repeat("─", width - 5 - static_cast<int>(title.size())) + "┐";
}
std::string box_row(int width, const std::string& text) {
    // "│ " takes two columns and the right border one, so the padding is width - 3 minus the
    // text's display width. The text must fit in width - 3 columns.
    return "│ " + text + std::string(static_cast<std::size_t>(width - 3) - text_width(text), ' ') + "│";
}
std::string box_bottom(int width) { return "└" + repeat("─", width - 2) + "┘"; }

// Only role, content and model are set. The tests give assistant messages the model "m", which
// shows as the speaker line above each answer.
Message message(Role role, std::string content, std::optional<std::string> model = std::nullopt) {
    Message m;
    m.role = role;
    m.content = std::move(content);
    m.model = std::move(model);
    return m;
}

// Members are initialised in declaration order, so fixture must stay above app, whose initialiser
// reads it.
class ChatViewTest : public ::testing::Test {
protected:
    // One drawn frame: the cells, the same cells as plain-text rows, and the cursor the page asked
    // for. The cursor is empty when the message box does not have the keys.
    struct Drawn {
        Screen screen;
        std::vector<std::string> rows;
        std::optional<CursorPos> cursor;

        // at() makes a missing row throw and fail the test instead of reading past the rows.
        const std::string& row(int index) const { return rows.at(static_cast<std::size_t>(index)); }
    };

    // Unicode is turned on so the expected rows can use box glyphs, arrows and ellipses.
    App make_app() {
        App made = testing::frame_app(fixture);
        made.run.caps.unicode = true;
        made.servers.clear();  // no model-list job in the header's note
        return made;
    }

    // The page drawn into a screen that is all content area.
    Drawn draw(int width, int height, SteadyClock::time_point now = kNow) {
        // The content area is the whole screen: x from 0 over width columns, y from 0 down to
        // height.
        return draw_at(width, height, FrameLayout{FrameMode::Normal, 0, width, 0, height}, now);
    }

    // Click targets are cleared first because the draw adds to app.loop.click_targets. A test that
    // draws twice sees whatever the first draw left on the chat.
    Drawn draw_at(int width, int height, const FrameLayout& layout, SteadyClock::time_point now = kNow) {
        Drawn drawn;
        drawn.screen = Screen(width, height);
        app.loop.click_targets.clear();
        prepare_chat_view(app, layout);
        drawn.cursor = draw_chat_view(app, drawn.screen, layout, now, app.loop.click_targets);
        drawn.rows = plain_rows(drawn.screen);
        return drawn;
    }

    OpenChat& chat() { return app.current(); }

    // After removing the starting chat, list index i holds "Chat i+1" and the list has count
    // entries.
    void open_chats(int count) {
        for (int i = 1; i <= count; ++i) {
            Chat chat = new_chat("2026-01-01T00:00:00");
            chat.title = "Chat " + std::to_string(i);
            add_open_chat(app, std::move(chat));
        }
        remove_open_chat(app, 0);  // the new chat the app started with
    }

    // Six exchanges: 36 formatted lines of three per message.
    void fill_conversation() {
        // Fills whichever chat is current, so callers set app.open.index first to fill another
        // tab.
        for (int i = 1; i <= 6; ++i) {
            chat().chat.messages.push_back(message(Role::User, "question " + std::to_string(i)));
            chat().chat.messages.push_back(message(Role::Assistant, "answer " + std::to_string(i), "m"));
        }
    }

    Style style(StyleRole role) const { return role_style(app, role); }

    AppFixture fixture;
    App app = make_app();
};

// A chat out of view gives back its formatted lines; coming back, it is drawn as before.
TEST_F(ChatViewTest, OnlyTheChatInViewKeepsItsLines) {
    // Both chats get the same six exchanges, and the loop ends with tab 0 in view.
    open_chats(2);
    for (std::size_t tab : {1u, 0u}) {
        app.open.index = tab;
        fill_conversation();
    }
    app.pages.shown = Page::Chat;
    // Draws the whole app frame, which runs the chat page's preparation for the chat in view.
    const auto frame_rows = [&] {
        Screen screen(80, 24);
        make_frame(app, screen);
        return plain_rows(screen);
    };
    const std::vector<std::string> first = frame_rows();
    EXPECT_FALSE(app.open.list[0].view_cache.lines.empty());

    app.open.index = 1;
    frame_rows();
    // Drawing with tab 1 in view drops chat 0's lines and formats chat 1's.
    EXPECT_TRUE(app.open.list[0].view_cache.lines.empty());
    EXPECT_FALSE(app.open.list[1].view_cache.lines.empty());

    app.open.index = 0;
    // Chat 0's lines are formatted again from its messages and give exactly the first frame's
    // rows.
    EXPECT_EQ(frame_rows(), first);
    EXPECT_TRUE(app.open.list[1].view_cache.lines.empty());
}

TEST_F(ChatViewTest, EmptyChatShowsWhatToDo) {
    // At 70x16 the rows are tabs, header and rule, then ten lines of help and the three-row box.
    const Drawn drawn = draw(70, 16);
    const std::vector<std::string> expected = {
        " 1 New chat",
        "Ollama (this computer) · no model chosen (press e)",
        repeat("─", 70),
        "  A new conversation",
        "  with no model yet on Ollama (this computer)",
        "",
        "  Enter        write a message",
        "  /            commands (/help lists them)",
        "  a            attach a text or Markdown file",
        "  e            title, server, model and instructions of this chat",
        "  n  N         another chat, kept in its own tab",
        "  !            open a shell and come back",
        "  ?            help for this page",
        box_top(70, "Message"),
        box_row(70, "Press Enter to write.  / for commands, ? for help."),
        box_bottom(70),
    };
    EXPECT_EQ(drawn.rows, expected);
    // The page is not in writing mode, so no cursor is asked for.
    EXPECT_FALSE(drawn.cursor);
    EXPECT_EQ(drawn.screen.at(0, 1).style, style(StyleRole::Heading));
    // "Ollama (this computer)" is 22 columns, so column 23 is the "·" and column 25 starts "no
    // model chosen".
    EXPECT_EQ(drawn.screen.at(23, 1).style, style(StyleRole::Dim));
    EXPECT_EQ(drawn.screen.at(25, 1).style, style(StyleRole::Warn));
    EXPECT_EQ(drawn.screen.at(2, 3).style, style(StyleRole::Title));
    EXPECT_EQ(drawn.screen.at(2, 4).style, style(StyleRole::Dim));
    EXPECT_EQ(drawn.screen.at(0, 2).style, style(StyleRole::Border));
    EXPECT_EQ(drawn.screen.at(4, 13).style, style(StyleRole::Dim));  // the title of a box without the keys
    EXPECT_EQ(drawn.screen.at(2, 14).style, style(StyleRole::Dim));
    EXPECT_EQ(chat().scroll, 0);

    // Row 14 is the box's text row. Clicking there gives a ClickMessageBox action even when the
    // box is empty.
    const ClickTarget* box = target_at(app.loop.click_targets, 30, 14);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(std::holds_alternative<ClickMessageBox>(box->action));
}

TEST_F(ChatViewTest, EmptyChatTextNamesTheModelAndTheOpenChatsAndIsCutToTheRows) {
    open_chats(3);
    chat().chat.model = "llama3";
    // With three open chats the help gains a line naming them, making eleven.
    const Drawn drawn = draw(60, 14);  // eight conversation rows for eleven lines
    EXPECT_EQ(drawn.row(1), "Ollama (this computer) · llama3");
    EXPECT_EQ(drawn.row(4), "  with llama3 on Ollama (this computer)");
    EXPECT_EQ(drawn.row(9), "  e            title, server, model and instructions of this");  // cut at the edge
    EXPECT_EQ(drawn.row(10), "  n  N         another chat, kept in its own tab");
    // The box follows directly, so help lines past the eighth are dropped, not scrolled.
    EXPECT_EQ(drawn.row(11), box_top(60, "Message"));

    // Twenty rows leave fourteen for the help, so the added line on row 13 shows in full.
    const Drawn tall = draw(70, 20);
    EXPECT_EQ(tall.row(13), "  v  V         switch between your 3 open chats");
}

TEST_F(ChatViewTest, TabsWithMarkersOverflowAndTheNextChatHint) {
    open_chats(8);
    app.open.index = 1;
    app.open.list[2].unread = true;
    app.open.list[3].reply = ArrivingReply{};
    app.open.list[3].unread = true;  // an arriving reply's marker wins

    const Drawn drawn = draw(60, 12);
    // Tabs 5 to 8 do not fit before the hint, so "▸" follows tab 4. Column 32 is tab 3's unread
    // dot. Column 44 is tab 4's reply marker, which the unread flag does not replace.
    EXPECT_EQ(drawn.row(0), " 1 Chat 1   2 Chat 2   3 Chat 3 •  4 Chat 4 … ▸  v next chat");
    EXPECT_EQ(drawn.screen.at(1, 0).style, style(StyleRole::Tab));
    // Column 12 is tab 2's number and column 20 the space after "Chat 2", so the current style
    // covers the tab's padding too.
    EXPECT_EQ(drawn.screen.at(12, 0).style, style(StyleRole::Current));
    EXPECT_EQ(drawn.screen.at(20, 0).style, style(StyleRole::Current));
    EXPECT_EQ(drawn.screen.at(32, 0).style, style(StyleRole::SpeakerWarn));
    EXPECT_EQ(drawn.screen.at(44, 0).style, style(StyleRole::Speaker));
    EXPECT_EQ(drawn.screen.at(46, 0).style, style(StyleRole::Dim));
    EXPECT_EQ(drawn.screen.at(49, 0).style, style(StyleRole::Key));
    EXPECT_EQ(drawn.screen.at(52, 0).style, style(StyleRole::Dim));

    // Column 15 falls inside tab 2, which is list index 1.
    const ClickTarget* tab = target_at(app.loop.click_targets, 15, 0);
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(std::holds_alternative<ClickGoToChat>(tab->action));
    EXPECT_EQ(std::get<ClickGoToChat>(tab->action).index, 1u);
    EXPECT_EQ(target_at(app.loop.click_targets, 10, 0), nullptr);  // the gap between tabs
    // Clicking the hint replays the 'v' key rather than naming a chat.
    const ClickTarget* hint = target_at(app.loop.click_targets, 58, 0);
    ASSERT_NE(hint, nullptr);
    ASSERT_TRUE(std::holds_alternative<ClickReplayKey>(hint->action));
    EXPECT_EQ(std::get<ClickReplayKey>(hint->action).key, KeyEvent::character(U'v'));

    // The current tab's marker keeps the tab's role and needs no room of its own.
    app.open.index = 3;
    const Drawn current = draw(60, 12);
    EXPECT_EQ(current.row(0), " 1 Chat 1   2 Chat 2   3 Chat 3 •  4 Chat 4 … ▸  v next chat");
    EXPECT_EQ(current.screen.at(44, 0).style, style(StyleRole::Current));

    // While writing, no room is kept for the hint.
    app.pages.chat.editing = true;
    const Drawn writing = draw(60, 12);
    // Without the hint's columns, tab 5 fits and "▸" moves to the right end.
    EXPECT_EQ(writing.row(0), " 1 Chat 1   2 Chat 2   3 Chat 3 •  4 Chat 4 …  5 Chat 5  ▸");
}

TEST_F(ChatViewTest, TabTitlesAreCutToTheirShare) {
    chat().chat.title = repeat("t", 50);
    EXPECT_EQ(draw(100, 12).row(0), " 1 " + repeat("t", 39) + "…");  // one chat: up to 40 columns, no hint
    // At 30 columns the title gets 25 columns, the last one the ellipsis.
    EXPECT_EQ(draw(30, 12).row(0), " 1 " + repeat("t", 24) + "…");

    chat().chat.title = "";
    // An empty title is shown as "New chat".
    EXPECT_EQ(draw(30, 12).row(0), " 1 New chat");

    open_chats(3);
    // Only this title is longer than the 10-column share. "Chat 2" and "Chat 3" stay whole.
    app.open.list[0].chat.title = "A rather long title";
    // (60 - 13 - 15) / 3 = 10 columns per title.
    EXPECT_EQ(draw(60, 12).row(0), " 1 A rather …   2 Chat 2   3 Chat 3              v next chat");
}

TEST_F(ChatViewTest, HeaderNoteByPrecedenceAndRoom) {
    chat().chat.model = "llama3";
    fill_conversation();  // twelve messages
    // Each case sets the server's health, whether a reply is arriving and the memory limit. It
    // then names the note expected at the right end of row 1 and that note's style role.
    struct Case {
        std::string name;
        std::optional<ServerHealth> health;
        bool replying;
        std::uint32_t memory;
        std::string note;
        StyleRole role = StyleRole::Dim;
    };
    // An arriving reply wins over an unreachable server, and a health note wins over the memory
    // note. Online health leaves only the memory note. A memory of 0, or of at least the 12
    // messages, gives no note.
    const std::vector<Case> cases = {
        {"nothing to say", std::nullopt, false, 0, ""},
        {"memory covers the chat", std::nullopt, false, 12, ""},
        {"memory shorter than the chat", std::nullopt, false, 4, "remembers the last 4 of 12 messages"},
        {"checking", ServerHealth::Checking, false, 4, "checking the server…", StyleRole::Info},
        {"unreachable", ServerHealth::NotReachable, false, 4, "server not reachable", StyleRole::Bad},
        {"online", ServerHealth::Online, false, 0, ""},
        {"replying", ServerHealth::NotReachable, true, 4, "replying 7s  (Esc stops)", StyleRole::Speaker},
    };
    for (const Case& c : cases) {
        app.servers.clear();
        // Health is set under the key of the server the chat's header names.
        if (c.health) app.servers["ollama-local"].health = *c.health;
        app.stored.data.memory_messages = c.memory;
        chat().reply.reset();
        if (c.replying) {
            chat().reply = ArrivingReply{};
            // 7.9 seconds show as "7s": the running seconds are truncated, not rounded.
            chat().reply->started = kNow - 7900ms;
        }
        const Drawn drawn = draw(80, 16);
        const std::string head = "Ollama (this computer) · llama3";
        // The note is right-aligned: the gap is 80 minus the header's width minus the note's
        // width.
        const std::string expected =
            c.note.empty() ? head
                           : head + std::string(80 - text_width(head) - text_width(c.note), ' ') + c.note;
        EXPECT_EQ(drawn.row(1), expected) << c.name;
        if (!c.note.empty()) {
            EXPECT_EQ(drawn.screen.at(79, 1).style, style(c.role)) << c.name;
        }
    }
    // The note needs two free columns after the header text.
    chat().reply.reset();
    app.servers.clear();
    app.stored.data.memory_messages = 4;
    // 31 header columns, 2 free and 35 for the note make 68. One column fewer drops the note
    // whole.
    EXPECT_EQ(draw(68, 16).row(1), "Ollama (this computer) · llama3  remembers the last 4 of 12 messages");
    EXPECT_EQ(draw(67, 16).row(1), "Ollama (this computer) · llama3");
    // The header itself stops at the right edge.
    EXPECT_EQ(draw(28, 16).row(1), "Ollama (this computer) · lla");
}

TEST_F(ChatViewTest, ConversationScrolledDownAndUp) {
    fill_conversation();
    // 12 rows leave 6 for the conversation between the three header rows and the three-row box.
    const Drawn bottom = draw(40, 12);  // conversation rows 3 to 8
    // 36 lines with 6 shown leave 30 above, and the count goes into the rule on row 2.
    EXPECT_EQ(bottom.row(2), repeat("─", 23) + " ↑ 30 more above");
    EXPECT_EQ(std::vector<std::string>(bottom.rows.begin() + 3, bottom.rows.begin() + 9),
              (std::vector<std::string>{"   You", "   question 6", "", "   m", "   answer 6", ""}));
    EXPECT_EQ(bottom.row(9), box_top(40, "Message"));
    // The draw writes the line count and the visible rows back to the chat.
    EXPECT_EQ(chat().drawn_lines, 36);
    EXPECT_EQ(chat().view_height, 6);
    // Column 3 is the first letter after the indent: "You" is Strong, the model name "m" is
    // Speaker.
    EXPECT_EQ(bottom.screen.at(3, 3).style, style(StyleRole::Strong));
    EXPECT_EQ(bottom.screen.at(3, 6).style, style(StyleRole::Speaker));

    chat().scroll = 5;
    const std::vector<std::string> scrolled_rows = {"   question 5", "", "   m", "   answer 5", "", "   You"};
    const Drawn scrolled = draw(40, 12);
    EXPECT_EQ(std::vector<std::string>(scrolled.rows.begin() + 3, scrolled.rows.begin() + 9), scrolled_rows);
    EXPECT_EQ(scrolled.row(2), repeat("─", 23) + " ↑ 25 more above");
    EXPECT_EQ(scrolled.row(9), "┌─ Message ──── ↓ 5 more below  (End) ─┐");

    // New lines below push the offset up so that the text on screen stays put.
    chat().chat.messages.push_back(message(Role::User, "question 7"));
    // Question 7 adds three lines, so the offset goes from 5 to 8.
    const Drawn pushed = draw(40, 12);
    EXPECT_EQ(chat().scroll, 8);
    EXPECT_EQ(chat().drawn_lines, 39);
    EXPECT_EQ(std::vector<std::string>(pushed.rows.begin() + 3, pushed.rows.begin() + 9), scrolled_rows);

    // At the newest text, new lines show at the bottom.
    chat().scroll = 0;
    draw(40, 12);
    chat().chat.messages.push_back(message(Role::Assistant, "answer 7", "m"));
    const Drawn following = draw(40, 12);
    EXPECT_EQ(chat().scroll, 0);
    // The last six of 42 lines put "answer 7" on row 7.
    EXPECT_EQ(following.row(7), "   answer 7");

    // The offset never passes the oldest line.
    chat().scroll = 100;
    const Drawn top = draw(40, 12);
    // 42 lines minus 6 visible rows: the oldest line sits on row 3.
    EXPECT_EQ(chat().scroll, 42 - 6);
    // With nothing above, the rule carries no count.
    EXPECT_EQ(top.row(2), repeat("─", 40));
    EXPECT_EQ(top.row(3), "   You");
    EXPECT_EQ(top.row(4), "   question 1");
}

TEST_F(ChatViewTest, ArrivingReplyWithRunningSeconds) {
    chat().chat.model = "llama3";
    chat().chat.messages.push_back(message(Role::User, "hi"));
    ArrivingReply reply;
    reply.model = "llama3";
    reply.server_name = "Ollama (this computer)";
    reply.started = kNow - 7900ms;
    chat().reply = reply;

    const Drawn waiting = draw(70, 14);
    // The current tab shows the arriving-reply marker too.
    EXPECT_EQ(waiting.row(0), " 1 New chat …");
    // 70 - 31 - 24 leaves 15 spaces before the note.
    EXPECT_EQ(waiting.row(1), "Ollama (this computer) · llama3" + std::string(15, ' ') + "replying 7s  (Esc stops)");
    // Before any text arrives, the reply shows as a speaker line naming model and server, followed
    // by "thinking…".
    EXPECT_EQ(std::vector<std::string>(waiting.rows.begin() + 3, waiting.rows.begin() + 9),
              (std::vector<std::string>{"   You", "   hi", "", "   llama3 · Ollama (this computer)  replying",
                                        "   thinking…", ""}));

    chat().reply->text = "The answer is";
    // 10.9 seconds show as "10s". The note is one column wider, so the gap shrinks to 14.
    const Drawn arriving = draw(70, 14, kNow + 3s);
    EXPECT_EQ(arriving.row(1), "Ollama (this computer) · llama3" + std::string(14, ' ') + "replying 10s  (Esc stops)");
    // Text that is still arriving ends with a block glyph.
    EXPECT_EQ(arriving.row(7), "   The answer is▌");
    EXPECT_FALSE(chat().view_cache.valid);  // stale as soon as the reply ends

    // A reply stopped before any text leaves no trace, though the number of messages is the same.
    chat().reply.reset();
    // Rows 3 to 5 hold the question, and row 6, where the reply's speaker line stood, is empty.
    const Drawn stopped = draw(70, 14);
    EXPECT_EQ(stopped.row(3), "   You");
    EXPECT_EQ(stopped.row(6), "");
}

TEST_F(ChatViewTest, CachedLinesAreDrawnUntilInvalidated) {
    chat().chat.messages.push_back(message(Role::User, "first text"));
    EXPECT_EQ(draw(40, 12).row(4), "   first text");
    EXPECT_TRUE(chat().view_cache.valid);

    // Content changed without invalidating the cache: the old formatted line is still drawn.
    chat().chat.messages[0].content = "changed text";
    EXPECT_EQ(draw(40, 12).row(4), "   first text");
    chat().view_cache.invalidate();
    EXPECT_EQ(draw(40, 12).row(4), "   changed text");

    // Another width or glyph set formats again.
    chat().chat.messages[0].content = "third text";
    // The cache was formatted at 40 columns, so width 41 formats again.
    EXPECT_EQ(draw(41, 12).row(4), "   third text");
    // Turning unicode off formats again even at the same width.
    app.run.caps.unicode = false;
    chat().chat.messages[0].content = "fourth text";
    EXPECT_EQ(draw(41, 12).row(4), "   fourth text");
}

TEST_F(ChatViewTest, AttachmentSizes) {
    struct Case {
        std::size_t bytes;
        std::string text;
    };
    // Below 10000 bytes the count is shown in B. From there it is whole units of 1000, truncated:
    // 12345 gives 12 KB, 9999999 gives 9999 KB and 12345678 gives 12 MB.
    const std::vector<Case> cases = {
        {0, "0 B"},           {9'999, "9999 B"},     {10'000, "10 KB"},    {12'345, "12 KB"},
        {9'999'999, "9999 KB"}, {10'000'000, "10 MB"}, {12'345'678, "12 MB"},
    };
    for (const Case& c : cases) EXPECT_EQ(attachment_size_text(c.bytes), c.text) << c.bytes;
}

TEST_F(ChatViewTest, AttachmentsRowAboveTheBox) {
    chat().attachments = {Attachment{"notes.md", std::string(12'345, 'x')},
                          Attachment{"data.csv", std::string(9'999, 'y')}};
    const Drawn wide = draw(80, 12);
    // The attachment row sits directly above the box and takes one row from the conversation.
    EXPECT_EQ(wide.row(8), "Attached: notes.md (12 KB), data.csv (9999 B)  Ctrl-X removes the last");
    EXPECT_EQ(wide.row(9), box_top(80, "Message"));
    EXPECT_EQ(wide.screen.at(0, 8).style, style(StyleRole::Info));
    // The list is 45 columns, so column 50 lies inside the dim "Ctrl-X" hint.
    EXPECT_EQ(wide.screen.at(50, 8).style, style(StyleRole::Dim));
    EXPECT_EQ(chat().view_height, 5);  // rows 3 to 7

    const Drawn narrow = draw(60, 12);
    // At 60 columns the last name is cut with an ellipsis and the hint is cut at the right edge.
    EXPECT_EQ(narrow.row(8), "Attached: notes.md (12 KB), data.cs…  Ctrl-X removes the las");
}

TEST_F(ChatViewTest, MessageBoxGrowsUpToItsCap) {
    struct Case {
        int rows_below_rule;
        std::size_t lines;
        bool empty;
        int height;
    };
    // In these cases the box takes a third of the rows below the rule, at least 1 and at most 6
    // lines: 9 rows give 3, 12 give 4 and 40 give 6. Fewer text lines give their own count. Zero,
    // negative or empty input gives 1.
    const std::vector<Case> cases = {
        {12, 20, false, 4}, {40, 20, false, 6}, {12, 2, false, 2}, {40, 1, true, 1},
        {2, 20, false, 1},  {0, 5, false, 1},   {-3, 5, false, 1}, {9, 20, false, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(message_box_lines(c.rows_below_rule, c.lines, c.empty), c.height)
            << c.rows_below_rule << " " << c.lines;
    }
}

TEST_F(ChatViewTest, MessageTextLayoutAndCursor) {
    struct Case {
        std::string text;
        std::size_t cursor;
        std::vector<std::string> lines;
        std::size_t cursor_line;
        int cursor_column;
    };
    // Lines break at 4 columns, and a trailing newline leaves an empty last line. The cursor is a
    // byte offset: in "a日本語", 7 is 'a', 日 and 本, so it stands before 語 at column 2.
    const std::vector<Case> cases = {
        {"", 0, {""}, 0, 0},
        {"abc", 3, {"abc"}, 0, 3},
        {"ab\ncd", 2, {"ab", "cd"}, 0, 2},
        {"ab\ncd", 3, {"ab", "cd"}, 1, 0},
        {"ab\n", 3, {"ab", ""}, 1, 0},
        {"abcdefgh", 8, {"abcd", "efgh"}, 1, 4},  // a full line keeps the cursor at its end
        {"abcdefgh", 4, {"abcd", "efgh"}, 1, 0},  // before a character that starts the next line
        {"abcdefghij", 10, {"abcd", "efgh", "ij"}, 2, 2},
        {"a日本語", 7, {"a日", "本語"}, 1, 2},  // a wide character does not straddle the edge
    };
    for (const Case& c : cases) {
        const MessageBoxText laid = lay_out_message_text(c.text, c.cursor, 4);
        EXPECT_EQ(laid.lines, c.lines) << c.text;
        EXPECT_EQ(laid.cursor_line, c.cursor_line) << c.text << " @" << c.cursor;
        EXPECT_EQ(laid.cursor_column, c.cursor_column) << c.text << " @" << c.cursor;
    }
}

TEST_F(ChatViewTest, WritingInTheBoxShowsTheCursorsLines) {
    app.pages.chat.editing = true;
    // At 40x15 an empty box takes rows 12 to 14, with one blank text row.
    const Drawn empty = draw(40, 15);
    EXPECT_EQ(empty.row(12), box_top(40, "Your message"));
    EXPECT_EQ(empty.row(13), "│" + std::string(38, ' ') + "│");
    // Column 2 is just past "│ " on the box's only text row.
    EXPECT_EQ(empty.cursor, (CursorPos{2, 13}));
    // The border takes only the accent foreground; the title takes the full accent style.
    EXPECT_EQ(empty.screen.at(0, 12).style.fg, style(StyleRole::Accent).fg);
    EXPECT_EQ(empty.screen.at(4, 12).style, style(StyleRole::Accent));

    std::string text;
    for (int i = 1; i <= 20; ++i) text += (i > 1 ? "\n" : "") + std::string("line ") + std::to_string(i);
    chat().message_box.set_text(text);  // the cursor at the end
    const Drawn end = draw(40, 15);     // 12 rows below the rule: 4 lines
    // "↑" in the top border marks lines above; the four text rows are 10 to 13.
    EXPECT_EQ(end.row(9), "┌─ Your message ──────────────────── ↑ ┐");
    EXPECT_EQ(end.row(10), box_row(40, "line 17"));
    EXPECT_EQ(end.row(13), box_row(40, "line 20"));
    EXPECT_EQ(end.row(14), box_bottom(40));
    EXPECT_EQ(end.cursor, (CursorPos{9, 13}));
    EXPECT_EQ(end.screen.at(2, 10).style, style(StyleRole::Normal));
    // 15 rows minus 3 header rows and 6 box rows leave 6 for the conversation.
    EXPECT_EQ(chat().view_height, 6);

    chat().message_box.move_to_start();
    const Drawn start = draw(40, 15);
    EXPECT_EQ(start.row(9), box_top(40, "Your message"));
    EXPECT_EQ(start.row(10), box_row(40, "line 1"));
    // "↓" in the bottom border marks lines below the shown ones.
    EXPECT_EQ(start.row(14), "└" + repeat("─", 35) + " ↓ ┘");
    EXPECT_EQ(start.cursor, (CursorPos{2, 10}));

    // Six lines plus two borders put the box's top on row 35 of 43.
    const Drawn tall = draw(40, 43);  // 40 rows below the rule: 6 lines
    EXPECT_EQ(tall.row(35), box_top(40, "Your message"));

    // A long line breaks at the text width, with no word wrapping.
    chat().message_box.set_text(repeat("word ", 12));
    // 30 columns leave 26 for text. The 60 characters break into 26, 26 and 8, and the trailing
    // space puts the cursor at column 10.
    const Drawn broken = draw(30, 15);
    EXPECT_EQ(broken.row(11), box_row(30, "word word word word word w"));
    EXPECT_EQ(broken.row(12), box_row(30, "ord word word word word wo"));
    EXPECT_EQ(broken.row(13), box_row(30, "rd word"));
    EXPECT_EQ(broken.cursor, (CursorPos{10, 13}));

    // With a dialog open the box does not have the keys: dim text, no cursor.
    app.overlay.layer = ConfirmOverlay{};
    const Drawn behind = draw(30, 15);
    EXPECT_EQ(behind.row(10), box_top(30, "Message"));
    EXPECT_FALSE(behind.cursor);
    EXPECT_EQ(behind.screen.at(2, 11).style, style(StyleRole::Dim));
}

TEST_F(ChatViewTest, DrawsOnlyInsideItsContentArea) {
    fill_conversation();
    app.pages.chat.editing = true;
    chat().message_box.set_text("hello");
    const Drawn alone = draw(40, 12);
    // The same state drawn into a 40x12 area placed 3 columns and 2 rows into a 46x16 screen.
    const Drawn placed = draw_at(46, 16, FrameLayout{FrameMode::Normal, 3, 40, 2, 14});
    for (int row = 0; row < 16; ++row) {
        for (int column = 0; column < 46; ++column) {
            const bool inside = row >= 2 && row < 14 && column >= 3 && column < 43;
            // Inside the area each cell must equal the shifted cell of the plain draw; outside it,
            // a default Cell.
            const Cell expected = inside ? alone.screen.at(column - 3, row - 2) : Cell{};
            ASSERT_EQ(placed.screen.at(column, row), expected) << column << "," << row;
        }
    }
    // The cursor is shifted by the same offset.
    EXPECT_EQ(placed.cursor, (CursorPos{alone.cursor->column + 3, alone.cursor->row + 2}));
}

TEST_F(ChatViewTest, TooSmallAreasAreClippedWithoutFailing) {
    fill_conversation();
    chat().attachments = {Attachment{"a.txt", "x"}};
    chat().message_box.set_text("some\ntext");
    // Areas include zero width and zero height, narrower and shorter than the header, box and
    // attachment row need.
    const std::vector<FrameLayout> areas = {
        {FrameMode::Normal, 0, 20, 0, 4}, {FrameMode::Normal, 0, 8, 0, 7}, {FrameMode::Normal, 0, 1, 0, 1},
        {FrameMode::Normal, 0, 3, 0, 2},  {FrameMode::Normal, 0, 0, 0, 10}, {FrameMode::Normal, 0, 30, 0, 0},
    };
    for (const FrameLayout& area : areas) {
        const Drawn drawn = draw_at(40, 12, area);
        for (int row = 0; row < 12; ++row) {
            for (int column = 0; column < 40; ++column) {
                // Only cells left of content_width and above content_bottom may be written.
                if (row < area.content_bottom && column < area.content_width) continue;
                ASSERT_EQ(drawn.screen.at(column, row), Cell{}) << area.content_width << "x" << area.content_bottom;
            }
        }
        // view_height stays at least 1 even when no row is left for the conversation.
        EXPECT_GE(chat().view_height, 1);
    }
    // The smallest area the frame hands over still shows a line of the conversation.
    chat().attachments.clear();
    chat().message_box.clear();
    chat().scroll = 1;
    // Seven rows: three header rows, one conversation row and the three-row box.
    const Drawn smallest = draw(48, 7);
    EXPECT_EQ(smallest.row(3), "   answer 6");
    // With no rows left for a rule count, the box's top border shows the count below.
    EXPECT_EQ(smallest.row(4), "┌─ Message " + repeat("─", 12) + " ↓ 1 more below  (End) ─┐");
    EXPECT_EQ(chat().view_height, 1);
}

TEST_F(ChatViewTest, TheAppScreenDrawsTheChatPageAndPlacesTheCursor) {
    app.pages.chat.editing = true;
    chat().message_box.set_text("typed");
    Screen screen(80, 24);
    const std::optional<CursorPos> cursor = make_frame(app, screen);
    const std::vector<std::string> rows = plain_rows(screen);
    // The expected positions come from the same layout the frame chooses for this size, sidebar
    // and page.
    const FrameLayout layout = choose_frame_layout(80, 24, app.stored.screen.sidebar, Page::Chat);
    EXPECT_EQ(rows.at(static_cast<std::size_t>(layout.content_y)), "  1 New chat");
    // The cursor is past the border, the space and the five letters of "typed", on the box's text
    // row two rows above content_bottom.
    EXPECT_EQ(cursor, (CursorPos{layout.content_x + 2 + 5, layout.content_bottom - 2}));
    const ClickTarget* box = target_at(app.loop.click_targets, 10, layout.content_bottom - 2);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(std::holds_alternative<ClickMessageBox>(box->action));

    app.pages.shown = Page::Summary;
    Screen other(80, 24);
    // On another page the frame asks for no cursor, and the chat box leaves no click target.
    EXPECT_FALSE(make_frame(app, other));
    EXPECT_EQ(target_at(app.loop.click_targets, 10, layout.content_bottom - 2), nullptr);
}

}  // namespace
}  // namespace kelvo
