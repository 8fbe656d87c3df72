/*
 * Draws the shown table page in two steps each frame. prepare_table_page_content lets the table
 * settle its stored state for the content area. draw_table_page_content then draws from a copy of
 * that state and turns each returned click region into a click target. table_page_line shows the
 * query line when a search or filter is in force, else a page-specific count line.
 */
#include "app/pages/tables/table_page_draw.h"

#include "app/navigation.h"
#include "app/pages/tables/page_tables.h"
#include "table/query_line.h"
#include "table/visible_order.h"
#include "ui/glyphs.h"

namespace kelvo {
namespace {

TableStyles table_styles(const App& app) {
    TableStyles styles;
    styles.normal = app_style(app, StyleRole::Normal);
    styles.dim = app_style(app, StyleRole::Dim);
    styles.heading = app_style(app, StyleRole::Heading);
    styles.key = app_style(app, StyleRole::Key);
    styles.accent = app_style(app, StyleRole::Accent);
    styles.selected = app_style(app, StyleRole::Selected);
    styles.selected_cell = app_style(app, StyleRole::SelectedCell);
    styles.current = app_style(app, StyleRole::Current);
    return styles;
}

ClickAction click_action(const TableClick& click, const PageViews& views) {
    switch (click.kind) {
        // A view click carries the view's position, which maps to its key through the same view
        // bar used for drawing; at() throws if the position is out of range.
        case TableClickKind::View: return ClickGoToView{views.keys.at(static_cast<std::size_t>(click.index))};
        // The next-view region replays the v key, so it goes through the same handling as a
        // pressed v.
        case TableClickKind::NextView: return ClickReplayKey{KeyEvent::character(U'v')};
        case TableClickKind::Heading: return ClickSortColumn{click.index};
        case TableClickKind::Row: return ClickTableRow{click.index};
    }
    return ClickNothing{};
}

std::size_t online_servers(const App& app) {
    std::size_t online = 0;
    for (const Server& server : app.stored.data.servers) {
        const auto state = app.servers.find(server.id);
        if (state == app.servers.end()) continue;
        const ServerHealth health = state->second.health;
        // A server counts as online when reachable even if it gave no model list; servers with no
        // health entry yet are not counted.
        if (health == ServerHealth::Online || health == ServerHealth::NoModelList) ++online;
    }
    return online;
}

std::string own_line(const App& app, Page page, std::size_t rows) {
    const TableNoun noun = page_noun(page);
    if (page == Page::Sessions) {
        return count_text(rows, noun) + " saved  -  " + std::to_string(app.open.list.size()) +
               " open  -  Enter opens one in a tab";
    }
    if (page == Page::Servers) {
        return std::to_string(online_servers(app)) + " of " + count_text(app.stored.data.servers.size(), noun) +
               " online  -  * marks the server new chats start on";
    }
    if (page == Page::Tools) return tool_servers_line(app, rows);
    // Every other page reaches here as Models; a missing server leaves the name empty.
    const Server* server = models_view_server(app);
    return "Server: " + (server ? server->name : std::string()) + "  -  " + count_text(rows, noun) +
           "  -  * marks the model of the chat you are in";
}

TablePageText page_text(const PageViews& views, Page page) {
    TablePageText text;
    text.views = views.labels;
    text.current_view = views.current;
    text.noun = page_noun(page);
    text.empty_text = page_empty_text(page);
    return text;
}

}  // namespace

void prepare_table_page_content(App& app, const TableArea& content) {
    if (!is_table_page(app.pages.shown)) return;
    const Page page = app.pages.shown;
    TableState& state = page_table_state(app, page);
    const Table table = page_table(app, page);
    // Settling needs the mutable state, so it runs before drawing, which only gets a copy.
    settle_table_page(table, state, page_text(page_view_bar(app, page), page), content);
}

void draw_table_page_content(const App& app, Screen& screen, const TableArea& content,
                             std::vector<ClickTarget>& targets) {
    if (!is_table_page(app.pages.shown)) return;
    const Page page = app.pages.shown;
    const Table table = page_table(app, page);
    const PageViews views = page_view_bar(app, page);
    const std::vector<TableClick> clicks =
        draw_table_page(screen, table, shown_table_state(app, page), page_text(views, page), content,
                        table_styles(app), GlyphSet::choose(app.run.caps.unicode));
    for (const TableClick& click : clicks) {
        // Each target is one row high, at the region's position and width.
        targets.push_back(ClickTarget{click.x, click.y, click.width, 1, click_action(click, views)});
    }
}

TablePageLine table_page_line(const App& app) {
    if (!is_table_page(app.pages.shown)) return {};
    const Table table = page_table(app, app.pages.shown);
    const TableState state = shown_table_state(app, app.pages.shown);
    const std::size_t shown = visible_order(table, state).size();
    // shown counts the rows left after the search or filter, while rows.size() counts all of them.
    if (std::optional<std::string> query =
            query_line(table.columns, state, shown, table.rows.size(), page_noun(app.pages.shown))) {
        return {std::move(*query), StyleRole::Info};
    }
    return {own_line(app, app.pages.shown, table.rows.size()), StyleRole::Dim};
}

}  // namespace kelvo
