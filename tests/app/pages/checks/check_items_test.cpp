// The Checks page's items as the application makes them, and what its keys do with them.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>

#include "app/pages/checks/check_items.h"
#include "app/pages/checks/file_checks.h"
#include "app/navigation.h"
#include "app/pages/deleting.h"
#include "app/app_fixture.h"

namespace kelvo {
namespace {

using testing::AppFixture;
using testing::press;
using testing::status_text;

// Collects the titles in list order, so a whole list of items can be compared in one expectation.
std::vector<std::string> titles(const std::vector<CheckItem>& items) {
    std::vector<std::string> out;
    for (const CheckItem& item : items) out.push_back(item.title);
    return out;
}

// Returns a pointer into the vector passed in; callers that pass a fresh check_items result only
// compare it with nullptr within the same expression, before that temporary is gone.
const CheckItem* find_item(const std::vector<CheckItem>& items, const std::string& title) {
    const auto found = std::find_if(items.begin(), items.end(), [&](const CheckItem& item) { return item.title == title; });
    return found == items.end() ? nullptr : &*found;
}

// Gives -1 when no item has the title; the tests use the result as a highlight index, and the
// click test asserts it is not negative first.
int index_of(const std::vector<CheckItem>& items, const std::string& title) {
    const auto found = std::find_if(items.begin(), items.end(), [&](const CheckItem& item) { return item.title == title; });
    return found == items.end() ? -1 : static_cast<int>(found - items.begin());
}

// Each test gets its own AppFixture folder. SetUp writes a data file with two servers: Box has a
// model, and Lab has none, which is where the "Lab has no default model" item comes from.
class CheckItems : public ::testing::Test {
protected:
    // The chats folder is made with mode 0700 and the data file is written with 0600, so by
    // default the file checks report both as private.
    void SetUp() override {
        ::mkdir(sessions.c_str(), 0700);
        testing::write_file(fixture.data_file,
                            "{\"servers\": [{\"id\": \"box\", \"name\": \"Box\", \"url\": \"http://127.0.0.1:9\", "
                            "\"model\": \"m\"}, {\"id\": \"lab\", \"name\": \"Lab\", \"url\": \"http://127.0.0.1:10\"}]}",
                            0600);
    }

    // "messages" holds a number instead of a list, so the chat cannot be read; the file name shows
    // up in the item's title, as in "A saved chat cannot be read: broken.json".
    void write_bad_chat(const std::string& name) {
        testing::write_file(sessions + "/" + name, "{\"version\": 1, \"messages\": 5}\n", 0600);
    }

    AppFixture fixture;
    // It is built from fixture.folder, so it must stay declared after fixture, since members are
    // initialised in declaration order.
    std::string sessions = fixture.folder / "sessions";
};

// The list order: save failures (chat before settings, though settings was recorded first),
// unreadable chats, settings problems, servers that do not answer, servers without a model, then
// the file checks.
TEST_F(CheckItems, EveryKindOfItemInItsPlace) {
    write_bad_chat("broken.json");
    App app = fixture.build(false);
    app.stored.save_failures.record(save_kind_settings, "disk full");
    app.stored.save_failures.record(save_kind_chat, "read-only folder");
    app.stored.settings_problems = {"/home/x/.config/kelvo/settings: line 2: unknown setting \"cloud\""};
    app.servers["box"].health = ServerHealth::NotReachable;
    app.servers["lab"].health = ServerHealth::NotReachable;
    app.servers["lab"].last_problem = "Connection refused";

    const std::vector<CheckItem> items = check_items(app);
    EXPECT_EQ(titles(items), (std::vector<std::string>{
                                 "NOT SAVED: chat", "NOT SAVED: settings", "A saved chat cannot be read: broken.json",
                                 "Screen settings file", "Box does not answer", "Lab does not answer",
                                 "Lab has no default model", "Data file is private", "Chats folder is private"}));
    EXPECT_EQ(items[0].detail, "read-only folder");
    EXPECT_EQ(items[0].kind, CheckKind::Bad);
    EXPECT_EQ(items[0].target, std::nullopt);
    EXPECT_TRUE(items[2].detail.ends_with(" It is left as it is and never overwritten.")) << items[2].detail;
    EXPECT_EQ(items[2].kind, CheckKind::Bad);
    EXPECT_EQ(items[2].target, Page::Sessions);
    EXPECT_EQ(items[3].detail, app.stored.settings_problems[0]);
    EXPECT_EQ(items[3].kind, CheckKind::Warn);
    EXPECT_EQ(items[3].target, Page::Settings);
    // Box has no last_problem, so its detail falls back to a general sentence; Lab's recorded
    // problem is used as it stands.
    EXPECT_EQ(items[4].detail, "The server could not be reached.");
    EXPECT_EQ(items[5].detail, "Connection refused");
    EXPECT_EQ(items[5].kind, CheckKind::Warn);
    EXPECT_EQ(items[5].target, Page::Servers);
    EXPECT_EQ(items[6].detail, "Pick one on the Models page (4) so new chats know what to ask.");
    EXPECT_EQ(items[6].kind, CheckKind::Info);
    EXPECT_EQ(items[6].target, Page::Models);
}

// check_items reads the state on every call, with nothing cached, so a change in health or model
// shows on the next call.
TEST_F(CheckItems, ItemsFollowTheStateAtOnce) {
    App app = fixture.build(false);
    // A fresh app still has a Lab model note and the private file items, but only Bad and Warn
    // items count as alerts, so the count is zero.
    EXPECT_EQ(count_alerts(check_items(app)).alerts, 0u);

    app.servers["box"].health = ServerHealth::NotReachable;
    EXPECT_NE(find_item(check_items(app), "Box does not answer"), nullptr);
    app.servers["box"].health = ServerHealth::Online;  // a later list succeeded
    EXPECT_EQ(find_item(check_items(app), "Box does not answer"), nullptr);

    ASSERT_NE(find_item(check_items(app), "Lab has no default model"), nullptr);
    app.stored.data.servers[1].model = "  \t ";  // white space is no model
    EXPECT_NE(find_item(check_items(app), "Lab has no default model"), nullptr);
    app.stored.data.servers[1].model = "llama3";
    EXPECT_EQ(find_item(check_items(app), "Lab has no default model"), nullptr);
}

TEST_F(CheckItems, AnUnreadableChatAndAFailedSaveMakeTwoAlertsOneBad) {
    write_bad_chat("broken.json");
    App app = fixture.build(false);
    app.stored.save_failures.record(save_kind_chat, "no room");
    const AlertCount count = count_alerts(check_items(app));
    EXPECT_EQ(count.alerts, 2u);
    EXPECT_TRUE(count.any_bad);

    // Once both sources are cleared their items are gone; the unreachable server is a Warn, so it
    // gives one alert with no Bad among them.
    app.stored.save_failures.clear(save_kind_chat);
    app.stored.unreadable_chats.clear();
    app.servers["box"].health = ServerHealth::NotReachable;
    const AlertCount warned = count_alerts(check_items(app));
    EXPECT_EQ(warned.alerts, 1u);
    EXPECT_FALSE(warned.any_bad);
}

// A demo run replaces the file checks with one Info item and looks at no paths.
TEST_F(CheckItems, ADemoRunLooksAtNoFiles) {
    App app = fixture.build(false);
    app.run.demo = true;
    run_file_checks(app);
    EXPECT_EQ(app.pages.checks.file_checks, (std::vector<CheckItem>{{"Sample data",
                                                        "Nothing here is read from or written to your files.",
                                                        CheckKind::Info, std::nullopt}}));
}

// j/Down and k/Up move by one and stop at the ends ("k k k" stays at 0, "G j" stays at last);
// PgDn/G/End jump to the last item and PgUp/g/Home to the first. The assert on last keeps the case
// for row 2 apart from the case for the last row.
TEST_F(CheckItems, KeysMoveTheHighlightAndOpenTheTarget) {
    write_bad_chat("broken.json");
    App app = fixture.build(false);
    go_to_page(app, Page::Checks);
    const std::vector<CheckItem> items = check_items(app);
    const int last = static_cast<int>(items.size()) - 1;
    ASSERT_GE(last, 2);

    struct Case {
        std::string keys;
        int highlight;
    };
    const std::vector<Case> cases = {
        {"j", 1}, {"j Down", 2}, {"k k k", 0}, {"Up", 0}, {"PgDn", last}, {"PgUp", 0},
        {"G", last}, {"End", last}, {"G g", 0}, {"End Home", 0}, {"G j", last},
    };
    for (const Case& c : cases) {
        // Each case starts from the first item, so the cases do not depend on each other.
        app.pages.checks.highlight = 0;
        press(app, c.keys);
        EXPECT_EQ(app.pages.checks.highlight, c.highlight) << c.keys;
        EXPECT_EQ(app.pages.shown, Page::Checks) << c.keys;
    }

    // An item without a target keeps the page as it is and only gives a Notice.
    app.pages.checks.highlight = index_of(items, "Data file is private");
    press(app, "Enter");
    EXPECT_EQ(app.pages.shown, Page::Checks);
    EXPECT_EQ(status_text(app), "Nothing to open for this one.");
    EXPECT_EQ(app.status->kind, StatusKind::Notice);

    // "e" opens the highlighted item's target just as Enter does.
    app.pages.checks.highlight = index_of(items, "A saved chat cannot be read: broken.json");
    press(app, "e");
    EXPECT_EQ(app.pages.shown, Page::Sessions);

    // The page has to be shown again, because the press before it moved to Sessions.
    go_to_page(app, Page::Checks);
    app.pages.checks.highlight = index_of(items, "Lab has no default model");
    press(app, "Enter");
    EXPECT_EQ(app.pages.shown, Page::Models);
}

// The click target covers row 5 and holds Lab's list row. A click at column 3 on that row lands in
// it.
TEST_F(CheckItems, AClickHighlightsAndASecondClickOpens) {
    App app = fixture.build(false);
    go_to_page(app, Page::Checks);
    const int lab = index_of(check_items(app), "Lab has no default model");
    ASSERT_GE(lab, 0);
    // The highlight starts on another row, so the first click must move it there rather than open
    // anything.
    app.pages.checks.highlight = lab + 1;
    app.loop.click_targets = {ClickTarget{0, 5, 40, 1, ClickListRow{lab}}};
    KeyEvent click = KeyEvent::mouse(MouseAction::Click, 3, 5);
    handle_key(app, click);
    EXPECT_EQ(app.pages.checks.highlight, lab);
    EXPECT_EQ(app.pages.shown, Page::Checks);
    // The same click on the row that is already highlighted opens that item's target.
    handle_key(app, click);
    EXPECT_EQ(app.pages.shown, Page::Models);
}

// The file checks and the unreadable chats are kept from earlier, so a new bad chat and a looser
// mode stay unseen until R reads them again. R fills stored.unreadable_chats, which the Sessions
// page shares.
TEST_F(CheckItems, CheckingAgainReadsTheChatsAndFilesAfresh) {
    App app = fixture.build(false);
    go_to_page(app, Page::Checks);
    EXPECT_TRUE(app.stored.unreadable_chats.empty());

    write_bad_chat("later.json");
    ::chmod(fixture.data_file.c_str(), 0644);
    EXPECT_EQ(find_item(check_items(app), "A saved chat cannot be read: later.json"), nullptr);
    press(app, "R");
    EXPECT_EQ(status_text(app), "Checked again.");
    EXPECT_EQ(app.status->kind, StatusKind::Notice);
    ASSERT_EQ(app.stored.unreadable_chats.size(), 1u);  // the Sessions page knows too
    EXPECT_NE(find_item(check_items(app), "A saved chat cannot be read: later.json"), nullptr);
    EXPECT_NE(find_item(check_items(app), "Your data file can be read by other people"), nullptr);

    // Going to the page checks the files again; staying on it does not.
    ::chmod(fixture.data_file.c_str(), 0600);
    // Going to Checks while it is already shown does not check again, so the result from the
    // looser mode stays. Leaving the page and coming back checks again and finds the file private.
    go_to_page(app, Page::Checks);
    EXPECT_EQ(find_item(check_items(app), "Data file is private"), nullptr);
    go_to_page(app, Page::Summary);
    go_to_page(app, Page::Checks);
    EXPECT_NE(find_item(check_items(app), "Data file is private"), nullptr);
}

// The chats folder is loosened after start-up, so the start-up result still says private until
// delete_chat runs the file checks again.
TEST_F(CheckItems, DeletingAChatChecksTheFilesAgain) {
    App app = fixture.build(true);
    ASSERT_TRUE(app.stored.chats.save(testing::saved_chat("one", "2026-01-02T00:00:00")));
    ::chmod(sessions.c_str(), 0755);
    EXPECT_NE(find_item(check_items(app), "Chats folder is private"), nullptr);  // as at start-up
    delete_chat(app, "one");
    EXPECT_NE(find_item(check_items(app), "Your chats folder can be read by other people"), nullptr);
}

// The detail gives the path, the mode in octal (640 here) and the chmod command that makes it 600.
TEST_F(CheckItems, StartUpChecksTheFilesOnce) {
    ::chmod(fixture.data_file.c_str(), 0640);
    App app = fixture.build(false);
    const CheckItem* item = find_item(app.pages.checks.file_checks, "Your data file can be read by other people");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->detail, fixture.data_file + " has mode 640 and holds API keys. Run: chmod 600 " + fixture.data_file);
    EXPECT_EQ(item->kind, CheckKind::Warn);
    EXPECT_EQ(item->target, std::nullopt);
}

}  // namespace
}  // namespace kelvo
