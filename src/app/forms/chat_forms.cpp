// The forms about chats: the chat details, a new chat with its server and model, a copy of a
// saved chat, and a model name typed by hand.
#include <algorithm>

#include "app/forms/app_forms.h"
#include "app/forms/form_overlay.h"
#include "app/forms/form_saving.h"
#include "app/navigation.h"
#include "app/pages/chat_choice.h"
#include "app/pages/tables/page_tables.h"
#include "app/saving.h"
#include "store/identifiers.h"
#include "table/visible_order.h"
#include "text/utf8.h"

namespace kelvo {
namespace {

// A longer title is cut to this many characters; a longer model name is refused with a form
// problem.
constexpr std::size_t kTitleLimit = 120;
constexpr std::size_t kModelLimit = 200;

// A copy of the model names listed for the server, or an empty list when the server has no state
// in app.servers.
std::vector<std::string> known_models(const App& app, const std::string& server_id) {
    const auto state = app.servers.find(server_id);
    return state == app.servers.end() ? std::vector<std::string>() : state->second.models;
}

// The wording depends on whether the server has listed any models. A server default of "m1" adds
// "Empty: the server's default (m1)."; a blank default leaves the name out.
std::string model_help(const App& app, const Server& server) {
    const std::string_view default_model = trim_white_space(server.model);
    const std::string empty = default_model.empty()
                                  ? std::string("Empty: the server's default.")
                                  : "Empty: the server's default (" + std::string(default_model) + ").";
    if (!known_models(app, server.id).empty()) return "Pick a model the server lists, or type a name. " + empty;
    return "Type the model's name (the server has not listed any yet). " + empty;
}

// Gives the server's index in the stored list, or 0 when the server is null or not found.
int server_position(const App& app, const Server* server) {
    for (std::size_t i = 0; i < app.stored.data.servers.size(); ++i) {
        if (server != nullptr && app.stored.data.servers[i].id == server->id) return static_cast<int>(i);
    }
    return 0;
}

FormField server_field(const App& app, int chosen) {
    std::vector<std::string> names;
    // Names are given in stored order, so the choice index is the index into
    // app.stored.data.servers that chosen_server reads back.
    for (const Server& server : app.stored.data.servers) names.push_back(server.name);
    return FormField::choice("server", "Server", "Which server answers this chat. Add servers on page 3.",
                             std::move(names), chosen);
}

FormField model_field(const App& app, const Server& server, std::string_view value) {
    // A suggest field: a name may be picked from the listed models or typed freely.
    return FormField::suggest("model", "Model", model_help(app, server), value, known_models(app, server.id));
}

// The chat details and clone chat forms share their fields.
Form chat_form(const App& app, std::string title, std::string_view chat_title, const Chat& chat, int width) {
    const Server* server = chat_server(app.stored.data, chat);
    const int chosen = server_position(app, server);
    Form form;
    form.title = std::move(title);
    form.width = width;
    form.fields.push_back(
        FormField::text("title", "Title", "The name shown on the Sessions page and in exports.", chat_title));
    form.fields.push_back(server_field(app, chosen));
    // The model field is built for the server at the chosen position; a chat with no model shows
    // an empty value.
    form.fields.push_back(
        model_field(app, app.stored.data.servers[static_cast<std::size_t>(chosen)], chat.model.value_or("")));
    form.fields.push_back(FormField::long_text(
        "prompt", "Instructions",
        "Sent to the model before every message of this chat only. Leave empty to use the default from Settings.",
        chat.system_prompt.value_or(""), 4));
    return form;
}

const Server* chosen_server(const App& app, const Form& form) {
    const int chosen = form.chosen("server");
    // An index outside the stored servers gives nullptr, for example -1 or a position past the end
    // of the list.
    if (chosen < 0 || static_cast<std::size_t>(chosen) >= app.stored.data.servers.size()) return nullptr;
    return &app.stored.data.servers[static_cast<std::size_t>(chosen)];
}

// The checks shared by the chat details and clone chat forms.
struct ChatFormValues {
    std::string title;
    std::string model;
    std::optional<std::string> instructions;
    const Server* server = nullptr;
};

// The checks run in order (title, model length, server) and only the first problem is returned.
std::variant<ChatFormValues, FormProblem> read_chat_form(const App& app, const Form& form) {
    ChatFormValues values;
    const std::string_view title = trim_white_space(form.text("title"));
    if (title.empty()) return FormProblem{"title", "The title cannot be empty."};
    // The title is trimmed and then cut to kTitleLimit characters; only an empty title is refused.
    values.title = std::string(first_characters(title, kTitleLimit));
    values.model = std::string(trim_white_space(form.text("model")));
    if (count_characters(values.model) > kModelLimit) return FormProblem{"model", "The model name is too long."};
    values.server = chosen_server(app, form);
    if (values.server == nullptr) return FormProblem{"server", "Choose a server."};
    const std::string_view instructions = trim_white_space(form.text("prompt"));
    // Empty instructions stay as nullopt, which means the default from Settings is used.
    if (!instructions.empty()) values.instructions = std::string(instructions);
    return values;
}

std::optional<std::size_t> tab_with_id(const App& app, std::uint64_t tab_id) {
    for (std::size_t i = 0; i < app.open.list.size(); ++i) {
        if (app.open.list[i].tab_id == tab_id) return i;
    }
    return std::nullopt;
}

}  // namespace

void open_chat_details_form(App& app, std::string_view focus_key) {
    const OpenChat& open = app.current();
    Form form = chat_form(app, "Chat details", open.chat.title, open.chat, 74);
    // An unknown focus key gives -1 from field_index, so the focus falls back to the first field.
    form.focus_on(std::max(0, form.field_index(focus_key)));
    // The form keeps the tab id rather than the index, and the save looks the tab up again.
    const std::uint64_t tab_id = open.tab_id;
    // Asking for the model list lets offer_listed_models fill in suggestions while the form is
    // open.
    if (const Server* server = chosen_server(app, form)) ask_for_model_list(app, server->id);
    open_form(app, std::move(form), ChatDetailsData{tab_id});
}

FormOutcome save_chat_details_form(App& app, const FormOverlay& overlay) {
    auto read = read_chat_form(app, overlay.form);
    if (auto* problem = std::get_if<FormProblem>(&read)) return *problem;
    const ChatFormValues& values = std::get<ChatFormValues>(read);
    const std::optional<std::size_t> index = tab_with_id(app, std::get<ChatDetailsData>(overlay.data).tab_id);
    // The save closes the form without changes when no open tab has that id.
    if (!index) return std::nullopt;  // the chat was closed meanwhile
    OpenChat& open = app.open.list[*index];
    open.chat.title = values.title;
    open.chat.system_prompt = values.instructions;
    open.dirty = true;
    // values.server points into app.stored.data.servers, and the call below also gets app, so a
    // copy is passed instead of the pointer.
    const Server server = *values.server;
    use_server_and_model_in(app, *index, server, values.model);
    set_status(app, "Saved the details of this chat.", StatusKind::Done);
    return std::nullopt;
}

void open_new_chat_form(App& app) {
    // With no active server, or one not in the list, the first server is used.
    const Server* active = find_server(app.stored.data, app.stored.data.active_server);
    const int chosen = server_position(app, active);
    // Without any server, no form is opened.
    if (app.stored.data.servers.empty()) return;
    const Server& server = app.stored.data.servers[static_cast<std::size_t>(chosen)];
    Form form;
    form.title = "New chat";
    form.width = 70;
    form.fields.push_back(server_field(app, chosen));
    form.fields.push_back(model_field(app, server, ""));
    form.focus_on(0);
    ask_for_model_list(app, server.id);
    open_form(app, std::move(form), NewChatData{});
}

FormOutcome save_new_chat_form(App& app, const FormOverlay& overlay) {
    std::string model(trim_white_space(overlay.form.text("model")));
    if (count_characters(model) > kModelLimit) return FormProblem{"model", "The model name is too long."};
    const Server* server = chosen_server(app, overlay.form);
    if (server == nullptr) return FormProblem{"server", "Choose a server."};
    // An empty model means the server's default model, which may itself be empty.
    if (model.empty()) model = server->model;
    const Server copy = *server;
    open_new_chat_with(app, copy, model);
    return std::nullopt;
}

void open_clone_chat_form(App& app, const std::string& chat_id) {
    Result<Chat> chat = app.stored.chats.load(chat_id, now(app.run.clock));
    if (!chat) {
        set_status(app, "Could not read that chat: " + chat.error(), StatusKind::Problem);
        return;
    }
    // The "Copy of " prefix is included in the kTitleLimit cut.
    const std::string title(first_characters("Copy of " + chat->title, kTitleLimit));
    Form form = chat_form(app, "Clone chat", title, *chat, 74);
    form.focus_on(0);
    open_form(app, std::move(form), CloneChatData{chat_id});
}

FormOutcome save_clone_chat_form(App& app, const FormOverlay& overlay) {
    auto read = read_chat_form(app, overlay.form);
    if (auto* problem = std::get_if<FormProblem>(&read)) return *problem;
    const ChatFormValues& values = std::get<ChatFormValues>(read);
    const std::string time = now(app.run.clock);
    // The original is loaded again from its id at save time; if it can no longer be read, the form
    // stays open with the problem under Title.
    Result<Chat> original = app.stored.chats.load(std::get<CloneChatData>(overlay.data).chat_id, time);
    if (!original) return FormProblem{"title", "Could not read that chat: " + original.error()};
    // new_chat gives the copy its own id, so the copy is saved beside the original and does not
    // replace it.
    Chat copy = new_chat(time);
    copy.title = values.title;
    copy.server = values.server->id;
    copy.model = values.model.empty() ? std::nullopt : std::optional<std::string>(values.model);
    copy.system_prompt = values.instructions;
    // Moving the messages leaves original->id intact; the picture loop below reads it.
    copy.messages = std::move(original->messages);
    // The clone keeps copies of the pictures in its own folder, so each chat can go alone.
    for (const Message& message : copy.messages) {
        for (const Picture& picture : message.pictures) {
            // Pictures already kept for the copy are skipped, so one picture shared by several
            // messages is copied once.
            if (app.stored.chats.has_picture(copy.id, picture)) continue;
            const std::optional<std::string> bytes = app.stored.chats.picture_bytes(original->id, picture);
            // A picture whose bytes the original no longer has is skipped without a problem.
            if (!bytes) continue;
            if (Status kept = app.stored.chats.keep_picture(copy.id, picture, *bytes); !kept) {
                // A failure is recorded in save_failures and the form closes; the copy's chat is
                // not saved.
                app.stored.save_failures.record(save_kind_chat, copy.title + ": " + kept.error());
                return std::nullopt;
            }
        }
    }
    if (Status saved = app.stored.chats.save(copy); !saved) {
        app.stored.save_failures.record(save_kind_chat, copy.title + ": " + saved.error());
        return std::nullopt;
    }
    // A successful save clears the chat save failures recorded earlier.
    app.stored.save_failures.clear(save_kind_chat);
    reload_chat_list(app);
    show_saved_chat_row(app, copy.id);
    set_status(app, "Cloned as \"" + copy.title + "\".", StatusKind::Done);
    return std::nullopt;
}

void open_model_name_form(App& app, const Server& server) {
    Form form;
    form.title = "Model name on " + server.name;
    form.width = 60;
    form.fields.push_back(FormField::text(
        "model", "Model",
        "Type the name of a model the server has, for a server that cannot list its models. This chat will use it.",
        ""));
    form.focus_on(0);
    open_form(app, std::move(form), ModelNameData{server.id});
}

FormOutcome save_model_name_form(App& app, const FormOverlay& overlay) {
    const std::string model(trim_white_space(overlay.form.text("model")));
    if (model.empty()) return FormProblem{"model", "Type a model name."};
    if (count_characters(model) > kModelLimit) return FormProblem{"model", "The model name is too long."};
    const Server* server = find_server(app.stored.data, std::get<ModelNameData>(overlay.data).server_id);
    // A server deleted while the form was open closes it without changing the chat.
    if (server == nullptr) return std::nullopt;  // deleted meanwhile: nothing to use it with
    const Server copy = *server;
    use_server_and_model(app, copy, model);
    set_status(app, "This chat now uses the model " + model + ".", StatusKind::Done);
    return std::nullopt;
}

// After the server choice changes, the model field shows that server's default, or its first
// listed model when the default is blank; its suggestions and help are replaced, and a fresh list
// is requested.
void chat_form_server_changed(App& app, Form& form) {
    const Server* server = chosen_server(app, form);
    FormField* model = form.field("model");
    if (server == nullptr || model == nullptr) return;
    std::vector<std::string> known = known_models(app, server->id);
    std::string value(trim_white_space(server->model));
    if (value.empty() && !known.empty()) value = known.front();
    model->editor.set_text(value);
    model->selected = false;
    model->suggestions = std::move(known);
    model->help = model_help(app, *server);
    ask_for_model_list(app, server->id);
}

void offer_listed_models(App& app, const std::string& server_id) {
    FormOverlay* overlay = app.overlay.as<FormOverlay>();
    if (overlay == nullptr) return;
    FormField* model = overlay->form.field("model");
    // Only a suggest field named "model" takes the list.
    if (model == nullptr || model->kind != FieldKind::Suggest) return;
    const Server* server = nullptr;
    if (const auto* edit = std::get_if<ServerFormData>(&overlay->data)) {
        // In a server form, only Edit mode has a stored server to compare; in other modes server
        // stays null, so nothing is offered.
        if (edit->mode == ServerFormMode::Edit) server = find_server(app.stored.data, edit->server_id);
    } else {
        // Other forms compare against their chosen server.
        server = chosen_server(app, overlay->form);
    }
    // A list that arrives for a different server is ignored.
    if (server == nullptr || server->id != server_id) return;
    model->suggestions = known_models(app, server_id);
    // A server form keeps its own help text; only the suggestions change there.
    if (!std::holds_alternative<ServerFormData>(overlay->data)) model->help = model_help(app, *server);
}

}  // namespace kelvo
