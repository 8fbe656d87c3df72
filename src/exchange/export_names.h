// The names around exports: the four formats with their labels and extensions, the words that
// name them, and the file-name stem made from a chat's title.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kelvo {

enum class ExportFormat { Markdown, Html, PlainText, ChatFile };

inline constexpr ExportFormat kExportFormats[] = {ExportFormat::Markdown, ExportFormat::Html, ExportFormat::PlainText,
                                                  ExportFormat::ChatFile};

// "Markdown (.md)", "HTML page (.html)", "Plain text (.txt)", "Chat file (.json, can be imported again)".
const char* export_format_label(ExportFormat format);
// "md", "html", "txt", "json".
const char* export_format_extension(ExportFormat format);

// md, markdown, htm, html, txt, text, json: ASCII case and leading dots ignored.
std::optional<ExportFormat> format_of_word(std::string_view word);

// The typed file name with "." and the format's extension added, unless it already ends in that
// extension or in a dot: "notes" in Markdown gives "notes.md", "notes.html" in HTML stays.
std::string export_file_name(std::string_view name, ExportFormat format);

// A file-name stem from a title: letters, digits, space, "-", "." and "_" kept, everything else
// "_", trimmed of spaces, dots and underscores, at most 60 characters; "chat" when nothing is left.
std::string title_file_stem(std::string_view title);

}  // namespace kelvo
