/*
 * Tests wrap, which splits text into lines no wider than a column count. The table fixes each edge
 * rule with one case: line feeds and blank lines are kept, leading indentation repeats on
 * continuation lines, inner spaces survive but vanish at a break, and an over-long word is broken
 * across lines. The second test checks the same rules as properties over generated prose at
 * several widths.
 */
#include "text/wrap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/width.h"

namespace kelvo {
namespace {

using Lines = std::vector<std::string>;

TEST(Wrap, Table) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t width;
        Lines expected;
    };
    // Width 0 acts as width 1. A wide character on a one-column line still gets a line of its own,
    // so a line can be one column wider than asked.
    const std::vector<Case> cases = {
        {"empty text", "", 10, {""}},
        {"trailing line feed", "a\n", 10, {"a", ""}},
        {"blank line kept", "a\n\nb", 10, {"a", "", "b"}},
        {"words fill lines", "abc def ghi", 7, {"abc def", "ghi"}},
        {"exact fit", "abc de", 6, {"abc de"}},
        {"width 0 taken as 1", "ab", 0, {"a", "b"}},
        {"indentation repeats", "  abc def ghi jkl", 10, {"  abc def", "  ghi jkl"}},
        {"long word broken", "abcdefghijklmnopqrstuvwxy", 10, {"abcdefghij", "klmnopqrst", "uvwxy"}},
        {"long word after a word starts a fresh line", "hi abcdefghijkl", 5, {"hi", "abcde", "fghij", "kl"}},
        {"long word keeps indentation", "  abcdefghij", 6, {"  abcd", "  efgh", "  ij"}},
        {"two spaces survive", "ab  cd", 10, {"ab  cd"}},
        {"three spaces survive", "ab   cd", 10, {"ab   cd"}},
        {"spaces dropped at the break", "ab  cd", 4, {"ab", "cd"}},
        {"spaces only up to the edge", "ab      cd", 5, {"ab", "cd"}},
        {"trailing spaces dropped", "abc   ", 10, {"abc"}},
        {"spaces only", "    ", 10, {""}},
        {"wide word moves whole", "abc \xE4\xB8\xAD\xE6\x96\x87", 5, {"abc", "\xE4\xB8\xAD\xE6\x96\x87"}},
        {"wide char never straddles the edge", "abcd\xE4\xB8\xAD", 5, {"abcd", "\xE4\xB8\xAD"}},
        {"wide char wider than the line", "a\xE4\xB8\xAD", 1, {"a", "\xE4\xB8\xAD"}},
        {"combining marks take no room", "e\xCC\x81" "e\xCC\x81" "e\xCC\x81", 2, {"e\xCC\x81" "e\xCC\x81", "e\xCC\x81"}},
        {"tab is not expanded", "a\tb c", 3, {"a\tb", "c"}},
    };
    for (const auto& c : cases) EXPECT_EQ(wrap(c.text, c.width), c.expected) << c.name;
}

TEST(Wrap, ProseLinesStayWithinWidthAndKeepEveryWord) {
    std::string text;
    const char* words[] = {"the", "quick", "\xE4\xB8\xAD\xE6\x96\x87", "fox", "jumps", "caf\xC3\xA9",
                           "over", "extraordinarily-long-hyphenated-word", "a", "lazy", "dog."};
    // A step of 7 is coprime to 11, so all eleven words appear. Every 37th word ends with a line
    // feed.
    for (int i = 0; i < 400; ++i) {
        text += words[(i * 7) % 11];
        text += (i % 37 == 36) ? "\n" : " ";
    }
    for (std::size_t width : {1u, 2u, 7u, 13u, 40u, 80u}) {
        std::string joined;
        for (const std::string& line : wrap(text, width)) {
            // Widths 1 and 2 share the bound 2, because a two-column character cannot be split.
            EXPECT_LE(text_width(line), std::max<std::size_t>(width, 2)) << line;
            EXPECT_TRUE(line.empty() || line.back() != ' ') << line;
            joined += line;
        }
        // With spaces and line feeds stripped from the input and spaces stripped from the output,
        // the two strings must be equal. So wrap may only move or drop white space, never lose or
        // reorder other characters.
        std::string expected;
        for (char ch : text)
            if (ch != ' ' && ch != '\n') expected += ch;
        std::string got;
        for (char ch : joined)
            if (ch != ' ') got += ch;
        EXPECT_EQ(got, expected) << "width " << width;
    }
}

}  // namespace
}  // namespace kelvo
