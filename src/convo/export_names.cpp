/*
 * Picks the names used when a chat is exported: a menu label and an extension for each format, the
 * format meant by a typed word, and a file name made from a chat title. title_file_stem leaves no
 * slash or ASCII punctuation except space, hyphen, dot and underscore. export_file_name then adds
 * the format's extension.
 */
#include "convo/export_names.h"

#include <vector>

#include "text/ascii.h"
#include "text/utf8.h"

namespace kelvo {
namespace {

bool is_ascii_alnum(char32_t cp) {
    return (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z') || (cp >= '0' && cp <= '9');
}

// Letters and digits beyond ASCII, told apart from the punctuation, symbol, space and control
// blocks; the blocks left out are the ones that hold no letters or digits at all.
bool is_other_letter_or_digit(char32_t cp) {
    // Only called for code points from 0x80 up. Below 0xC0, a fixed handful count and all others
    // are refused. Above it, anything no block below refuses is kept, unassigned code points
    // included.
    if (cp < 0xC0) return cp == 0xAA || cp == 0xB5 || cp == 0xBA || cp == 0xB2 || cp == 0xB3 || cp == 0xB9;
    if (cp == 0xD7 || cp == 0xF7) return false;
    if (cp >= 0x2000 && cp <= 0x2BFF) return false;  // punctuation, symbols, arrows, shapes
    if (cp >= 0x3000 && cp <= 0x303F) return false;  // CJK punctuation
    if (cp >= 0xD800 && cp <= 0xF8FF) return false;  // surrogates and private use
    if (cp >= 0xFE00 && cp <= 0xFE6F) return false;  // variation selectors, small forms
    if (cp >= 0xFF00 && cp <= 0xFF0F) return false;  // full-width punctuation
    if (cp >= 0xFFF0 && cp <= 0xFFFF) return false;  // specials
    if (cp >= 0x1F000 && cp <= 0x1FAFF) return false;  // emoji and pictographs
    if (is_white_space(cp)) return false;
    return true;
}

// Only these are trimmed from the ends of a stem; a hyphen is not, so "-notes-" keeps both
// hyphens.
bool is_trimmed_away(char32_t cp) { return cp == ' ' || cp == '.' || cp == '_'; }

}  // namespace

const char* export_format_label(ExportFormat format) {
    switch (format) {
        case ExportFormat::Markdown: return "Markdown (.md)";
        case ExportFormat::Html: return "HTML page (.html)";
        case ExportFormat::PlainText: return "Plain text (.txt)";
        case ExportFormat::ChatFile: return "Chat file (.json, can be imported again)";
    }
    // Reached only for a value outside the enumerators, such as one made by a cast.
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

// Leading dots are dropped and case is ignored, so ".HTM" gives Html. An empty word or "." leaves
// nothing to match and gives no format.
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
    // A name ending in a dot is kept as typed. The extension test is exact, so "notes.MD" becomes
    // "notes.MD.md".
    if (name.ends_with('.') || name.ends_with(extension)) return std::string(name);
    return std::string(name) + extension;
}

std::string title_file_stem(std::string_view title) {
    std::vector<char32_t> kept;
    for (std::size_t pos = 0; pos < title.size();) {
        const char32_t cp = decode_utf8(title, pos);
        const bool keep = is_ascii_alnum(cp) || cp == ' ' || cp == '-' || cp == '.' || cp == '_' ||
                          (cp >= 0x80 && is_other_letter_or_digit(cp));
        // Each refused code point becomes its own underscore and runs are not merged: "Q&A:
        // plans." becomes "Q_A_ plans." here, and the trim below drops the final dot.
        kept.push_back(keep ? cp : U'_');
    }
    std::size_t begin = 0;
    std::size_t end = kept.size();
    while (begin < end && is_trimmed_away(kept[begin])) ++begin;
    while (end > begin && is_trimmed_away(kept[end - 1])) --end;
    // The cap counts code points, not bytes, and comes after trimming, so a cut stem can end in a
    // space, dot or underscore.
    if (end - begin > 60) end = begin + 60;
    std::string stem;
    for (std::size_t i = begin; i < end; ++i) append_utf8(stem, kept[i]);
    return stem.empty() ? "chat" : stem;
}

}  // namespace kelvo
