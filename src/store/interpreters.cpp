/*
 * Maps a code block's language tag to an interpreter through a fixed table. Each row lists
 * space-separated tags, a program, an optional fallback, an argument and a file extension.
 * choose_interpreter takes the first row holding the tag and asks the ProgramFound callback
 * whether its program, then its fallback, exists. code_file_extension reuses it with a callback
 * that finds every program.
 */
#include "store/interpreters.h"

#include <array>

#include "text/ascii.h"
#include "text/utf8.h"

namespace kelvo {
namespace {

// How a tag is run: `program`, or `fallback` when that is not installed. An empty fallback
// means the program must be found; "sh" needs no looking for.
struct TableRow {
    std::string_view tags;  // separated by spaces
    std::string_view program;
    std::string_view fallback;
    std::string_view argument;
    std::string_view extension;
};

constexpr std::array<TableRow, 8> kTable = {{
    {"sh shell posix console terminal", "sh", "", "", "sh"},
    {"bash", "bash", "sh", "", "sh"},
    {"zsh", "zsh", "", "", "sh"},
    {"python python3 py", "python3", "python", "", "py"},
    {"ruby rb", "ruby", "", "", "rb"},
    {"perl", "perl", "", "", "pl"},
    {"javascript js node", "node", "", "", "js"},
    {"awk", "awk", "", "-f", "awk"},
}};

// Splits on single spaces and compares whole words, so "py" does not match inside "python".
bool has_tag(std::string_view tags, std::string_view tag) {
    std::size_t start = 0;
    while (start < tags.size()) {
        std::size_t end = tags.find(' ', start);
        if (end == std::string_view::npos) end = tags.size();
        if (tags.substr(start, end - start) == tag) return true;
        start = end + 1;
    }
    return false;
}

Interpreter interpreter(std::string_view program, const TableRow& row) {
    Interpreter chosen;
    chosen.program = std::string(program);
    if (!row.argument.empty()) chosen.arguments.emplace_back(row.argument);
    chosen.extension = std::string(row.extension);
    return chosen;
}

}  // namespace

std::optional<Interpreter> choose_interpreter(std::string_view language, const ProgramFound& found) {
    const std::string tag = ascii_lower(trim_white_space(language));
    // A block with no tag runs under sh, flagged with no_language so callers can tell it from an
    // explicit shell tag.
    if (tag.empty()) {
        Interpreter sh = interpreter("sh", kTable[0]);
        sh.no_language = true;
        return sh;
    }
    for (const TableRow& row : kTable) {
        if (!has_tag(row.tags, tag)) continue;
        // sh is the system's own shell, the one every run goes through anyway.
        if (row.program == "sh" || found(std::string(row.program))) return interpreter(row.program, row);
        // When bash is missing, sh is taken without a lookup; when python3 is missing, python is
        // looked up.
        if (row.fallback == "sh" || (!row.fallback.empty() && found(std::string(row.fallback)))) {
            return interpreter(row.fallback, row);
        }
        // A matching row whose programs are all missing ends the search with nothing, since each
        // tag appears in one row only.
        return std::nullopt;
    }
    return std::nullopt;
}

std::string code_file_extension(std::string_view language) {
    const auto any_program = [](const std::string&) { return true; };
    const std::optional<Interpreter> chosen = choose_interpreter(language, any_program);
    return chosen ? chosen->extension : "txt";
}

}  // namespace kelvo
