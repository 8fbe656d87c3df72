// The sort form and the search and filter prompts of the table pages.
#include <gtest/gtest.h>

#include "app/pages/tables/page_tables.h"
#include "app/pages/pages_fixture.h"
#include "table/visible_order.h"

namespace kelvo {
namespace {

using testing::PagesFixture;
using testing::press;
using testing::status_text;

std::vector<std::string> shown_keys(const App& app, Page page) {
    const Table table = page_table(app, page);
    std::vector<std::string> keys;
    for (std::size_t row : visible_order(table, shown_table_state(app, page))) keys.push_back(table.rows[row].key);
    return keys;
}

TEST(SortForm, StartsOnTheCurrentSortAndSortsWhenSaved) {
    PagesFixture fixture;
    App app = fixture.build();
    press(app, "2 O");
    const FormOverlay* overlay = app.overlay.as<FormOverlay>();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->form.title, "Sort");
    EXPECT_EQ(overlay->form.field("col")->choices,
              (std::vector<std::string>{"Title", "Server", "Model", "Msgs", "Updated"}));
    // The Msgs column, descending, chosen from the list by typing.
    press(app, "text:ms Enter Right C-s");
    EXPECT_EQ(status_text(app), "Sorted by Msgs v");
    EXPECT_EQ(shown_keys(app, Page::Sessions), (std::vector<std::string>{"c2", "c3", "c1"}));
    press(app, "O");
    EXPECT_EQ(app.overlay.as<FormOverlay>()->form.chosen("col"), 3);
    EXPECT_EQ(app.overlay.as<FormOverlay>()->form.chosen("dir"), 1);
}

TEST(SearchPrompt, KeepsItsTextAndShowsTheMatchingRows) {
    PagesFixture fixture;
    App app = fixture.build();
    press(app, "2 / text:pie Enter");
    EXPECT_FALSE(app.overlay.open());
    EXPECT_EQ(shown_keys(app, Page::Sessions), (std::vector<std::string>{"c1"}));
    press(app, "/");
    const FormOverlay* overlay = app.overlay.as<FormOverlay>();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->form.title, "Search sessions");
    EXPECT_EQ(overlay->form.text("q"), "pie");
    // Typing over the selected text replaces it; an empty search shows everything again.
    press(app, "BS Enter");
    EXPECT_EQ(shown_keys(app, Page::Sessions).size(), 3u);
}

TEST(FilterPrompt, FiltersTheCurrentColumnOrIsRefused) {
    PagesFixture fixture;
    App app = fixture.build();
    press(app, "3 f");
    EXPECT_FALSE(app.overlay.open());
    EXPECT_EQ(status_text(app), "That column cannot be filtered; h and l pick another.");
    press(app, "l l f");  // the API column
    const FormOverlay* overlay = app.overlay.as<FormOverlay>();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->form.title, "Filter API");
    EXPECT_EQ(overlay->form.fields[0].label, "API");
    press(app, "text:openai Enter");
    EXPECT_EQ(shown_keys(app, Page::Servers), (std::vector<std::string>{"lab"}));
}

TEST(TablePrompts, TypingASearchNeverReachesThePageKeys) {
    PagesFixture fixture;
    App app = fixture.build();
    // Every letter of this search is also a Sessions page key (a and n start chats, d deletes).
    press(app, "2 / text:and Esc");
    EXPECT_EQ(app.pages.shown, Page::Sessions);
    EXPECT_EQ(app.open.list.size(), 1u);
    EXPECT_FALSE(app.overlay.open());
}

}  // namespace
}  // namespace kelvo
