/*
 * Chooses where an export goes and writes it behind a chain of guards. write_export_file checks in
 * a fixed order (live run, a folder as the path, the program's own file, an existing file without
 * confirmation, a missing folder). The first guard that applies returns a message and writes
 * nothing; only when none applies does it call put_export_file. An AskToReplace answer expects the
 * caller to call again with confirmed set. put_export_file uses write_file_safely when anything is
 * at the path and write_new_file otherwise. single_export_path and format_of_file_name turn a
 * typed name into a path and a format.
 */
#include "exchange/export_file.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>

#include "exchange/own_files.h"
#include "exchange/user_paths.h"
#include "store/new_file.h"
#include "store/path_parts.h"
#include "store/safe_write.h"
#include "store/store_paths.h"
#include "text/digit_groups.h"

namespace kelvo {
namespace {

// A link counts as a file at the path even when it leads nowhere: replacing it is asked first.
bool something_at(const std::string& path) {
    // lstat does not follow links, so a dangling link still counts as something at the path.
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// The folder a path lies in, absolute so that it still means the same folder when offered later.
std::string folder_for_later(const std::string& path) {
    const std::string folder = folder_of(path);
    if (folder.starts_with('/')) return folder;
    // A relative folder is made absolute through canonical_path; when that fails, the relative
    // form is returned.
    return canonical_path(folder).value_or(folder);
}

// Results that write nothing carry an empty folder, so the last used folder is not changed.
ExportWrite without_writing(ExportWrite::Outcome outcome, std::string message) {
    return {outcome, std::move(message), ""};
}

}  // namespace

Status put_export_file(const std::string& path, std::string_view text) {
    const Status written = something_at(path) ? write_file_safely(path, text) : write_new_file(path, text);
    if (!written) return fail(file_error_text(written.error()));
    return {};
}

ExportWrite write_export_file(const StorePaths& paths, bool live, const std::string& path, std::string_view text,
                              bool confirmed) {
    using Outcome = ExportWrite::Outcome;
    const std::string shown = shown_path(path);
    if (!live) return without_writing(Outcome::NotLive, kNotLiveWriteText);
    if (is_folder(path)) return without_writing(Outcome::Refused, shown + " is a folder; give a file name.");
    // This check comes before the replace question, so an own file is refused even when confirmed.
    if (own_file(paths, path)) {
        return without_writing(Outcome::Refused, shown_path(file_name_of(path)) +
                                                     " is one of Kelvo's own files (servers, chats, settings); "
                                                     "choose another name.");
    }
    // confirmed skips only this question; every other guard still runs on the second call.
    if (!confirmed && something_at(path)) {
        return without_writing(Outcome::AskToReplace, shown + " already exists. Replace it with the new version?");
    }
    const std::string folder = folder_of(path);
    if (!is_folder(folder)) {
        return without_writing(Outcome::Failed, "Could not write " + shown + ": the folder does not exist.");
    }
    if (const Status written = put_export_file(path, text); !written) {
        return without_writing(Outcome::Failed, "Could not write " + shown + ": " + written.error() + ".");
    }
    // The byte count is digit-grouped for the message, and the folder comes back absolute so it
    // can be offered next time.
    return {Outcome::Written, "Wrote " + shown + " (" + group_digits(text.size()) + " bytes).", folder_for_later(path)};
}

// Examples for Markdown: no typed path gives folder/stem.md; "notes" gives "notes.md"; ".notes"
// gives ".notes.md", because the dot search starts after the first character; "a.txt" is kept as
// typed.
std::string single_export_path(const std::optional<std::string>& typed, const std::string& folder,
                               std::string_view title, ExportFormat format) {
    const std::string default_name = title_file_stem(title) + "." + export_format_extension(format);
    if (!typed) return join_path(folder, default_name);
    const std::string& path = *typed;
    if (is_folder(path) || path.ends_with('/')) return join_path(path, default_name);
    if (file_name_of(path).find('.', 1) == std::string::npos) return path + "." + export_format_extension(format);
    return path;
}

ExportFormat format_of_file_name(std::string_view path) {
    const std::string name = file_name_of(path);
    const std::size_t dot = name.rfind('.');
    // No dot, or only a leading one as in ".md", names no extension, so the result is Markdown.
    if (dot == std::string::npos || dot == 0) return ExportFormat::Markdown;
    // format_of_word lowercases the extension, so "chat.JSON" gives ChatFile; an unknown extension
    // falls back to Markdown.
    return format_of_word(std::string_view(name).substr(dot + 1)).value_or(ExportFormat::Markdown);
}

}  // namespace kelvo
