/*
 * Checks the builders that prefill the sort form, the search prompt and the filter prompt from a
 * TableState, and the apply functions that write the user's choice back. It also checks the status
 * texts for an active query. The builders only read the state. apply_search and apply_filter set
 * the query and return the highlight to the first row, and apply_sort_form sets the sort and the
 * current column.
 */
#include "table/table_prompts.h"

#include <gtest/gtest.h>

#include "table/query_line.h"
#include "table/table_fixtures.h"

namespace kelvo {
namespace {

TEST(SortForm, StartsOnTheCurrentSortOrTheFirstSortableColumn) {
    const std::vector<TableColumn> columns = testing::sessions_columns();
    TableState state;
    // The form lists only sortable headings, so # is left out and each choice is an index into
    // that shorter list.
    SortFormStart start = sort_form_start(columns, state);
    EXPECT_EQ(start.headings, (std::vector<std::string>{"Title", "Server", "Model", "Msgs", "Updated"}));
    EXPECT_EQ(start.column_choice, 0);
    EXPECT_EQ(start.direction_choice, 0);

    state.sort_column = 4;
    state.sort_direction = SortDirection::Descending;
    start = sort_form_start(columns, state);
    // Msgs is index 4 among the columns but index 3 in the form's list; Descending is direction
    // choice 1.
    EXPECT_EQ(start.column_choice, 3);
    EXPECT_EQ(start.direction_choice, 1);

    state.sort_direction = SortDirection::None;  // a remembered column that is not in force
    start = sort_form_start(columns, state);
    EXPECT_EQ(start.column_choice, 0);
    EXPECT_EQ(start.direction_choice, 0);
}

TEST(SortForm, SavingSortsMakesCurrentAndNamesTheArrow) {
    const std::vector<TableColumn> columns = testing::sessions_columns();
    TableState state;
    // The heading is looked up by name, and the returned notice ends with the direction glyph from
    // the given GlyphSet.
    EXPECT_EQ(apply_sort_form(state, columns, "Msgs", SortDirection::Descending, GlyphSet::unicode()),
              "Sorted by Msgs \xE2\x96\xBC");
    EXPECT_EQ(state.sort_column, 4);
    EXPECT_EQ(state.current_column, 4);
    EXPECT_EQ(state.sort_direction, SortDirection::Descending);
    EXPECT_EQ(apply_sort_form(state, columns, "Title", SortDirection::Ascending, GlyphSet::unicode()),
              "Sorted by Title \xE2\x96\xB2");
    EXPECT_EQ(apply_sort_form(state, columns, "Title", SortDirection::Ascending, GlyphSet::ascii()),
              "Sorted by Title ^");
    EXPECT_EQ(apply_sort_form(state, columns, "Server", SortDirection::Descending, GlyphSet::ascii()),
              "Sorted by Server v");
    // An unknown heading returns no notice and leaves the sort from the previous call, Server at
    // index 2.
    EXPECT_EQ(apply_sort_form(state, columns, "Nope", SortDirection::Ascending, GlyphSet::ascii()), std::nullopt);
    EXPECT_EQ(state.sort_column, 2);
}

TEST(SearchPrompt, StartsWithTheSearchTextOnly) {
    TableState state;
    state.query_text = "apple pie";
    // The noun only fills the title; the prefill comes from query_text.
    QueryPrompt prompt = search_prompt(state, "sessions");
    EXPECT_EQ(prompt.title, "Search sessions");
    EXPECT_EQ(prompt.label, "Find");
    EXPECT_EQ(prompt.help, "Words to look for in any column. Several words must all match. Empty shows everything.");
    EXPECT_EQ(prompt.text, "apple pie");

    state.query_mode = QueryMode::Filter;
    // In filter mode the search prompt starts empty, because the text belongs to the filter.
    EXPECT_EQ(search_prompt(state, "models").text, "");

    state.highlight = 3;
    // The text is stored as typed, blanks included, and the highlight returns to 0.
    apply_search(state, " Two  words ");
    EXPECT_EQ(state.query_mode, QueryMode::Search);
    EXPECT_EQ(state.query_text, " Two  words ");
    EXPECT_EQ(state.highlight, 0);
}

TEST(FilterPrompt, TitledWithTheColumnAndRefusedWithoutHeading) {
    const std::vector<TableColumn> servers = testing::servers_columns();
    TableState state;
    // Current column 0 of the servers table has an empty heading, so an error comes back instead
    // of a prompt.
    Result<QueryPrompt> refused = filter_prompt(servers, state);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), "That column cannot be filtered; h and l pick another.");

    const std::vector<TableColumn> sessions = testing::sessions_columns();
    Result<QueryPrompt> hash = filter_prompt(sessions, state);
    ASSERT_TRUE(hash.ok());
    EXPECT_EQ(hash->title, "Filter #");
    EXPECT_EQ(hash->label, "#");
    EXPECT_EQ(hash->help,
              "Words to look for in this column only. Several words must all match. Empty shows everything.");

    // It starts with the text of a filter on this same column only.
    state.current_column = 1;
    state.highlight = 2;
    // The filter column is taken from the current column, here 1.
    apply_filter(state, "jam");
    EXPECT_EQ(state.query_mode, QueryMode::Filter);
    EXPECT_EQ(state.filter_column, 1);
    EXPECT_EQ(state.highlight, 0);
    EXPECT_EQ(filter_prompt(sessions, state)->text, "jam");
    state.current_column = 2;
    EXPECT_EQ(filter_prompt(sessions, state)->text, "");
    state.query_mode = QueryMode::Search;
    state.current_column = 1;
    EXPECT_EQ(filter_prompt(sessions, state)->text, "");

    state.query_mode = QueryMode::Filter;
    state.highlight = 4;
    // An empty filter ends filtering: the mode goes back to Search with no text.
    apply_filter(state, "");
    EXPECT_EQ(state.query_mode, QueryMode::Search);
    EXPECT_EQ(state.query_text, "");
    EXPECT_EQ(state.highlight, 0);
}

TEST(QueryLine, DescribesTheQueryWithCounts) {
    const std::vector<TableColumn> columns = testing::sessions_columns();
    const TableNoun chats{"chat", "chats"};
    TableState state;
    // The arguments after the state are the shown count, the total count and the noun; with no
    // query text there is no line.
    EXPECT_EQ(query_line(columns, state, 5, 5, chats), std::nullopt);

    state.query_text = "apple";
    EXPECT_EQ(query_line(columns, state, 2, 12345, chats),
              "Search \"apple\" in every column   2 of 12,345 chats   Esc clears");
    // Counts get comma groups, and the noun turns singular only when the total is 1.
    EXPECT_EQ(query_line(columns, state, 0, 1, chats), "Search \"apple\" in every column   0 of 1 chat   Esc clears");

    state.query_mode = QueryMode::Filter;
    // In filter mode the line names the filter column's heading instead of every column, so 3
    // gives Model.
    state.filter_column = 3;
    EXPECT_EQ(query_line(columns, state, 1234, 1000000, TableNoun{"model", "models"}),
              "Filter \"apple\" in Model   1,234 of 1,000,000 models   Esc clears");
}

// Zero takes the plural, and digits are grouped with commas from 1,000 up, so 999 stays plain.
TEST(CountText, SingularOnlyForOne) {
    const TableNoun servers{"server", "servers"};
    EXPECT_EQ(count_text(0, servers), "0 servers");
    EXPECT_EQ(count_text(1, servers), "1 server");
    EXPECT_EQ(count_text(999, servers), "999 servers");
    EXPECT_EQ(count_text(12345, servers), "12,345 servers");
}

}  // namespace
}  // namespace kelvo
