// The commands that move chats and files in and out: /export, /exportall, /import, /attach.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/app.h"
#include "exchange/export_names.h"

namespace kelvo {

// What /export was asked for: a format named by the first word, and the file. Without a format
// word the whole argument is the file and its name decides the format.
struct ExportTarget {
    std::optional<ExportFormat> format;
    std::string file;

    bool operator==(const ExportTarget&) const = default;
};

ExportTarget read_export_argument(std::string_view argument);

void export_command(App& app, std::string_view argument);
void export_all_command(App& app, std::string_view argument);
void import_command(App& app, std::string_view argument);
void attach_command(App& app, std::string_view argument);

}  // namespace kelvo
