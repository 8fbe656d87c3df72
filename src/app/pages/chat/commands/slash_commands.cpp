/*
 * Turns a line typed after "/" into an action. run_command splits the line into a word and an
 * argument, looks the word up in a fixed table and calls the handler stored with it. Several words
 * can share one handler, such as regen, regenerate and retry. Most handlers ignore the argument
 * and act on the open chat through app.current() or app.open.index. An unknown word only sets a
 * problem status and, when the box is empty, puts the typed text back into it.
 */
#include "app/pages/chat/commands/slash_commands.h"

#include <array>
#include <string>

#include "app/app_keys.h"
#include "app/pages/chat/commands/chat_commands.h"
#include "app/pages/chat/commands/code_commands.h"
#include "app/pages/chat/commands/command_line.h"
#include "app/pages/chat/commands/exchange_commands.h"
#include "app/pages/chat/commands/look_command.h"
#include "app/pages/chat/commands/set_command.h"
#include "app/pages/chat/commands/tools_command.h"
#include "app/pages/chat/take_back.h"
#include "app/pages/chat/chat_page.h"
#include "app/find/chat_find.h"
#include "app/navigation.h"
#include "app/pages/chat_choice.h"
#include "app/pages/deleting.h"
#include "app/pages/chat/replies.h"
#include "app/saving.h"
#include "app/code/shell_request.h"

namespace kelvo {
namespace {

using CommandAction = void (*)(App&, std::string_view argument);

// One table entry: the word after the slash and a plain function pointer, so the whole table can
// be built at compile time.
struct Command {
    std::string_view word;
    CommandAction run;
};

void help(App& app, std::string_view) { open_help(app, HelpLayer::WritingMessage); }
void new_chat(App& app, std::string_view) { start_new_chat(app); }
void sessions_page(App& app, std::string_view) { go_to_page(app, Page::Sessions); }
void servers_page(App& app, std::string_view) { go_to_page(app, Page::Servers); }
void models_page(App& app, std::string_view) { go_to_page(app, Page::Models); }
void settings_page(App& app, std::string_view) { go_to_page(app, Page::Settings); }
void close(App& app, std::string_view) { close_current_chat(app); }
void stop(App& app, std::string_view) { stop_reply(app, app.open.index); }
void regenerate(App& app, std::string_view) { regenerate_reply(app, app.open.index); }
void undo(App& app, std::string_view) { ask_take_back(app); }
void quit(App& app, std::string_view) { request_quit(app); }
// The main loop hands the terminal over, as for F2; only /! takes a command.
void shell(App& app, std::string_view) { request_shell(app); }
// An empty argument becomes nullopt, so "/!" with nothing after it does the same as /shell.
void shell_command(App& app, std::string_view argument) {
    request_shell(app, argument.empty() ? std::nullopt : std::optional<std::string>(argument));
}

// Passes the chat's id and title on, so the confirmation can name the chat it will delete.
void delete_chat(App& app, std::string_view) {
    const Chat& chat = app.current().chat;
    ask_delete_chat(app, chat.id, chat.title);
}

// Unlike X, which looks at the conversation, /clear refuses only a chat without any message.
void clear(App& app, std::string_view) {
    if (app.current().chat.messages.empty()) {
        set_status(app, "This chat is already empty.", StatusKind::Notice);
        return;
    }
    ask_clear_chat(app);
}

void find(App& app, std::string_view argument) { start_find(app, argument); }

// The chat is marked dirty before save_chat runs, so /save writes it even when nothing was edited.
// Afterwards a recorded failure of the chat kind turns the reply into a problem status.
void save(App& app, std::string_view) {
    app.current().dirty = true;
    save_chat(app, app.open.index);
    // A failed write is shown rather than hidden behind "Saved.".
    if (app.stored.save_failures.all().count(save_kind_chat) != 0) {
        set_status(app, save_failure_text(app.stored.save_failures), StatusKind::Problem);
        return;
    }
    set_status(app, "Saved.", StatusKind::Notice);
}

// find_command returns the first entry whose word matches, so a word listed twice would only ever
// reach its first handler. Words are compared exactly, so they are lower case and carry no slash.
constexpr auto kCommands = std::to_array<Command>({
    {"help", help},
    {"?", help},
    {"new", new_chat},
    {"chats", sessions_page},
    {"open", sessions_page},
    {"sessions", sessions_page},
    {"servers", servers_page},
    {"models", models_page},
    {"settings", settings_page},
    {"tools", tools_command},
    {"server", server_command},
    {"model", model_command},
    {"system", system_command},
    {"rename", rename_command},
    {"delete", delete_chat},
    {"clear", clear},
    {"close", close},
    {"export", export_command},
    {"exportall", export_all_command},
    {"import", import_command},
    {"attach", attach_command},
    {"regen", regenerate},
    {"regenerate", regenerate},
    {"retry", regenerate},
    {"undo", undo},
    {"stop", stop},
    {"copy", copy_command},
    {"code", code_command},
    {"blocks", code_command},
    {"run", run_command_block},
    {"shell", shell},
    {"sh", shell},
    {"!", shell_command},
    {"look", look_command},
    {"colors", look_command},
    {"colours", look_command},
    {"theme", look_command},
    {"set", set_command},
    {"find", find},
    {"save", save},
    {"quit", quit},
    {"exit", quit},
    {"q", quit},
});

// Linear scan with exact, case-sensitive comparison: "/Help" is unknown. Returns nullptr when no
// word matches.
const Command* find_command(std::string_view word) {
    for (const Command& command : kCommands) {
        if (command.word == word) return &command;
    }
    return nullptr;
}

}  // namespace

void run_command(App& app, std::string_view text) {
    const CommandLine line = read_command_line(text);
    const Command* command = find_command(line.word);
    // The hint about "//" is there because any text that starts with one slash is read as a
    // command.
    if (command == nullptr) {
        set_status(app,
                   "Unknown command /" + line.word +
                       ". Type /help for the list (start a message with // to send a literal slash).",
                   StatusKind::Problem);
        // The text goes back only into an empty box, so nothing typed since then is overwritten.
        TextEditor& box = app.current().message_box;
        if (box.empty()) box.set_text(text);
        return;
    }
    // The handler gets the rest of the line as read by read_command_line. Whether it is trimmed or
    // checked is up to each handler.
    command->run(app, line.argument);
}

}  // namespace kelvo
