/*
 * Handles /server, /model, /system and /rename for the current chat. Given no argument, each opens
 * the chat details form on its field. With an argument, each changes that field, and most of them
 * save the chat and report it in the status line. /server hands the chosen server to
 * use_server_for_chat rather than saving here, and /rename saves without a status message.
 */
#include "app/pages/chat/commands/chat_commands.h"

#include <string>

#include "app/pages/chat/commands/command_line.h"
#include "app/forms/app_forms.h"
#include "app/pages/chat_choice.h"
#include "app/saving.h"
#include "text/lower_case.h"
#include "text/utf8.h"

namespace kelvo {
namespace {

// The chat is marked dirty before it is saved at the current tab's index.
void save_current_chat(App& app) {
    app.current().dirty = true;
    save_chat(app, app.open.index);
}

}  // namespace

const Server* server_for_command(const std::vector<Server>& servers, std::string_view argument) {
    const std::string wanted = lower_case(argument);
    const std::optional<std::uint64_t> place = read_whole_number(wanted);
    // A place counts from 1: with three servers "2" picks the second, while "0" or "7" fall
    // through to the name search.
    if (place && *place >= 1 && *place <= servers.size()) return &servers[*place - 1];
    for (const Server& server : servers) {
        // The first server, in list order, whose lower-cased name contains the argument wins;
        // "loc" matches "Local".
        if (lower_case(server.name).find(wanted) != std::string::npos) return &server;
    }
    return nullptr;
}

void server_command(App& app, std::string_view argument) {
    if (argument.empty()) {
        open_chat_details_form(app, "server");
        return;
    }
    const Server* server = server_for_command(app.stored.data.servers, argument);
    if (server == nullptr) {
        set_status(app,
                   "No server matches \"" + std::string(argument) +
                       "\". Give part of its name, or its place in the list (1 is the first server added).",
                   StatusKind::Problem);
        return;
    }
    use_server_for_chat(app, *server);
}

void model_command(App& app, std::string_view argument) {
    if (argument.empty()) {
        open_chat_details_form(app, "model");
        return;
    }
    // Any non-empty argument is stored as the model name.
    app.current().chat.model = std::string(argument);
    save_current_chat(app);
    set_status(app, "This chat now uses the model " + std::string(argument) + ".", StatusKind::Notice);
}

void system_command(App& app, std::string_view argument) {
    if (argument.empty()) {
        open_chat_details_form(app, "prompt");
        return;
    }
    Chat& chat = app.current().chat;
    // Without its own instructions the chat uses the default ones again.
    if (argument == "-") {
        chat.system_prompt.reset();
    } else {
        chat.system_prompt = std::string(argument);
    }
    save_current_chat(app);
    set_status(app, "This chat's instructions updated.", StatusKind::Notice);
}

void rename_command(App& app, std::string_view argument) {
    if (argument.empty()) {
        open_chat_details_form(app, "title");
        return;
    }
    // Longer titles are cut to kMaxTitleLength characters.
    app.current().chat.title = std::string(first_characters(argument, kMaxTitleLength));
    save_current_chat(app);
}

}  // namespace kelvo
