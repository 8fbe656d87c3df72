// The Sessions page's rows: one per saved chat, newest first.
#include "app/navigation.h"
#include "app/pages/tables/page_tables.h"

namespace kelvo {
namespace {

// Indexes into cells, sort_keys and cell_styles, so the order must match sessions_columns().
enum SessionsColumn {
    kSessionsTabColumn,
    kSessionsTitleColumn,
    kSessionsServerColumn,
    kSessionsModelColumn,
    kSessionsMessagesColumn,
    kSessionsUpdatedColumn,
};

// Empty for a chat tied to no server; "(deleted)" when the stored server id no longer matches any
// server.
std::string server_cell(const App& app, const ChatSummary& chat) {
    if (!chat.server) return {};
    const Server* server = find_server(app.stored.data, *chat.server);
    return server ? server->name : "(deleted)";
}

}  // namespace

std::vector<TableColumn> sessions_columns() {
    return {
        {"#", "", 2, 2, 1, false, false, false},
        {"Title", "", 12, 40, 1, false, true, true},
        {"Server", "", 8, 16, 2, false, false, true},
        {"Model", "", 8, 24, 3, false, false, true},
        {"Msgs", "", 4, 5, 0, true, false, true},
        {"Updated", "Upd.", 16, 16, 0, false, false, true},
    };
}

Table sessions_table(const App& app) {
    Table table;
    table.columns = sessions_columns();
    // An empty view shows every chat; any other view is a server id.
    const std::string view = sessions_view_key(app);
    table.rows.reserve(app.stored.chat_list.size());
    for (const ChatSummary& chat : app.stored.chat_list) {
        // A chat with no server never equals a non-empty view, so it appears only under All.
        if (!view.empty() && chat.server != view) continue;
        TableRow row;
        row.key = chat.id;
        row.cells = {"", chat.title, server_cell(app, chat), chat.model.value_or(""), std::to_string(chat.messages),
                     minute_text(chat.updated)};
        row.sort_keys.resize(table.columns.size());
        // The message count sorts as a number, so 10 comes after 9 rather than before it as text
        // would.
        row.sort_keys[kSessionsMessagesColumn] = SortKey{static_cast<double>(chat.messages)};
        row.cell_styles.resize(table.columns.size());
        // Puts the chat's tab number, its index plus one, in the # cell; for example, the third
        // open chat shows 3. Unread tabs take the warning speaker style, a chat still replying
        // gets a styled title, and the search stops at the first matching tab.
        for (std::size_t i = 0; i < app.open.list.size(); ++i) {
            const OpenChat& open = app.open.list[i];
            if (open.chat.id != chat.id) continue;
            row.cells[kSessionsTabColumn] = std::to_string(i + 1);
            row.cell_styles[kSessionsTabColumn] = app_style(app, open.unread ? StyleRole::SpeakerWarn : StyleRole::Accent);
            if (open.replying()) row.cell_styles[kSessionsTitleColumn] = app_style(app, StyleRole::Speaker);
            break;
        }
        table.rows.push_back(std::move(row));
    }
    return table;
}

}  // namespace kelvo
