// Which program runs a block, and how a program is found on the search path.
#include <gtest/gtest.h>

#include <set>

#include "store/interpreters.h"
#include "support/temp_folder.h"
#include "sys/search_path.h"

namespace kelvo {
namespace {

// Each row fixes which names the installed-check answers yes to, so the outcome depends only on
// the table and never on the machine. Read together, the rows require tags to be trimmed and
// matched without regard to case, the shell names and a blank tag to give sh, bash to fall back to
// sh, and python3 to be preferred to python.
TEST(Interpreters, TheTagChoosesTheProgramAmongThoseInstalled) {
    struct Case {
        std::string tag;
        std::set<std::string> installed;
        std::string program;  // "" when the block cannot be run
        std::string extension;
        std::vector<std::string> arguments;
        // True in the table only for the empty and all-space tags; a named shell such as "sh"
        // gives the same program with this false.
        bool no_language;
    };
    // sh is not among these names, yet rows with an empty set still expect sh, so choosing sh
    // cannot depend on the check answering yes.
    const std::set<std::string> everything = {"bash", "zsh", "python3", "python", "ruby", "perl", "node", "awk"};
    const std::vector<Case> cases = {
        {"", {}, "sh", "sh", {}, true},
        {"  ", {}, "sh", "sh", {}, true},
        {"sh", {}, "sh", "sh", {}, false},
        {"Console", {}, "sh", "sh", {}, false},
        {" terminal ", {}, "sh", "sh", {}, false},
        {"shell", {}, "sh", "sh", {}, false},
        {"posix", {}, "sh", "sh", {}, false},
        {"bash", everything, "bash", "sh", {}, false},
        {"bash", {}, "sh", "sh", {}, false},
        {"zsh", everything, "zsh", "sh", {}, false},
        {"zsh", {"bash"}, "", "", {}, false},
        {"Python", everything, "python3", "py", {}, false},
        {"PY", {"python"}, "python", "py", {}, false},
        {"python3", {"python"}, "python", "py", {}, false},
        {"python", {"bash", "perl"}, "", "", {}, false},
        {"rb", {"ruby"}, "ruby", "rb", {}, false},
        {"ruby", {}, "", "", {}, false},
        {"perl", {"perl"}, "perl", "pl", {}, false},
        {"js", {"node"}, "node", "js", {}, false},
        {"JavaScript", {"node"}, "node", "js", {}, false},
        {"node", {}, "", "", {}, false},
        {"awk", {"awk"}, "awk", "awk", {"-f"}, false},
        {"rust", everything, "", "", {}, false},
        {"c++", everything, "", "", {}, false},
        {"python extra", everything, "", "", {}, false},  // the fence's first word is the tag
    };
    for (const Case& c : cases) {
        const std::optional<Interpreter> chosen =
            choose_interpreter(c.tag, [&](const std::string& name) { return c.installed.count(name) > 0; });
        if (c.program.empty()) {
            EXPECT_FALSE(chosen.has_value()) << c.tag;
            continue;
        }
        // ASSERT rather than EXPECT: the comparisons below dereference chosen, which must not run
        // on an empty optional.
        ASSERT_TRUE(chosen.has_value()) << c.tag;
        EXPECT_EQ(chosen->program, c.program) << c.tag;
        EXPECT_EQ(chosen->extension, c.extension) << c.tag;
        EXPECT_EQ(chosen->arguments, c.arguments) << c.tag;
        EXPECT_EQ(chosen->no_language, c.no_language) << c.tag;
    }
}

// FileLookup is replaced by a map, so each path's facts are fixed; going by the comments on the
// rows, the first flag means a regular file and the second executable.
TEST(SearchPath, TheFirstExecutableRegularFileOfANonEmptyEntry) {
    const std::map<std::string, FileFacts> files = {
        {"/a/tool", {true, false}},      // not executable
        {"/b/tool", {true, true}},
        {"/c/tool", {true, true}},
        {"tool", {true, true}},          // what an empty entry would find in the current folder
        {"/d/folder", {false, false}},   // not a regular file
        {"./local", {true, false}},
    };
    // A path not in the map yields FileFacts{}, and rows that reach only such paths expect nothing
    // found.
    const FileLookup lookup = [&](const std::string& path) {
        const auto found = files.find(path);
        return found == files.end() ? FileFacts{} : found->second;
    };
    struct Case {
        std::string name;
        std::optional<std::string> path;
        std::optional<std::string> found;
    };
    // Trace of the second row: both empty entries are skipped even though "tool" alone is listed
    // as executable, "/c/" joins without a doubled slash to "/c/tool", and that match ends the
    // search before "/b". An unset path finds nothing for a bare name.
    const std::vector<Case> cases = {
        {"tool", "/a:/b:/c", "/b/tool"},
        {"tool", "::/c/:/b", "/c/tool"},
        {"tool", "", std::nullopt},
        {"tool", ":", std::nullopt},
        {"tool", std::nullopt, std::nullopt},
        {"tool", "/a", std::nullopt},
        {"folder", "/d", std::nullopt},
        {"./local", std::nullopt, "./local"},  // a name with a slash needs only be a regular file
        {"/d/folder", "/d", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(find_program(c.name, c.path, lookup), c.found) << c.name << " in " << c.path.value_or("(none)");
}

// The two-argument call looks at the real file system: mode 0601 sets only the execute bit for
// others and is still found, while 0644 and a folder are not.
TEST(SearchPath, AnyExecuteBitCountsOnTheRealFileSystem) {
    testing::TempFolder folder;
    testing::write_file(folder / "plain", "", 0644);
    testing::write_file(folder / "others", "", 0601);
    std::filesystem::create_directory(folder / "dir");
    EXPECT_EQ(find_program("plain", folder.path()), std::nullopt);
    EXPECT_EQ(find_program("others", folder.path()), folder / "others");
    EXPECT_EQ(find_program("dir", folder.path()), std::nullopt);
    EXPECT_EQ(find_program("missing", folder.path()), std::nullopt);
}

}  // namespace
}  // namespace kelvo
