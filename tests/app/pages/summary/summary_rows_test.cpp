// The Summary page's rows, and how the application asks for counts and takes them in.
#include <gtest/gtest.h>

#include "app/pages/summary/summary_count.h"
#include "app/pages/summary/summary_rows.h"
#include "app/pages/pages_fixture.h"

namespace kelvo {
namespace {

using testing::PagesFixture;

// Rows as text, one per row: "# heading", "label = value", "label ~ value (replies/largest)",
// "- note", or "" for a blank row; a figure that is not in the normal role says which.
std::vector<std::string> described(const std::vector<SummaryRow>& rows) {
    std::vector<std::string> out;
    for (const SummaryRow& row : rows) {
        switch (row.kind) {
            case SummaryRowKind::Blank: out.push_back(""); break;
            case SummaryRowKind::Heading: out.push_back("# " + row.label); break;
            case SummaryRowKind::Note: out.push_back("- " + row.label); break;
            case SummaryRowKind::Figure:
                // Only the Bad and Warn roles are marked, so figures in other roles read like
                // plain ones.
                out.push_back(row.label + " = " + row.value +
                              (row.role == StyleRole::Bad    ? " [bad]"
                               : row.role == StyleRole::Warn ? " [warn]"
                                                             : ""));
                break;
            case SummaryRowKind::Tally:
                // A tally shows its raw replies and largest, which feed the bar, beside its
                // formatted value.
                out.push_back(row.label + " ~ " + row.value + " (" + std::to_string(row.replies) + "/" +
                              std::to_string(row.largest) + ")");
                break;
        }
    }
    return out;
}

TEST(SummaryRows, BeforeTheFirstCountOnlyANote) {
    // With no figures yet, the page holds the single note and no headings.
    EXPECT_EQ(described(summary_rows(std::nullopt)), std::vector<std::string>{"- Counting…"});
}

TEST(SummaryRows, NoChatsShowZerosWithoutDatesOrTallies) {
    SummaryFigures f;
    f.open = 1;
    // With every count zero and no dates, several rows are left out: first and latest chat,
    // unreadable, stopped early, both tally groups and the closing note. The chat count rows and
    // the what-was-said rows still appear.
    EXPECT_EQ(described(summary_rows(f)), (std::vector<std::string>{
                                              "# Chats",
                                              "Saved = 0",
                                              "Open in tabs = 1",
                                              "",
                                              "# What was said",
                                              "Messages = 0",
                                              "Yours = 0   0 words",
                                              "Replies = 0   0 words",
                                              "Code blocks = 0",
                                              "Rough size = about 0 tokens",
                                          }));
}

TEST(SummaryRows, EveryFigureInItsPlace) {
    SummaryFigures f;
    f.saved = 12345;
    f.counted = 2000;
    f.unreadable = 1234;
    f.first_created = "2025-01-02T03:04:05";
    f.latest_updated = "2026-10-20T09:00:00";
    f.messages = 1000000;
    f.yours = 1500;
    f.your_words = 22000;
    f.replies = 1400;
    f.reply_words = 3;
    f.stopped = 2;
    f.code_blocks = 7;
    f.tokens = 98765;
    f.open = 3;
    f.replying = 1;
    f.unread = 1234;  // written plainly
    f.by_server = {{"Home box", 1200, 1}, {"gone", 200, 2}};
    f.by_model = {{"\x1b[31mred", 1400, 1500}};
    // Counts get thousands separators, dates keep only their day, unreadable chats are Bad and
    // stopped replies are Warn. Each tally's largest is the biggest count in its group, 1200 for
    // both servers. One chat reads "1 chat" and more read "chats", while the note's numbers are
    // written plainly.
    EXPECT_EQ(described(summary_rows(f)),
              (std::vector<std::string>{
                  "# Chats",
                  "Saved = 12,345",
                  "Open in tabs = 3   1 replying   1234 unread",
                  "First chat = 2025-01-02",
                  "Latest chat = 2026-10-20",
                  "Could not be read = 1,234 [bad]",
                  "",
                  "# What was said",
                  "Messages = 1,000,000",
                  "Yours = 1,500   22,000 words",
                  "Replies = 1,400   3 words",
                  "Stopped early = 2 [warn]",
                  "Code blocks = 7",
                  "Rough size = about 98,765 tokens",
                  "",
                  "# Replies by server",
                  "Home box ~ 1,200 in 1 chat (1200/1200)",
                  "gone ~ 200 in 2 chats (200/1200)",
                  "",
                  "# Replies by model",
                  "red ~ 1,400 in 1,500 chats (1400/1400)",  // no escape reaches the screen
                  "",
                  "- Counted the newest 2000 of 12345 chats.",
              }));
}

// Counts run as jobs; here the request is taken and answered by hand.
SummaryCounted answer(App& app) {
    // Exactly one request must be waiting.
    const std::vector<SummaryCountRequest> waiting = app.outbox.waiting<SummaryCountRequest>();
    EXPECT_EQ(waiting.size(), 1u);
    // The request is counted at once with run_summary_count and tagged with its count_number.
    SummaryCounted counted{run_summary_count(waiting.back()), waiting.back().count_number};
    // Dropping the request leaves the outbox empty for the next call.
    app.outbox.drop<SummaryCountRequest>();
    return counted;
}

TEST(SummaryCount, EnteringThePageOrPressingRAsksAndOnlyTheLatestCountIsShown) {
    PagesFixture fixture;
    App app = fixture.build(false);
    // Building the app asks for no count.
    EXPECT_TRUE(app.outbox.waiting<SummaryCountRequest>().empty());  // the first page is Chat
    go_to_page(app, Page::Summary);
    const SummaryCounted first = answer(app);
    // R asks again, and the new request carries a higher count number.
    testing::press(app, "R");
    EXPECT_FALSE(app.status);  // counting again says nothing
    const SummaryCounted second = answer(app);
    EXPECT_GT(second.count_number, first.count_number);

    // Only the latest count is taken. The first count's number is older than the second's, so
    // applying it changes nothing and the page still shows only the counting note.
    apply_summary_counted(app, first);  // overtaken by the second
    EXPECT_FALSE(app.pages.summary.figures);
    EXPECT_EQ(described(summary_rows(app)), std::vector<std::string>{"- Counting…"});
    apply_summary_counted(app, second);
    ASSERT_TRUE(app.pages.summary.figures);
    // The fixture holds three saved chats with eight replies between them, all under kNotRecorded.
    EXPECT_EQ(app.pages.summary.figures->saved, 3u);
    EXPECT_EQ(app.pages.summary.figures->replies, 8u);
    // The fixture's replies name no server or model (only their chats do).
    EXPECT_EQ(app.pages.summary.figures->by_model, (std::vector<TallyEntry>{{kNotRecorded, 8, 3}}));

    // A later count keeps the figures on screen until it arrives.
    testing::press(app, "R");
    // Pressing R queues a request but leaves the old figures in place.
    EXPECT_TRUE(app.pages.summary.figures);
}

TEST(SummaryCount, StartingOnTheSummaryPageCounts) {
    PagesFixture fixture;
    // Starting on the Summary page queues a count while the app is built.
    App app = fixture.build(false, StartPageChoice{Page::Summary});
    EXPECT_FALSE(app.outbox.waiting<SummaryCountRequest>().empty());
}

TEST(SummaryCount, OpenTabsAreReadWhenTheFiguresArrive) {
    PagesFixture fixture;
    App app = fixture.build(false);
    add_open_chat(app, new_chat("2026-01-01T00:00:00"));
    add_open_chat(app, new_chat("2026-01-01T00:00:00"));
    go_to_page(app, Page::Summary);
    const SummaryCounted counted = answer(app);
    // The tab is marked unread after the count ran but before it is applied, and the figures still
    // show it. Open, unread and replying are read from the app's tabs when the count is applied.
    // Three tabs are open: the two added and the one the app already had.
    app.open.list[1].unread = true;
    apply_summary_counted(app, counted);
    ASSERT_TRUE(app.pages.summary.figures);
    EXPECT_EQ(app.pages.summary.figures->open, 3u);
    EXPECT_EQ(app.pages.summary.figures->unread, 1u);
    EXPECT_EQ(app.pages.summary.figures->replying, 0u);
}

}  // namespace
}  // namespace kelvo
