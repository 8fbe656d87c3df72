// The server form: adding, editing and cloning a server, and testing what is typed.
#include <algorithm>

#include "app/forms/app_forms.h"
#include "app/forms/form_overlay.h"
#include "app/forms/form_saving.h"
#include "app/navigation.h"
#include "app/pages/tables/page_tables.h"
#include "app/saving.h"
#include "app/servers/server_checks.h"
#include "table/visible_order.h"
#include "text/utf8.h"

namespace kelvo {
namespace {

constexpr int kServerFormWidth = 78;
// The address a new server starts with.
constexpr const char* kAddAddress = "http://127.0.0.1:11434";

// Maps the field named by check_server to the key of its form field, so the message lands on the
// right field; the return after the switch covers values outside the enum.
const char* field_key_of(ServerField field) {
    switch (field) {
        case ServerField::Name: return "name";
        case ServerField::Address: return "url";
        case ServerField::ApiKey: return "key";
        case ServerField::Model: return "model";
    }
    return "name";
}

const char* title_of(ServerFormMode mode) {
    switch (mode) {
        case ServerFormMode::Add: return "Add server";
        case ServerFormMode::Edit: return "Edit server";
        case ServerFormMode::Clone: return "Clone server";
    }
    return "Add server";
}

// The server as the fields say, on top of `base` (which keeps the id and unknown members).
Server server_from(const Form& form, Server base) {
    base.name = std::string(trim_white_space(form.text("name")));
    base.url = std::string(trim_white_space(form.text("url")));
    // Choice 0 is Ollama and any other is OpenAI; for "tls", choice 0 ("Yes") turns certificate
    // checks on.
    base.api = form.chosen("api") == 0 ? ApiKind::Ollama : ApiKind::OpenAI;
    base.api_key = std::string(trim_white_space(form.text("key")));
    base.model = std::string(trim_white_space(form.text("model")));
    base.verify_tls = form.chosen("tls") == 0;
    return base;
}

FormOutcome problem_of(const Server& server) {
    if (std::optional<ServerProblem> problem = check_server(server)) {
        return FormProblem{field_key_of(problem->field), problem->message};
    }
    return std::nullopt;
}

// The highlight is a position among the rows as shown after sorting and filtering, so the server's
// row is looked up in visible_order; if the row is not shown, the highlight stays as it was.
void highlight_server(App& app, const std::string& id) {
    const Table table = servers_table(app);
    const std::vector<std::size_t> order = visible_order(table, app.pages.servers.table);
    for (std::size_t position = 0; position < order.size(); ++position) {
        if (table.rows[order[position]].key == id) app.pages.servers.table.highlight = static_cast<int>(position);
    }
}

// A changed address, type, key or certificate rule makes what was learned of the server stale.
bool reaches_differently(const Server& a, const Server& b) {
    // A change of name or default model alone keeps what is known of the server.
    return a.url != b.url || a.api != b.api || a.api_key != b.api_key || a.verify_tls != b.verify_tls;
}

}  // namespace

void open_server_form(App& app, ServerFormMode mode, const Server* server) {
    Server start;
    start.url = kAddAddress;
    start.api = ApiKind::Ollama;
    // A given server replaces every default, its id included; only an edit keeps the name, so a
    // clone or an add starts unnamed.
    if (server != nullptr) start = *server;
    if (mode != ServerFormMode::Edit) start.name.clear();
    std::vector<std::string> known;
    if (mode == ServerFormMode::Edit) {
        // Only an edit offers the models already learned for that server as suggestions for the
        // default model.
        if (const auto state = app.servers.find(start.id); state != app.servers.end()) known = state->second.models;
    }
    Form form;
    form.title = title_of(mode);
    form.width = kServerFormWidth;
    form.fields.push_back(
        FormField::text("name", "Name", "Any name you like, shown in lists and in the chat header.", start.name));
    form.fields.push_back(FormField::text(
        "url", "Address", "Where it is, for example http://192.168.1.20:8080. https:// needs curl.", start.url));
    form.fields.push_back(FormField::choice(
        "api", "Type", "Ollama, or any server that speaks the OpenAI chat API (llama.cpp, LM Studio, vLLM, ...).",
        {"Ollama", "OpenAI-compatible"}, start.api == ApiKind::Ollama ? 0 : 1));
    FormField key = FormField::text(
        "key", "API key", "Only if the server wants one. Shown as dots; stored in the data file (private to you).",
        start.api_key);
    key.secret = true;
    form.fields.push_back(std::move(key));
    form.fields.push_back(FormField::suggest(
        "model", "Default model", "Used by chats on this server that have not chosen their own. Page 4 lists the models.",
        start.model, std::move(known)));
    form.fields.push_back(FormField::choice("tls", "Check certificate",
                                            "For https:// servers: refuse a certificate that cannot be verified.",
                                            {"Yes", "No"}, start.verify_tls ? 0 : 1));
    form.focus_on(0);
    // Only an edit carries the server's id; add and clone save on top of new_server().
    ServerFormData data{mode, mode == ServerFormMode::Edit ? start.id : std::string()};
    open_form(app, std::move(form), std::move(data));
}

FormOutcome save_server_form(App& app, const FormOverlay& overlay) {
    const auto& data = std::get<ServerFormData>(overlay.data);
    // If the edited server is no longer stored, edited is null and the save adds it as a new
    // server.
    const Server* edited = data.mode == ServerFormMode::Edit ? find_server(app.stored.data, data.server_id) : nullptr;
    Server server = server_from(overlay.form, edited ? *edited : new_server());
    // A refusal returns before any stored data changes.
    if (FormOutcome problem = problem_of(server)) return problem;

    // Id and name are copied because the server may be moved into the list below.
    const std::string id = server.id;
    const std::string name = server.name;
    // A new server always has its models asked for.
    bool ask_again = true;
    if (edited != nullptr) {
        ask_again = reaches_differently(*edited, server);
        // Every stored entry with this id is replaced.
        for (Server& stored : app.stored.data.servers) {
            if (stored.id == id) stored = server;
        }
        // What was learned of the server is dropped when it is reached differently, so no stale
        // model list stays.
        if (ask_again) app.servers.erase(id);
    } else {
        app.stored.data.servers.push_back(std::move(server));
    }
    // The data is repaired before it is written, and the row is highlighted after that.
    repair_data_file(app.stored.data);
    save_data_file(app);
    highlight_server(app, id);
    if (ask_again) ask_for_model_list(app, id, true);
    set_status(app, "Saved " + name + ".", StatusKind::Done);
    return std::nullopt;
}

FormOutcome test_server_form(App& app, const FormOverlay& overlay) {
    const auto& data = std::get<ServerFormData>(overlay.data);
    // An edited server keeps its id, so the check can fall back on the models it is known to have.
    const Server* edited = data.mode == ServerFormMode::Edit ? find_server(app.stored.data, data.server_id) : nullptr;
    Server server = server_from(overlay.form, edited ? *edited : new_server());
    // A test needs an address before anything else is checked.
    if (server.url.empty()) return FormProblem{"url", "Type the server's address first."};
    // The name is not needed for a test; the address stands in for it on the status line.
    const bool unnamed = server.name.empty();
    // An empty name gets a fixed one only for check_server, so the check judges the other fields.
    if (unnamed) server.name = "test";
    if (FormOutcome problem = problem_of(server)) return problem;
    if (unnamed) server.name = server.url;
    // The test saves nothing; the form stays open.
    start_server_check(app, server);
    return std::nullopt;
}

}  // namespace kelvo
