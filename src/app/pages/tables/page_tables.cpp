/*
 * Maps each table page to its table, its stored table state and its texts. Rows are built fresh
 * from App on every call, while the state lives in App. Sessions and Models keep one state per
 * view, keyed by the view's server id, and Tools and Servers keep one each. Callers that change
 * state use page_table_state, which creates it on first use; drawing code takes a copy through
 * shown_table_state.
 */
#include "app/pages/tables/page_tables.h"

#include "app/navigation.h"
#include "table/visible_order.h"

namespace kelvo {

bool is_table_page(Page page) {
    return page == Page::Sessions || page == Page::Servers || page == Page::Models || page == Page::Tools;
}

Table page_table(const App& app, Page page) {
    switch (page) {
        case Page::Sessions: return sessions_table(app);
        case Page::Servers: return servers_table(app);
        case Page::Models: return models_table(app);
        case Page::Tools: return tool_servers_table(app);
        default: return {};
    }
}

namespace {

std::string models_view_key(const App& app) {
    const Server* server = models_view_server(app);
    // With no server for the Models view the key is empty, so that case has its own state entry.
    return server ? server->id : std::string();
}

}  // namespace

TableState& page_table_state(App& app, Page page) {
    // operator[] inserts a default state the first time a view is seen.
    if (page == Page::Sessions) return app.pages.sessions.tables[sessions_view_key(app)];
    if (page == Page::Models) return app.pages.models.tables[models_view_key(app)];
    if (page == Page::Tools) return app.pages.tools.table;
    return app.pages.servers.table;
}

std::optional<std::string> highlighted_model(const App& app) {
    return highlighted_key(models_table(app), shown_table_state(app, Page::Models));
}

void keep_model_highlight(App& app, const std::optional<std::string>& name) {
    if (!name) return;
    const Table table = models_table(app);
    TableState& state = page_table_state(app, Page::Models);
    const std::vector<std::size_t> order = visible_order(table, state);
    // The highlight is a position in the visible order, not a row index, so the name is looked up
    // through that order; if it is not visible the highlight is left as it was.
    for (std::size_t position = 0; position < order.size(); ++position) {
        if (table.rows[order[position]].key == *name) state.highlight = static_cast<int>(position);
    }
}

void show_saved_chat_row(App& app, const std::string& id) {
    go_to_page(app, Page::Sessions);
    // Two passes. The first searches the current view. If the row is not visible there, the view
    // is cleared, and so is the query of the state that the view now maps to, and the second pass
    // searches again. If the row is still not found, the highlight is unchanged.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const Table table = sessions_table(app);
        TableState& state = page_table_state(app, Page::Sessions);
        const std::vector<std::size_t> order = visible_order(table, state);
        for (std::size_t position = 0; position < order.size(); ++position) {
            if (table.rows[order[position]].key == id) {
                state.highlight = static_cast<int>(position);
                return;
            }
        }
        app.pages.sessions.view.clear();
        page_table_state(app, Page::Sessions).query_text.clear();
    }
}

TableState shown_table_state(const App& app, Page page) {
    const std::map<std::string, TableState>* tables = nullptr;
    std::string key;
    if (page == Page::Sessions) {
        tables = &app.pages.sessions.tables;
        key = sessions_view_key(app);
    } else if (page == Page::Models) {
        tables = &app.pages.models.tables;
        key = models_view_key(app);
    } else if (page == Page::Tools) {
        return app.pages.tools.table;
    } else {
        return app.pages.servers.table;
    }
    const auto found = tables->find(key);
    // With no stored state yet, a default one is returned without inserting it, since App is const
    // here.
    return found == tables->end() ? TableState{} : found->second;
}

TableNoun page_noun(Page page) {
    switch (page) {
        case Page::Sessions: return {"chat", "chats"};
        case Page::Servers: return {"server", "servers"};
        case Page::Tools: return {"tool server", "tool servers"};
        default: return {"model", "models"};
    }
}

std::string page_empty_text(Page page) {
    switch (page) {
        case Page::Sessions: return "There are no saved chats yet. Press a to start one.";
        case Page::Servers: return "There are no servers. Press a to add one.";
        case Page::Tools: return "There are no tool servers. Press a to add one.";
        default: return "No models listed. R asks the server again; a types a model's name.";
    }
}

PageViews page_view_bar(const App& app, Page page) {
    PageViews views;
    std::string current;
    if (page == Page::Sessions) {
        views.labels.push_back("All");
        views.keys.push_back("");
        current = sessions_view_key(app);
    } else if (page == Page::Models) {
        current = models_view_key(app);
    } else {
        return views;
    }
    for (const Server& server : app.stored.data.servers) {
        // current stays 0 when no server id matches; on Sessions position 0 is the All entry,
        // whose key is empty.
        if (server.id == current) views.current = static_cast<int>(views.labels.size());
        views.labels.push_back(server.name);
        views.keys.push_back(server.id);
    }
    return views;
}

Style app_style(const App& app, StyleRole role) { return style_for(effective_look(app), role); }

std::string minute_text(std::string_view timestamp) {
    // substr keeps at most 16 characters, or a shorter string whole, and each T among them then
    // becomes a space.
    std::string text(timestamp.substr(0, 16));
    for (char& c : text) {
        if (c == 'T') c = ' ';
    }
    return text;
}

}  // namespace kelvo
