/*
 * Checks clean_text, which makes text fit to print on a terminal: it drops escape sequences and
 * control characters, keeps line feeds, and turns tabs into four spaces and invalid bytes into
 * U+FFFD. Also checks that error_text gives the same message from a string, an errno value or an
 * error code, cutting a trailing (os error N).
 */
#include "text/clean.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "text/error_text.h"

namespace kelvo {
namespace {

TEST(CleanText, Table) {
    struct Case {
        const char* name;
        std::string text;
        std::string expected;
    };
    // An escape sequence is dropped up to its end, or to the end of the text if it has none, while
    // an encoded C1 control drops only itself, so the 31m after it stays; a no-break space is
    // kept.
    const std::vector<Case> cases = {
        {"plain text unchanged", "Hello, w\xC3\xB6rld \xE4\xB8\xAD", "Hello, w\xC3\xB6rld \xE4\xB8\xAD"},
        {"tab becomes four spaces", "a\tb", "a    b"},
        {"line feed kept, carriage return dropped", "a\r\nb\r", "a\nb"},
        {"other C0 controls dropped", std::string("a\x00\x01\x07\x08\x0b\x0c\x7f" "b", 10), "ab"},
        {"C1 controls dropped", "a\xC2\x80\xC2\x9B" "31mb\xC2\x9F" "c\xC2\xA0", "a31mbc\xC2\xA0"},
        {"cursor movement dropped", "a\x1b[2J\x1b[10;20Hb\x1b[Ac", "abc"},
        {"colour sequence dropped", "\x1b[1;38;2;255;0;0mred\x1b[0m", "red"},
        {"mode switch dropped", "x\x1b[?1049hy\x1b[?25lz", "xyz"},
        {"title ended by BEL", "a\x1b]0;evil title\x07" "b", "ab"},
        {"title ended by ST", "a\x1b]2;evil\x1b\\b", "ab"},
        {"OSC 52 clipboard write dropped", "a\x1b]52;c;ZXZpbA==\x07" "b", "ab"},
        {"unterminated OSC drops the rest", "a\x1b]0;no end", "a"},
        {"unterminated CSI drops the rest", "a\x1b[12;", "a"},
        {"two-character escape", "a\x1b" "cb\x1b=c", "abc"},
        {"escape at the end", "abc\x1b", "abc"},
        {"escape before a multi-byte character", "a\x1b\xC3\xA9" "b", "ab"},
        {"CSI final byte must be 64 to 126", "a\x1b[1;2\xC3\xA9~b", "ab"},
        {"invalid bytes become U+FFFD", "a\xFF" "b", "a\xEF\xBF\xBD" "b"},
    };
    for (const auto& c : cases) EXPECT_EQ(clean_text(c.text), c.expected) << c.name;
}

TEST(CleanText, NothingThatDrivesTheTerminalSurvives) {
    // Whatever a reply contains, the cleaned text holds no control character except line feed.
    std::string nasty;
    // Each byte value follows each way into a sequence: CSI, OSC, the BEL that ends an OSC, and a
    // lone escape.
    for (int b = 0; b < 256; ++b) {
        nasty += "\x1b[";
        nasty += static_cast<char>(b);
        nasty += "\x1b]";
        nasty += static_cast<char>(b);
        nasty += "\x07";
        nasty += static_cast<char>(b);
        nasty += "\x1b";
        nasty += static_cast<char>(b);
    }
    const std::string cleaned = clean_text(nasty);
    for (unsigned char ch : cleaned) EXPECT_TRUE(ch == '\n' || ch >= 0x20) << int(ch);
    // DEL and the two-byte C1 CSI pass the check above, so they are looked for separately.
    EXPECT_EQ(cleaned.find('\x7f'), std::string::npos);
    EXPECT_EQ(cleaned.find("\xC2\x9B"), std::string::npos);
}

TEST(ErrorText, CutsTheErrorNumberSuffix) {
    EXPECT_EQ(error_text(std::string_view("No such file or directory (os error 2)")), "No such file or directory");
    EXPECT_EQ(error_text(std::string_view("Permission denied")), "Permission denied");
    EXPECT_EQ(error_text(ENOENT), "No such file or directory");
    EXPECT_EQ(error_text(std::make_error_code(std::errc::permission_denied)), "Permission denied");
}

}  // namespace
}  // namespace kelvo
