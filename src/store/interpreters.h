// Which program runs a code block, chosen by the block's language tag.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

struct Interpreter {
    std::string program;                 // as named to the shell: "sh", "python3", ...
    std::vector<std::string> arguments;  // before the code file
    std::string extension;               // of the code file, without the dot
    bool no_language = false;            // the block named none, so sh was chosen for it
};

// Whether a program of that name can be found (on the search path, in the program).
using ProgramFound = std::function<bool(const std::string& name)>;

// The tag is trimmed and lower-cased first. Nothing for a language that has no interpreter
// here, or whose interpreter is not installed.
std::optional<Interpreter> choose_interpreter(std::string_view language, const ProgramFound& found);

// The extension the language's code file would get when run, whether or not its program is
// installed; "txt" for languages that are not run at all.
std::string code_file_extension(std::string_view language);

}  // namespace kelvo
