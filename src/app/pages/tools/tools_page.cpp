// The Tools page: the table of tool servers, and under it the tools the highlighted one offers.
#include <algorithm>

#include "app/pages/page_list.h"
#include "app/pages/tables/page_tables.h"
#include "app/pages/tables/table_page_draw.h"
#include "app/pages/tables/table_page_keys.h"
#include "app/tools/tool_runs.h"
#include "table/visible_order.h"
#include "text/width.h"
#include "ui/glyphs.h"

namespace kelvo {
namespace {

// Rows under the table for the tools: a heading and up to ten tools, at most half the area.
int tools_panel_rows(const App& app, const FrameLayout& layout) {
    // A content area 30 rows high gives min(12, 15) = 12 panel rows, and 20 rows give 10. Below 12
    // rows, or with no tool servers, there is no panel.
    const int height = layout.content_bottom - layout.content_y;
    if (app.stored.data.tool_servers.empty() || height < 12) return 0;
    return std::min(12, height / 2);
}

TableArea tools_table_area(const App& app, const FrameLayout& layout) {
    // The table ends where the panel begins, so the two never overlap.
    return TableArea{layout.content_x, layout.content_y, layout.content_width,
                     layout.content_bottom - tools_panel_rows(app, layout)};
}

const ToolServer* highlighted_tool_server_of(const App& app) {
    // Reads the Tools page's single stored table state directly, so a const App needs no copy or
    // lookup.
    const std::optional<std::string> key = highlighted_key(tool_servers_table(app), app.pages.tools.table);
    if (!key) return nullptr;
    for (const ToolServer& server : app.stored.data.tool_servers) {
        if (server.id == *key) return &server;
    }
    return nullptr;
}

void draw_tools_panel(const App& app, Screen& screen, const FrameLayout& layout) {
    const int rows = tools_panel_rows(app, layout);
    if (rows == 0) return;
    const ToolServer* server = highlighted_tool_server_of(app);
    if (server == nullptr) return;
    // The panel takes the last rows of the content; the heading sits one row below its top,
    // leaving a blank separator row.
    const int top = layout.content_bottom - rows;
    const int left = layout.content_x + 1;
    const int right = layout.content_x + layout.content_width - 1;
    const auto found = app.tools.runs.find(server->id);
    const ToolServerRun* run = found == app.tools.runs.end() ? nullptr : &found->second;
    std::string heading = "Tools of " + server->name;
    // The heading gains a state only when the server is not ready: the run's state label when the
    // server is switched on, else off.
    if (run == nullptr || run->phase != ToolServerPhase::Ready) {
        heading += ": " + (server->enabled ? tool_server_state_label(run) : std::string("off"));
    }
    put_text_until(screen, left, top + 1, right, heading, app_style(app, StyleRole::Heading));
    if (run == nullptr || run->phase != ToolServerPhase::Ready) {
        // A failed run gets the hint about the error output; any other state that is not ready,
        // including no run yet, gets the plain start hint.
        const char* hint = run != nullptr && run->phase == ToolServerPhase::Failed
                               ? "R starts it again; l shows what it wrote to its error output."
                               : "R starts it now and lists its tools.";
        put_text_until(screen, left, top + 2, right, hint, app_style(app, StyleRole::Dim));
        return;
    }
    std::size_t name_width = 0;
    for (const ToolInfo& tool : run->tools) name_width = std::max(name_width, text_width(tool.name));
    // Names are padded to the longest one, capped at 28 columns, so the descriptions line up.
    name_width = std::min<std::size_t>(name_width, 28);
    // The heading and the blank row take two of the panel's rows; the rest list tools.
    const int shown = rows - 2;
    for (int k = 0; k < shown && k < static_cast<int>(run->tools.size()); ++k) {
        const ToolInfo& tool = run->tools[static_cast<std::size_t>(k)];
        // When the tools overflow, the last visible row says how many are left instead: 12 panel
        // rows and 15 tools show 9 tools, then "and 6 more".
        const bool last = k == shown - 1 && static_cast<int>(run->tools.size()) > shown;
        const int y = top + 2 + k;
        if (last) {
            const std::size_t more = run->tools.size() - static_cast<std::size_t>(k);
            put_text_until(screen, left, y, right, "and " + std::to_string(more) + " more",
                           app_style(app, StyleRole::Dim));
            break;
        }
        const int after = put_text_until(screen, left, y, right, fit_width(tool.name, name_width, U'.'),
                                         app_style(app, StyleRole::Accent));
        // An empty description falls back to the title, and newlines become spaces so it stays on
        // one line.
        std::string description = tool.description.empty() ? tool.title : tool.description;
        std::replace(description.begin(), description.end(), '\n', ' ');
        // The description starts two columns after the padded name, or after the name as drawn if
        // that ran wider.
        const int column = std::max(after, left + static_cast<int>(name_width)) + 2;
        put_text_until(screen, column, y, right, description, app_style(app, StyleRole::Normal));
    }
}

}  // namespace

const PageShape& tools_page() {
    // A function-local static, built once; unlike table_page_shape, it gives the table a smaller
    // area and draws the tools panel after it.
    static const PageShape shape{
        table_page_key,
        table_page_wheel,
        [](App& app, const FrameLayout& layout) { prepare_table_page_content(app, tools_table_area(app, layout)); },
        [](const App& app, Screen& screen, const FrameLayout& layout, std::vector<ClickTarget>& targets) {
            draw_table_page_content(app, screen, tools_table_area(app, layout), targets);
            draw_tools_panel(app, screen, layout);
            return std::optional<CursorPos>();
        },
        [](const App& app) {
            TablePageLine line = table_page_line(app);
            return std::optional<PageLine>(PageLine{std::move(line.text), line.role});
        },
        key_list_of<tools_page_keys>,
        "The Tools page",
        "Tool servers give models tools to call: reading your notes, searching, anything an MCP server offers. A "
        "server is a program Kelvo starts (its command, as you would type it in a shell) or an address it posts to. "
        "Before a tool runs Kelvo asks you, unless the server's allowed tools name it. /tools off sends a chat "
        "without tools.",
    };
    return shape;
}

}  // namespace kelvo
