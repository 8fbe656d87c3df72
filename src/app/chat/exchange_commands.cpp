#include "app/chat/exchange_commands.h"

#include <array>

#include "app/chat/command_line.h"
#include "app/forms/app_forms.h"
#include "app/not_yet.h"
#include "text/ascii.h"
#include "text/utf8.h"

namespace kelvo {
namespace {

struct FormatWord {
    std::string_view word;
    std::string_view format;
};

constexpr std::array<FormatWord, 7> kFormatWords{{
    {"md", "md"},
    {"markdown", "md"},
    {"htm", "html"},
    {"html", "html"},
    {"txt", "txt"},
    {"text", "txt"},
    {"json", "json"},
}};

}  // namespace

std::optional<std::string> export_format_of_word(std::string_view word) {
    const std::size_t start = word.find_first_not_of('.');
    const std::string wanted = ascii_lower(start == std::string_view::npos ? "" : word.substr(start));
    for (const FormatWord& format : kFormatWords) {
        if (wanted == format.word) return std::string(format.format);
    }
    return std::nullopt;
}

ExportTarget read_export_argument(std::string_view argument) {
    CommandLine line = split_first_word(argument);
    if (std::optional<std::string> format = export_format_of_word(line.word)) {
        return {std::move(format), std::move(line.argument)};
    }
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

void import_command(App& app, std::string_view) { say_not_available_yet(app, "Importing chats"); }

void attach_command(App& app, std::string_view) {
    if (app.current().attachments.size() >= kMaxAttachments) {
        set_status(app,
                   std::to_string(kMaxAttachments) +
                       " files are attached already; send the message first (Ctrl-X removes the last one).",
                   StatusKind::Problem);
        return;
    }
    say_not_available_yet(app, "Attaching files");
}

}  // namespace kelvo
