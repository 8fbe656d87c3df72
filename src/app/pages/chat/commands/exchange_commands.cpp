/*
 * Runs /export, /exportall, /import and /attach. An empty argument opens the matching form or file
 * browser. A typed argument is read as a path: for /export, an optional leading format word comes
 * first, and the format falls back to one chosen from the file name or to Markdown.
 */
#include "app/pages/chat/commands/exchange_commands.h"

#include "app/browser/attach_files.h"
#include "app/browser/browser_actions.h"
#include "app/pages/chat/commands/command_line.h"
#include "app/exchange/export_actions.h"
#include "app/exchange/import_actions.h"
#include "app/forms/app_forms.h"
#include "exchange/export_file.h"
#include "exchange/user_paths.h"
#include "store/environment.h"
#include "text/utf8.h"

namespace kelvo {

ExportTarget read_export_argument(std::string_view argument) {
    CommandLine line = split_first_word(argument);
    // When the first word names a format, the rest is the file. Otherwise the whole trimmed
    // argument is the file and no format is set.
    if (std::optional<ExportFormat> format = format_of_word(line.word)) return {format, std::move(line.argument)};
    return {std::nullopt, std::string(trim_white_space(argument))};
}

void export_command(App& app, std::string_view argument) {
    // An empty chat is refused before anything else, so even the export form does not open.
    if (app.current().chat.messages.empty()) {
        set_status(app, "Nothing to export yet.", StatusKind::Notice);
        return;
    }
    if (argument.empty()) {
        open_export_form(app);
        return;
    }
    const ExportTarget target = read_export_argument(argument);
    // A format word without a file exports with no path, and as Markdown when no format was given.
    if (target.file.empty()) {
        export_chat(app, app.current().tab_id, target.format.value_or(ExportFormat::Markdown), std::nullopt);
        return;
    }
    const std::string path = typed_export_path(target.file);
    // Without a format word, the typed file name decides the format.
    export_chat(app, app.current().tab_id, target.format.value_or(format_of_file_name(path)), path);
}

void export_all_command(App& app, std::string_view) { open_export_all_form(app); }

void import_command(App& app, std::string_view argument) {
    // An argument of white space only counts as none and opens the browser.
    if (trim_white_space(argument).empty()) {
        open_file_browser(app, BrowseMode::Import);
        return;
    }
    // Relative names are taken from the folder the program was started in.
    import_file(app, typed_path(argument, Environment::process().non_empty("HOME")));
}

void attach_command(App& app, std::string_view argument) {
    if (trim_white_space(argument).empty()) {
        start_attaching(app);
        return;
    }
    // Like /import, a relative name is taken from the folder the program was started in.
    attach_files(app, {typed_path(argument, Environment::process().non_empty("HOME"))});
}

}  // namespace kelvo
