// The commands that move chats and files in and out: /export, /exportall, /import, /attach.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/app.h"

namespace kelvo {

// What /export was asked for: a format named by the first word (its file extension: md, html,
// txt or json), and the file. Without a format word the whole argument is the file and its
// name decides the format.
struct ExportTarget {
    std::optional<std::string> format;
    std::string file;

    bool operator==(const ExportTarget&) const = default;
};

// md, markdown, htm, html, txt, text and json, in any ASCII case and with leading dots ignored.
std::optional<std::string> export_format_of_word(std::string_view word);

ExportTarget read_export_argument(std::string_view argument);

void export_command(App& app, std::string_view argument);
void export_all_command(App& app, std::string_view argument);
void import_command(App& app, std::string_view argument);
void attach_command(App& app, std::string_view argument);

}  // namespace kelvo
