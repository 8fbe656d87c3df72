// How typed paths are read, which folder is offered first, and how file errors and odd paths
// are shown.
#include <gtest/gtest.h>

#include <cerrno>
#include <unistd.h>

#include "exchange/user_paths.h"
#include "support/temp_folder.h"
#include "text/error_text.h"

namespace kelvo {
namespace {

using testing::TempFolder;

// Surrounding blanks are trimmed. A tilde is expanded only when it stands alone or before a slash,
// with extra slashes after it collapsed and a trailing one dropped. Backslash-space becomes a
// space while other backslashes stay. One pair of matching quotes is taken off and nothing inside
// them is expanded.
TEST(ExportUserPaths, TypedPaths) {
    struct Case {
        std::string typed;
        std::string path;
    };
    const std::vector<Case> cases = {
        {"  notes.md \t", "notes.md"},
        {"~", "/home/ann"},
        {"~/notes", "/home/ann/notes"},
        {"~//notes", "/home/ann/notes"},
        {"~/", "/home/ann"},
        {"~bob/notes", "~bob/notes"},
        {"a/~/b", "a/~/b"},
        {"My\\ Notes/chat\\ 1.md", "My Notes/chat 1.md"},
        {"back\\slash", "back\\slash"},
        // Quotes are taken off and nothing else is read.
        {"\"~/My Notes\\ x\"", "~/My Notes\\ x"},
        {"'/tmp/a b'", "/tmp/a b"},
        {"'/tmp/a b\"", "'/tmp/a b\""},
        {"\"", "\""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(typed_path(c.typed, "/home/ann"), c.path) << c.typed;
    // With no home folder known, the tilde is left as typed.
    EXPECT_EQ(typed_path("~/notes", std::nullopt), "~/notes");
}

// Either a message from error_text or an errno value is accepted, and lowercase wording comes
// back. EPERM reads the same as EACCES, and text that is not recognised is returned unchanged.
TEST(ExportUserPaths, FileErrorTexts) {
    EXPECT_EQ(file_error_text(error_text(ENOENT)), "it does not exist");
    EXPECT_EQ(file_error_text(error_text(EACCES)), "permission denied");
    EXPECT_EQ(file_error_text(error_text(ENOSPC)), "no space left on device");
    EXPECT_EQ(file_error_text("the folder does not exist"), "the folder does not exist");
    EXPECT_EQ(file_error_text(EPERM), "permission denied");
    EXPECT_EQ(file_error_text(EISDIR), "is a directory");
}

TEST(ExportUserPaths, ControlCharactersInPathsShowAsQuestionMarks) {
    // Line feed, ESC, DEL and the C1 control each become one ?, and the bracketed text after ESC
    // stays. The no-break space and accented letters are kept.
    EXPECT_EQ(shown_path("/tmp/a\nb\x1b[31m\x7f\u0085\u00a0é.md"), "/tmp/a?b?[31m??\u00a0é.md");
    // A byte that is not valid UTF-8 is shown as the replacement character, not as ?.
    EXPECT_EQ(shown_path("bad\xFF"), "bad\xEF\xBF\xBD");
}

// The last folder is offered if it still exists, then home. When home is not a folder (here it is
// a file) or is unknown, the current working directory is offered.
TEST(ExportUserPaths, TheDefaultFolder) {
    TempFolder last, home;
    EXPECT_EQ(default_folder(last.path(), home.path()), last.path());
    EXPECT_EQ(default_folder(last / "gone", home.path()), home.path());
    EXPECT_EQ(default_folder("", home.path()), home.path());
    testing::write_file(home / "file", "x");
    // The 4096-byte buffer holds the working directory path; the assertion stops the test if
    // getcwd fails.
    char here[4096];
    ASSERT_NE(::getcwd(here, sizeof here), nullptr);
    EXPECT_EQ(default_folder("", home / "file"), here);
    EXPECT_EQ(default_folder("", std::nullopt), here);
}

}  // namespace
}  // namespace kelvo
