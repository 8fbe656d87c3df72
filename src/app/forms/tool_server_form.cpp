// The tool server form: adding and editing a tool server. The command, the environment, the
// headers and the allowed tools are each typed as one line of words, split as a shell splits them.
#include "app/forms/app_forms.h"
#include "app/forms/form_overlay.h"
#include "app/forms/form_saving.h"
#include "app/pages/tables/page_tables.h"
#include "app/saving.h"
#include "app/tools/tool_servers.h"
#include "store/tool_servers_file.h"
#include "table/visible_order.h"
#include "text/shell_words.h"
#include "text/utf8.h"

namespace kelvo {
namespace {

constexpr int kToolServerFormWidth = 78;

// Builds one word per pair by joining name, separator and value, for example {"TOKEN","abc"} with
// "=" gives "TOKEN=abc". The form then shows these words through join_shell_words, and
// read_named_words splits them back on save.
std::vector<std::string> named_words(const NamedValues& values, std::string_view between) {
    std::vector<std::string> words;
    for (const auto& [name, value] : values) words.push_back(name + std::string(between) + value);
    return words;
}

// NAME=value words (between "="), or "Name: value" words (between ":").
Result<NamedValues> read_named_words(std::string_view line, char between, const char* what) {
    // A quoting problem in the line, such as an unclosed quote, fails the whole field before any
    // word is read.
    ShellWords split = split_shell_words(line);
    if (split.problem) return fail(*split.problem);
    NamedValues values;
    for (const std::string& word : split.words) {
        const std::size_t at = word.find(between);
        // A word with no separator ("PATH") or one that starts with it ("=x") has no name and
        // fails the whole line. The error names the word, so the user sees which one.
        if (at == std::string::npos || at == 0) return fail(std::string(what) + " \"" + word + "\" has no name.");
        // Splits at the first separator only, so "A=b=c" gives the name "A" and the value "b=c".
        std::string_view value = std::string_view(word).substr(at + 1);
        // Only header values lose the blanks around them, so "Authorization: Bearer x" gives
        // "Bearer x". An environment value keeps them: "A= b" gives " b". Names are trimmed in
        // both cases.
        if (between == ':') value = trim_white_space(value);
        values.emplace_back(std::string(trim_white_space(word.substr(0, at))), std::string(value));
    }
    return values;
}

// Finds the row with this key in the order the tools table shows its rows, then highlights that
// position rather than the row index. If no shown row has the key, the highlight stays where it
// was.
void highlight_tool_server(App& app, const std::string& id) {
    const Table table = tool_servers_table(app);
    const std::vector<std::size_t> order = visible_order(table, app.pages.tools.table);
    for (std::size_t position = 0; position < order.size(); ++position) {
        if (table.rows[order[position]].key == id) app.pages.tools.table.highlight = static_cast<int>(position);
    }
}

const ToolServer* tool_server_by_id(const App& app, const std::string& id) {
    return find_tool_server(app.stored.data.tool_servers, id);
}

}  // namespace

// A null server opens an empty Add form; otherwise every field starts from a copy of that server,
// with the lists turned back into one line of shell words.
void open_tool_server_form(App& app, const ToolServer* server) {
    ToolServer start;
    if (server != nullptr) start = *server;
    Form form;
    form.title = server != nullptr ? "Edit tool server" : "Add tool server";
    form.width = kToolServerFormWidth;
    form.fields.push_back(FormField::text("name", "Name", "Any name you like; shown in lists and in each call.", start.name));
    form.fields.push_back(FormField::text(
        "command", "Command",
        "A program Kelvo starts, typed as in a shell: npx -y @modelcontextprotocol/server-filesystem ~/notes. "
        "Leave it empty for a server at an address.",
        join_shell_words(start.command)));
    form.fields.push_back(FormField::text("url", "Address",
                                          "A server over HTTP instead, for example https://lab.example/mcp.",
                                          start.url));
    form.fields.push_back(FormField::text("env", "Environment",
                                          "Variables added for the command: NAME=value words, quoted as in a shell.",
                                          join_shell_words(named_words(start.env, "="))));
    FormField headers = FormField::text(
        "headers", "Headers",
        "Sent to an address with every request: 'Authorization: Bearer …' words. Stored in the data file.",
        join_shell_words(named_words(start.headers, ": ")));
    // The headers field is marked secret because its words can carry credentials such as bearer
    // tokens.
    headers.secret = true;
    form.fields.push_back(std::move(headers));
    form.fields.push_back(FormField::text("allow", "Allowed tools",
                                          "Tools that run without asking, by name, separated by spaces.",
                                          join_shell_words(start.allow)));
    form.focus_on(0);
    // Only the adding flag and the id travel with the form. The save step looks the server up
    // again by that id instead of keeping this pointer.
    open_form(app, std::move(form), ToolServerFormData{server == nullptr, server ? server->id : std::string()});
}

FormOutcome save_tool_server_form(App& app, const FormOverlay& overlay) {
    const auto& data = std::get<ToolServerFormData>(overlay.data);
    const Form& form = overlay.form;
    // When editing, the server is found again by id at save time. If it is gone by then, edited is
    // null and the save below adds it as a new server with a new id.
    const ToolServer* edited = data.adding ? nullptr : tool_server_by_id(app, data.server_id);
    // Starting from the stored copy keeps the id and any fields this form does not show.
    ToolServer server = edited ? *edited : ToolServer{};
    server.name = std::string(trim_white_space(form.text("name")));
    ShellWords command = split_shell_words(form.text("command"));
    // Each field is checked in form order, and the first field that fails is reported and nothing
    // is stored.
    if (command.problem) return FormProblem{"command", *command.problem};
    server.command = std::move(command.words);
    server.url = std::string(trim_white_space(form.text("url")));
    auto env = read_named_words(form.text("env"), '=', "The variable");
    if (!env) return FormProblem{"env", env.error()};
    server.env = std::move(env.value());
    auto headers = read_named_words(form.text("headers"), ':', "The header");
    if (!headers) return FormProblem{"headers", headers.error()};
    server.headers = std::move(headers.value());
    ShellWords allow = split_shell_words(form.text("allow"));
    if (allow.problem) return FormProblem{"allow", *allow.problem};
    server.allow = std::move(allow.words);
    // check_tool_server's verdict is mapped to a field so the form can point at it. Any field
    // other than Name or Address is reported on "command".
    if (std::optional<ToolServerProblem> problem = check_tool_server(server)) {
        const char* field = problem->field == ToolServerField::Name      ? "name"
                            : problem->field == ToolServerField::Address ? "url"
                                                                         : "command";
        return FormProblem{field, problem->message};
    }
    bool start_again = false;
    if (edited != nullptr) {
        // Only a change to command, environment, address or headers counts as running differently.
        // Renaming the server or changing the allowed tools does not stop it.
        start_again = edited->command != server.command || edited->env != server.env || edited->url != server.url ||
                      edited->headers != server.headers;
        for (ToolServer& stored : app.stored.data.tool_servers) {
            // Replaces the stored entry with the same id in place, so its position in the list is
            // kept.
            if (stored.id == server.id) stored = server;
        }
    } else {
        // The id is derived from the name and checked against the existing servers, and it is set
        // only when adding.
        server.id = new_tool_server_id(server.name, app.stored.data.tool_servers);
        app.stored.data.tool_servers.push_back(server);
    }
    // The data file is written before the server is stopped and the row is highlighted, so the
    // stored list already holds the new values.
    save_data_file(app);
    // A server that now runs differently starts again when it is next needed.
    if (start_again) stop_tool_server(app, server.id);
    highlight_tool_server(app, server.id);
    // The view cache of every open chat is dropped, since what a chat shows may depend on this
    // server.
    for (OpenChat& open : app.open.list) open.view_cache.invalidate();
    set_status(app, "Saved " + server.name + ".", StatusKind::Done);
    // No problem means the save succeeded.
    return std::nullopt;
}

}  // namespace kelvo
