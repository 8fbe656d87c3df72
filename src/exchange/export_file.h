// Writing an export (or a saved code block) to a place the user chose, with the guards that keep
// the program's own files and any file the user did not mean to replace safe.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "exchange/export_names.h"
#include "result.h"
#include "store/store_paths.h"

namespace kelvo {

inline constexpr const char* kNotLiveWriteText =
    "Files are only written in a live session, not in a screenshot or sample-data run.";
inline constexpr const char* kReplaceFileTitle = "Replace file";

struct ExportWrite {
    enum class Outcome {
        Written,       // message: "Wrote {path} ({n} bytes)."; folder: the new last used folder
        AskToReplace,  // message: the question; ask, and on yes write again confirmed
        NotLive,       // nothing is written in this run
        Refused,       // a folder, or one of the program's own files
        Failed,        // the write itself failed
    };
    Outcome outcome = Outcome::Failed;
    std::string message;
    std::string folder;  // Written: the folder of the path, when it exists ("" otherwise)
};

// Every guard in order, then the write: an existing file is replaced keeping its permissions,
// a new one is created private. `confirmed` is the yes to AskToReplace.
ExportWrite write_export_file(const StorePaths& paths, bool live, const std::string& path, std::string_view text,
                              bool confirmed);

// The write alone, without guards or questions: replaces a file that exists (keeping its
// permissions), else creates a new private one. Errors are file_error_text.
Status put_export_file(const std::string& path, std::string_view text);

// Where a single export goes: the typed path, or the default name in the default folder; an
// existing folder (or a path ending in "/") gets the default name inside it; a file name
// without a dot after its first character gets the format's extension.
std::string single_export_path(const std::optional<std::string>& typed, const std::string& folder,
                               std::string_view title, ExportFormat format);

// The format a file name asks for by its extension, Markdown when it names none.
ExportFormat format_of_file_name(std::string_view path);

}  // namespace kelvo
