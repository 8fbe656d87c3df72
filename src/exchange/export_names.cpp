/*
 * Maps export formats to their labels and extensions, reads a typed word back into a format, and
 * builds file names. export_file_name adds the format's extension unless the name already ends
 * with it or with a dot. title_file_stem turns a chat title into a file stem: it replaces
 * characters, trims the ends, caps the length and falls back to "chat".
 */
#include "exchange/export_names.h"

#include <vector>

#include "text/alphanumeric.h"
#include "text/ascii.h"
#include "text/utf8.h"

namespace kelvo {
namespace {

// Characters stripped from both ends of a stem; '-' is kept.
bool is_trimmed_away(char32_t cp) { return cp == ' ' || cp == '.' || cp == '_'; }

}  // namespace

const char* export_format_label(ExportFormat format) {
    switch (format) {
        case ExportFormat::Markdown: return "Markdown (.md)";
        case ExportFormat::Html: return "HTML page (.html)";
        case ExportFormat::PlainText: return "Plain text (.txt)";
        case ExportFormat::ChatFile: return "Chat file (.json, can be imported again)";
    }
    // Reached only for a value outside the listed formats.
    return "";
}

const char* export_format_extension(ExportFormat format) {
    switch (format) {
        case ExportFormat::Markdown: return "md";
        case ExportFormat::Html: return "html";
        case ExportFormat::PlainText: return "txt";
        case ExportFormat::ChatFile: return "json";
    }
    return "";
}

std::optional<ExportFormat> format_of_word(std::string_view word) {
    while (word.starts_with('.')) word.remove_prefix(1);
    const std::string lower = ascii_lower(word);
    if (lower == "md" || lower == "markdown") return ExportFormat::Markdown;
    if (lower == "htm" || lower == "html") return ExportFormat::Html;
    if (lower == "txt" || lower == "text") return ExportFormat::PlainText;
    if (lower == "json") return ExportFormat::ChatFile;
    return std::nullopt;
}

std::string export_file_name(std::string_view name, ExportFormat format) {
    const std::string extension = std::string(".") + export_format_extension(format);
    // A name ending in '.' is kept exactly as typed; "notes" gives "notes.md" and "notes.md" stays
    // as it is.
    if (name.ends_with('.') || name.ends_with(extension)) return std::string(name);
    return std::string(name) + extension;
}

std::string title_file_stem(std::string_view title) {
    std::vector<char32_t> kept;
    for (std::size_t pos = 0; pos < title.size();) {
        const char32_t cp = decode_utf8(title, pos);
        const bool keep = is_alphanumeric(cp) || cp == ' ' || cp == '-' || cp == '.' || cp == '_';
        // Every character other than alphanumerics, space, '-', '.' and '_' becomes '_'. Example:
        // "Re: plans?" gives "Re_ plans_", and trimming then leaves "Re_ plans".
        kept.push_back(keep ? cp : U'_');
    }
    std::size_t begin = 0;
    std::size_t end = kept.size();
    while (begin < end && is_trimmed_away(kept[begin])) ++begin;
    while (end > begin && is_trimmed_away(kept[end - 1])) --end;
    // The cap of 60 counts code points and applies after trimming.
    if (end - begin > 60) end = begin + 60;
    std::string stem;
    for (std::size_t i = begin; i < end; ++i) append_utf8(stem, kept[i]);
    // A title that is empty, or made only of trimmed characters, gives the stem "chat".
    return stem.empty() ? "chat" : stem;
}

}  // namespace kelvo
