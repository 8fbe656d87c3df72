// The Models page's keys: details, using a model for the chat, making it the server's default
// and asking the server again.
#include <algorithm>

#include "app/forms/app_forms.h"
#include "app/navigation.h"
#include "app/pages/chat_choice.h"
#include "app/pages/details.h"
#include "app/pages/table_page_keys.h"
#include "app/saving.h"
#include "text/utf8.h"

namespace kelvo {
namespace {

// Works like the Models page's other model_facts, but looks up the chat's server and model with
// chat_server(app, chat) and chat_model(app, chat).
ModelFacts model_facts(const App& app, const Server& server, const std::string& name) {
    ModelFacts facts;
    facts.name = name;
    facts.server_name = server.name;
    if (const auto state = app.servers.find(server.id); state != app.servers.end()) {
        const std::vector<std::string>& listed = state->second.models;
        facts.listed = std::find(listed.begin(), listed.end(), name) != listed.end();
    }
    facts.server_default = trim_white_space(server.model) == name;
    const Chat& chat = app.current().chat;
    facts.used_by_chat = chat_server(app, chat) == &server && chat_model(app, chat) == name;
    return facts;
}

// Changes app.data.servers in place for every matching id, saves the data file and then reports
// the change on the status line.
void make_default(App& app, const std::string& server_id, const std::string& name) {
    for (Server& server : app.data.servers) {
        if (server.id == server_id) server.model = name;
    }
    save_data_file(app);
    set_status(app, name + " is now the default model of this server.", StatusKind::Done);
}

}  // namespace

// Handles a key on the Models page by hand instead of through a key table. The use and delete keys
// are tested first, in both their named and character forms; every other key must be a character,
// and the switch picks the action. Keys with no case are ignored.
void models_page_key(App& app, const KeyEvent& key, const std::optional<std::string>& row) {
    const Server* server = models_view_server(app);
    const bool with_row = row && server;
    // Enter, u and e all use the highlighted model; d and Delete only explain why models cannot be
    // deleted here.
    const bool use_key = key.kind == KeyKind::Enter || (key.kind == KeyKind::Char && (key.ch == U'u' || key.ch == U'e'));
    const bool delete_key = key.kind == KeyKind::Delete || (key.kind == KeyKind::Char && key.ch == U'd');
    if (use_key) {
        if (with_row) {
            const std::string name = *row;
            use_server_and_model(app, *server, name);
            set_status(app, "This chat now uses the model " + name + ".", StatusKind::Done);
        } else {
            set_status(app, "There is no model to use. Press a to type a model's name.", StatusKind::Notice);
        }
        return;
    }
    if (delete_key) {
        set_status(app, "A model belongs to its server and cannot be deleted here. D makes it the default.",
                   StatusKind::Notice);
        return;
    }
    // Any other key that is not a character ends here without a message.
    if (key.kind != KeyKind::Char) return;
    switch (key.ch) {
        case U' ':
            if (with_row) {
                app.overlay.layer = model_details_view(model_facts(app, *server, *row));
            } else {
                set_status(app, "There is no model to view.", StatusKind::Notice);
            }
            return;
        case U'D':
            if (with_row) {
                make_default(app, server->id, *row);
            } else {
                set_status(app, "There is no model to make the default.", StatusKind::Notice);
            }
            return;
        case U'R':
            // R and a need only a server, not a highlighted row, and do nothing without one.
            if (server) ask_for_model_list(app, server->id, true);
            return;
        case U'a':
            if (server) open_model_name_form(app, *server);
            return;
        default: return;
    }
}

}  // namespace kelvo
