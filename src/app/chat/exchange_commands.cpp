/*
 * Turns the argument text of the chat's exchange commands into actions. /export reads an optional
 * format word and a file through read_export_argument before calling export_chat, and /import
 * takes a typed path. /exportall and /attach ignore their argument and open a form or the file
 * picker.
 */
#include "app/chat/exchange_commands.h"

#include "app/chat/chat_actions.h"
#include "app/chat/command_line.h"
#include "app/exchange/export_actions.h"
#include "app/exchange/import_actions.h"
#include "app/forms/app_forms.h"
#include "convo/export_file.h"
#include "app/not_yet.h"
#include "convo/user_paths.h"
#include "store/environment.h"
#include "text/utf8.h"

namespace kelvo {

// The first word counts as a format only if format_of_word recognises it, and the rest of the
// argument is the file. Otherwise the whole trimmed argument is the file, so "notes.md" stays a
// file name.
ExportTarget read_export_argument(std::string_view argument) {
    CommandLine line = split_first_word(argument);
    if (std::optional<ExportFormat> format = format_of_word(line.word)) return {format, std::move(line.argument)};
    return {std::nullopt, std::string(trim_white_space(argument))};
}

void export_command(App& app, std::string_view argument) {
    if (app.current().chat.messages.empty()) {
        set_status(app, "Nothing to export yet.", StatusKind::Notice);
        return;
    }
    if (argument.empty()) {
        open_export_form(app);
        return;
    }
    const ExportTarget target = read_export_argument(argument);
    // A format word alone, as in "/export json", leaves no file, so export_chat gets no path. With
    // neither a format nor a file, Markdown is used.
    if (target.file.empty()) {
        export_chat(app, app.current().tab_id, target.format.value_or(ExportFormat::Markdown), std::nullopt);
        return;
    }
    // A named format wins over the file's extension; format_of_file_name decides only when no
    // format word was given.
    const std::string path = typed_export_path(target.file);
    export_chat(app, app.current().tab_id, target.format.value_or(format_of_file_name(path)), path);
}

void export_all_command(App& app, std::string_view) { open_export_all_form(app); }

void import_command(App& app, std::string_view argument) {
    if (trim_white_space(argument).empty()) {
        say_not_available_yet(app, "Importing from the file browser");
        return;
    }
    // Relative names are taken from the folder the program was started in.
    import_file(app, typed_path(argument, Environment::process().non_empty("HOME")));
}

void attach_command(App& app, std::string_view) { attach_files(app); }

}  // namespace kelvo
