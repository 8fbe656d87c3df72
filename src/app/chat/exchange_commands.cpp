#include "app/chat/exchange_commands.h"

#include "app/chat/chat_actions.h"
#include "app/chat/command_line.h"
#include "app/exchange/import_actions.h"
#include "app/forms/app_forms.h"
#include "app/not_yet.h"
#include "convo/import_paths.h"
#include "store/environment.h"
#include "text/utf8.h"

namespace kelvo {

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
    // The request is read now; writing the file waits for the export formats.
    const ExportTarget target = read_export_argument(argument);
    static_cast<void>(target);
    say_not_available_yet(app, "Exporting chats");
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
