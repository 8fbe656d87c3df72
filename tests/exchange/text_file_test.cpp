/*
 * Checks read_text_file, clean_file_text, file_display_name and count_lines. Each refusal a read
 * can give must produce its own exact message, and a size over the limit is printed with digit
 * groups. Loaded text is normalised before use, and display names and line counts must come out as
 * listed. The tests create real files, a folder and a named pipe inside a TempFolder, so each
 * check meets an actual file system object.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "exchange/text_file.h"
#include "support/temp_folder.h"

namespace kelvo {
namespace {

using testing::TempFolder;
using testing::write_file;

// One table of paths drives every outcome. The limit of 10 bytes passed below means ten.txt just
// fits and eleven.txt is one byte over, so the size check is tested at its boundary.
TEST(ImportTextFile, EachCheckHasItsMessage) {
    TempFolder folder;
    write_file(folder / "notes.md", "# Notes\n");
    write_file(folder / "ten.txt", "0123456789");
    write_file(folder / "eleven.txt", "0123456789X");
    // The string is built with an explicit length of 5 so the embedded NUL byte is kept; a plain
    // literal would stop at it.
    write_file(folder / "zero.bin", std::string("ab\0cd", 5));
    // The last byte does not start a valid UTF-8 sequence, so this file passes the size and NUL
    // checks and is refused only by the encoding check.
    write_file(folder / "latin1.txt", "caf\xE9");
    ::mkdir((folder / "docs").c_str(), 0700);
    ::mkfifo((folder / "pipe").c_str(), 0600);
    const std::string f = folder.path();
    struct Case {
        std::string path;
        std::string message;  // empty: the file reads
    };
    // notes.md/x fails because an ordinary file stands where a directory is needed. The last case
    // shows that a newline in a path is printed as ? in the message, so an error text stays on one
    // line.
    const std::vector<Case> cases = {
        {f + "/notes.md", ""},
        {f + "/ten.txt", ""},
        {f + "/missing.md", "Cannot open " + f + "/missing.md: it does not exist."},
        {f + "/notes.md/x", "Cannot open " + f + "/notes.md/x: not a directory."},
        {f + "/docs", f + "/docs is a folder, not a file."},
        {f + "/pipe", f + "/pipe is not an ordinary file."},
        {f + "/eleven.txt", f + "/eleven.txt is 11 bytes; the most that can be loaded is 10. Cut it down and try again."},
        {f + "/zero.bin", f + "/zero.bin looks like a binary file, not text."},
        {f + "/latin1.txt",
         f + "/latin1.txt is not UTF-8 text (it may be a binary file, or use another character set)."},
        {f + "/new\nline.md", "Cannot open " + f + "/new?line.md: it does not exist."},
    };
    for (const Case& c : cases) {
        const Result<TextFile> file = read_text_file(c.path, 10);
        if (c.message.empty()) {
            EXPECT_TRUE(file.ok()) << c.path << ": " << file.error();
        } else {
            // ASSERT ends the test here, so error() is never read from a result that succeeded.
            ASSERT_FALSE(file.ok()) << c.path;
            EXPECT_EQ(file.error(), c.message);
        }
    }
}

TEST(ImportTextFile, AFileThatCannotBeReadSaysWhy) {
    // The superuser can read a file with mode 0000, so the expected refusal would not happen.
    if (::geteuid() == 0) GTEST_SKIP() << "root reads any file";
    TempFolder folder;
    // Mode 0000 leaves the file present but unreadable, which gives the Cannot read wording
    // instead of the not-exist text.
    write_file(folder / "secret.txt", "x", 0000);
    const Result<TextFile> file = read_text_file(folder / "secret.txt", 10);
    ASSERT_FALSE(file.ok());
    EXPECT_EQ(file.error(), "Cannot read " + folder / "secret.txt" + ": permission denied.");
}

TEST(ImportTextFile, LargeSizesAreWrittenInDigitGroups) {
    TempFolder folder;
    // This is one byte more than the 20,000,000 that the expected message gives for kLoadLimit.
    // The size check fires and both numbers are printed with a comma every three digits.
    write_file(folder / "big.txt", std::string(20000001, 'a'));
    const Result<TextFile> file = read_text_file(folder / "big.txt", kLoadLimit);
    ASSERT_FALSE(file.ok());
    EXPECT_EQ(file.error(), folder / "big.txt" +
                                " is 20,000,001 bytes; the most that can be loaded is 20,000,000. Cut it down and try again.");
}

// Each pair is raw bytes, then the expected result. A leading byte order mark is dropped, and both
// CR LF and a lone CR become LF; for example, old CR mac CR CR LF gives old, mac and an empty
// line. Escape sequences go whole, other control characters including DEL and a two-byte C1
// control go, and tabs and multi-byte text stay.
TEST(ImportTextFile, TheTextIsCleaned) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"\xEF\xBB\xBFline one\r\nline two\r\n", "line one\nline two\n"},
        {"old\rmac\r\r\n", "old\nmac\n\n"},
        {"tab\tstays\n", "tab\tstays\n"},
        {"a\x1b[1;31mred\x1b[0m b", "ared b"},
        {"a\x1b]0;title\x07 b", "a b"},
        {"a\x1b]8;;http://x\x1b\\link\x1b]8;;\x1b\\ b", "alink b"},
        {"a\x1b(b", "a(b"},  // a lone escape goes, what follows stays
        {"a\x1b[31", "a"},    // an unfinished sequence runs to the end
        {"bell\x07 nul-free\x7f \xC2\x85next", "bell nul-free next"},
        {"caf\xC3\xA9 \xE2\x80\xA8", "café \xE2\x80\xA8"},  // U+2028 is not a control character
        {"mid\xEF\xBB\xBF", "mid\xEF\xBB\xBF"},                // only a leading mark goes
    };
    // The raw text is printed on failure so the failing case can be told apart.
    for (const auto& [raw, clean] : cases) EXPECT_EQ(clean_file_text(raw), clean) << raw;
}

// The display name is the last path part. A newline becomes a space, and a byte that is not valid
// UTF-8 becomes the U+FFFD replacement character. A path with nothing after its slash is shown as
// it stands.
TEST(ImportTextFile, DisplayNamesAndLineCounts) {
    EXPECT_EQ(file_display_name("/tmp/docs/notes.md"), "notes.md");
    EXPECT_EQ(file_display_name("a\nb.md"), "a b.md");
    EXPECT_EQ(file_display_name("x/bad\xFF.txt"), "bad\xEF\xBF\xBD.txt");
    EXPECT_EQ(file_display_name("/"), "/");
    // Each newline ends a line, and text after the last newline counts as one more line. For
    // example, one then newline then two gives 2, a lone newline gives 1, a then two newlines
    // gives 2, and the empty string gives 0.
    const std::vector<std::pair<std::string, std::size_t>> lines = {
        {"", 0}, {"one", 1}, {"one\n", 1}, {"one\ntwo", 2}, {"one\ntwo\n", 2}, {"\n", 1}, {"a\n\n", 2},
    };
    for (const auto& [text, count] : lines) EXPECT_EQ(count_lines(text), count) << text;
}

}  // namespace
}  // namespace kelvo
