// The Models page's keys: details, using a model for the chat, making it the server's default
// and asking the server again.
#include <algorithm>

#include "app/forms/app_forms.h"
#include "app/navigation.h"
#include "app/page_keys.h"
#include "app/pages/tables/table_page_shape.h"
#include "app/pages/chat_choice.h"
#include "app/pages/details.h"
#include "app/pages/tables/table_page_keys.h"
#include "app/saving.h"
#include "text/utf8.h"

namespace kelvo {
namespace {

// listed is true only when the server's state is known and its model list holds exactly this name.
// server_default compares the name with the server's model after trimming white space.
// used_by_chat needs the chat's server to be this very Server object, compared by pointer, and the
// chat's model to equal the name.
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
    facts.used_by_chat = chat_server(app.stored.data, chat) == &server && chat_model(app.stored.data, chat) == name;
    return facts;
}

// Sets the model on each stored server whose id matches, then saves the data file at once and
// reports it on the status line.
void make_default(App& app, const std::string& server_id, const std::string& name) {
    for (Server& server : app.stored.data.servers) {
        if (server.id == server_id) server.model = name;
    }
    save_data_file(app);
    set_status(app, name + " is now the default model of this server.", StatusKind::Done);
}

}  // namespace

namespace {

using Row = const std::optional<std::string>&;

// Needs both a row and a server shown on the page; without either it only suggests pressing a to
// type a name.
void use_key(App& app, const KeyEvent&, Row row) {
    const Server* server = models_view_server(app);
    if (row && server) {
        const std::string name = *row;
        use_server_and_model(app, *server, name);
        set_status(app, "This chat now uses the model " + name + ".", StatusKind::Done);
    } else {
        set_status(app, "There is no model to use. Press a to type a model's name.", StatusKind::Notice);
    }
}

}  // namespace

// Each entry binds keys to a handler and gives the key text and help for the key list, plus a
// footer slot with a number, a label and a word. Entries with no bindings and no handler act on
// nothing here; they only add help or footer text. The entry for d and Delete gives no key text
// and no footer slot.
const std::vector<TableKeyRow>& models_page_keys() {
    using namespace bind;
    // Built on the first call; every call returns a reference to this one static vector.
    static const std::vector<TableKeyRow> rows = {
        {{named(KeyKind::Enter), ch('e'), ch('u')}, use_key, "Enter  e  u", "Use this model for the current chat.",
         {1, "Enter", "use"}},
        {{ch('D')},
         [](App& app, const KeyEvent&, Row row) {
             const Server* server = models_view_server(app);
             if (row && server) {
                 make_default(app, server->id, *row);
             } else {
                 set_status(app, "There is no model to make the default.", StatusKind::Notice);
             }
         },
         "D", "Make it the default model of the server.", {2, "D", "default"}},
        {{ch('a')},
         [](App& app, const KeyEvent&, Row) {
             // a does nothing, with no status message, when no server is shown.
             if (const Server* server = models_view_server(app)) open_model_name_form(app, *server);
         },
         "a", "Type a model name the server did not list.", {3, "a", "type name"}},
        {{ch('R')},
         [](App& app, const KeyEvent&, Row) {
             // R also needs only a server, not a highlighted row.
             if (const Server* server = models_view_server(app)) ask_for_model_list(app, server->id, true);
         },
         "R", "Ask the server for its models again.", {4, "R", "refresh"}},
        {{ch(' ')},
         [](App& app, const KeyEvent&, Row row) {
             const Server* server = models_view_server(app);
             if (row && server) {
                 // Space replaces whatever overlay layer was open with the model's details.
                 app.overlay.layer = model_details_view(model_facts(app, *server, *row));
             } else {
                 set_status(app, "There is no model to view.", StatusKind::Notice);
             }
         },
         "Space", "What is known about the model.", {5, "Space", "view"}},
        {{}, nullptr, "v V", "Show the models of the next or previous server.", {6, "v", "servers", ch('v')}},
        {{ch('d'), named(KeyKind::Delete)},
         [](App& app, const KeyEvent&, Row) {
             // A row exists only to answer d and Delete with an explanation; nothing is changed.
             set_status(app, "A model belongs to its server and cannot be deleted here. D makes it the default.",
                        StatusKind::Notice);
         }},
        {{}, nullptr, "", "", {7, "/", "find", ch('/')}},
        {{}, nullptr, "", "", {8, "o", "sort", ch('o')}},
    };
    return rows;
}

// Uses the shared table page shape with this page's key list, built once on the first call and
// kept from then on.
const PageShape& models_page() {
    static const PageShape shape = table_page_shape(
        key_list_of<models_page_keys>, "The Models page",
        "The models of one server; the views are the servers, and it starts on the one the current chat uses. The * "
        "marks the model the chat is using now.");
    return shape;
}

}  // namespace kelvo
