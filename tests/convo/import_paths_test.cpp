/*
 * Tests the helpers for paths typed by the user. typed_path trims spaces, unescapes
 * backslash-spaces, strips a matching pair of quotes, and expands a leading ~ against the given
 * home. file_error_text turns errno values into short texts. printable_path shows control
 * characters as "?" and invalid bytes as a replacement character.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "convo/import_paths.h"

namespace kelvo {
namespace {

TEST(ImportPaths, TypedPaths) {
    const std::optional<std::string> home = "/home/u";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"  notes.md  ", "notes.md"},
        {"my\\ notes.md", "my notes.md"},
        {"\"my notes.md\"", "my notes.md"},
        {"'a\\ b'", "a\\ b"},  // inside quotes nothing else changes
        {"\"notes.md'", "\"notes.md'"},
        {"~", "/home/u"},
        {"~/", "/home/u"},
        {"~/docs/a.md", "/home/u/docs/a.md"},
        {"~//docs", "/home/u/docs"},
        {"~user/a.md", "~user/a.md"},
        {"docs/~/a", "docs/~/a"},
        {"\"~/my notes.md\"", "/home/u/my notes.md"},
    };
    for (const auto& [typed, path] : cases) EXPECT_EQ(typed_path(typed, home), path) << typed;
    // With no home the tilde is kept as typed; a home of "/" gives "/a", not "//a".
    EXPECT_EQ(typed_path("~/a", std::nullopt), "~/a");
    EXPECT_EQ(typed_path("~/a", std::string("/")), "/a");
}

TEST(ImportPaths, ShortFileErrors) {
    EXPECT_EQ(file_error_text(ENOENT), "it does not exist");
    EXPECT_EQ(file_error_text(EACCES), "permission denied");
    EXPECT_EQ(file_error_text(EISDIR), "is a directory");
}

TEST(ImportPaths, ControlCharactersAreShownAsQuestionMarks) {
    EXPECT_EQ(printable_path("a\nb\tc\x1b[1m"), "a?b?c?[1m");
    EXPECT_EQ(printable_path("caf\xC3\xA9 \xC2\x85"), "café ?");  // U+0085 is a control character
    EXPECT_EQ(printable_path("bad\xFF"), "bad\xEF\xBF\xBD");
}

}  // namespace
}  // namespace kelvo
