/*
 * Checks split_shell_words, which splits a line into words as a shell would, with quotes and
 * backslashes, and flags a line a shell would keep reading. Also checks join_shell_words, whose
 * output must split back into the same words.
 */
#include <gtest/gtest.h>

#include "text/shell_words.h"

namespace kelvo {
namespace {

TEST(ShellWords, SplitsAsAShellDoes) {
    struct Case {
        std::string line;
        std::vector<std::string> words;
    };
    // Inside double quotes, a backslash before an ordinary character is kept. Quoted pieces next
    // to each other join into one word, and '' makes an empty word.
    const std::vector<Case> cases = {
        {"", {}},
        {"   ", {}},
        {"npx -y server /home/me/notes", {"npx", "-y", "server", "/home/me/notes"}},
        {"  a\t b  ", {"a", "b"}},
        {"node 'My Notes/index.js'", {"node", "My Notes/index.js"}},
        {"echo \"a \\\"quoted\\\" word\"", {"echo", "a \"quoted\" word"}},
        {"echo \"back\\slash\"", {"echo", "back\\slash"}},
        {"echo 'it'\\''s'", {"echo", "it's"}},
        {"a\\ b c", {"a b", "c"}},
        {"''", {""}},
        {"x\"\"y", {"xy"}},
        {"caf\xc3\xa9 '\xe6\x88\x91'", {"caf\xc3\xa9", "\xe6\x88\x91"}},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.line);
        const ShellWords split = split_shell_words(item.line);
        EXPECT_FALSE(split.problem);
        EXPECT_EQ(split.words, item.words);
    }
}

TEST(ShellWords, RefusesWhatAShellWouldWaitFor) {
    // Each line ends inside a quote or after a lone backslash; the last one escapes its own
    // closing quote.
    for (const std::string line : {"echo 'open", "echo \"open", "echo trailing\\", "a \"b\\\""}) {
        SCOPED_TRACE(line);
        EXPECT_TRUE(split_shell_words(line).problem);
    }
}

TEST(ShellWords, WrittenBackSplitsToTheSameWords) {
    const std::vector<std::vector<std::string>> lists = {
        {"mcp-server-filesystem", "/home/me/notes"},
        {"node", "My Notes/index.js", ""},
        {"sh", "-c", "echo 'hi' \"there\" $HOME\\n; exit 2"},
        {"it's", "a\tb", "caf\xc3\xa9"},
    };
    for (const auto& words : lists) {
        const std::string line = join_shell_words(words);
        SCOPED_TRACE(line);
        EXPECT_EQ(split_shell_words(line).words, words);
    }
    // Words that need no quoting are written bare, unlike shell_command_line, and a word with a
    // space is single-quoted.
    EXPECT_EQ(join_shell_words({"mcp-server-filesystem", "/home/me/notes"}), "mcp-server-filesystem /home/me/notes");
    EXPECT_EQ(join_shell_words({"node", "My Notes"}), "node 'My Notes'");
}

}  // namespace
}  // namespace kelvo
