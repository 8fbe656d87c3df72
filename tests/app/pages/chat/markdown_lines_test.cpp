/*
 * Checks the markdown-to-lines formatting used for chat text and code. format_text_segment appends
 * FormattedLines for a text segment, handling headings, rules, quotes, tables, lists, inline code
 * and bold, and wrapping by display width. format_code_block writes a header and then a padded
 * band for a code segment, shortening long user files, while conversation_format_width maps the
 * content area's width to the formatting width. describe shows each line with its styles and plain
 * shows its text alone.
 */
#include <gtest/gtest.h>

#include "screens/formatted_text.h"
#include "app/pages/chat/markdown_lines.h"

namespace kelvo {
namespace {

using testing::describe;
using testing::plain;

std::vector<FormattedLine> text_lines(const std::string& text, int width = 30, bool unicode = true) {
    std::vector<FormattedLine> lines;
    format_text_segment(text, FormatOptions{width, unicode}, lines);
    return lines;
}

std::string repeat(const std::string& piece, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += piece;
    return out;
}

TEST(MarkdownLines, EachLineKind) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
        int width = 30;
        bool unicode = true;
    };
    // Headings need one to six marks and a space, and a rule needs three or more of one mark and
    // spans the width, up to 40 at width 50. The spaced - - - is read as a list item. Tables are
    // kept as written apart from trimming and hard wrapping. List markers need a following space,
    // and numbered ones at most three digits and . or ). Nested items move right: four spaces or a
    // tab by four columns, twelve spaces by eight.
    const std::vector<Case> cases = {
        {"", {""}},
        {"# Title", {"[normal]  [heading]Title"}},
        {"###### Six marks", {"[normal]  [heading]Six marks"}},
        {"   ## Indented heading  ", {"[normal]  [heading]Indented heading"}},
        {"#Title", {"[normal]  #Title"}},
        {"####### Seven", {"[normal]  ####### Seven"}},
        {"---", {"[dim]  " + repeat("─", 30)}},
        {"***", {"[dim]  " + repeat("─", 40)}, 50},
        {"_____", {"[dim]  " + repeat("-", 30)}, 30, false},
        {"--", {"[normal]  --"}},
        {"-*-", {"[normal]  -*-"}},
        {"- - -", {"[dim]  • [normal]- -"}},
        {"> quoted words", {"[dim]  ▎ quoted words"}},
        {">", {"[dim]  ▎ "}},
        {"> quoted", {"[dim]  | quoted"}, 30, false},
        {"> **loud** quiet", {"[dim]  ▎ [heading]loud[normal] [dim]quiet"}},
        {"| a | b |   ", {"[normal]  | a | b |"}},
        {"| **not** `marked` |", {"[normal]  | **not** `marked` |"}},
        {"|x", {"[normal]  |x"}},
        {"|aaaaaaaaaa|bbbbbbbbbb|cccccccccc|", {"[normal]  |aaaaaaaaaa|bbbbbbbb", "[normal]bb|cccccccccc|"}, 20},
        {"- item", {"[dim]  • [normal]item"}},
        {"* item", {"[dim]  • [normal]item"}},
        {"+ item", {"[dim]  * [normal]item"}, 30, false},
        {"-item", {"[normal]  -item"}},
        {"    - nested", {"[dim]      • [normal]nested"}},
        {"\t- tab", {"[dim]      • [normal]tab"}},
        {"            - deep", {"[dim]          • [normal]deep"}},
        {"1. one", {"[dim]  1. [normal]one"}},
        {"12) twelve", {"[dim]  12) [normal]twelve"}},
        {"123. x", {"[dim]  123. [normal]x"}},
        {"1234. x", {"[normal]  1234. x"}},
        {"1.x", {"[normal]  1.x"}},
        {"1: x", {"[normal]  1: x"}},
        {"  plain  text  ", {"[normal]  plain text"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(describe(text_lines(c.text, c.width, c.unicode)), c.lines) << c.text;
    }
}

TEST(MarkdownLines, InlineCodeAndEmphasis) {
    struct Case {
        std::string text;
        std::string line;
    };
    // Backtick spans are code and keep their inner stars, and ** pairs are bold while single stars
    // stay literal. A lone ** turns the rest bold, and in a heading the words keep the heading
    // style around a code span.
    const std::vector<Case> cases = {
        {"use `two words` here", "[normal]  use [code]two words[normal] here"},
        {"a **bold** b", "[normal]  a [heading]bold[normal] b"},
        {"**two bold** words", "[normal]  [heading]two bold[normal] words"},
        {"a * b", "[normal]  a * b"},
        {"*single* stars", "[normal]  *single* stars"},
        {"`**not bold**`", "[normal]  [code]**not bold**"},
        {"`code`, then", "[normal]  [code]code[normal], then"},
        {"x ** y", "[normal]  x [heading]y"},
        {"## A `b` c", "[normal]  [heading]A[normal] [code]b[normal] [heading]c"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(describe(text_lines(c.text)), std::vector<std::string>{c.line}) << c.text;
    }
}

TEST(MarkdownLines, WrapsWithinTheWidth) {
    struct Case {
        std::string text;
        int width;
        std::vector<std::string> lines;
    };
    // Words move whole to the next line, while a word longer than the width is cut at width minus
    // the two-column margin. List, number and quote continuations indent under the text or repeat
    // the bar. Wide characters take two columns, so at width 21 a line stops at 20 when the next
    // one would reach 22. \r\n is one break, and a line of spaces comes out empty.
    const std::vector<Case> cases = {
        {"the quick brown fox jumps over the lazy dog",
         20,
         {"  the quick brown", "  fox jumps over the", "  lazy dog"}},
        {"# Alpha beta gamma delta", 20, {"  Alpha beta gamma", "  delta"}},
        {"- alpha beta gamma delta", 20, {"  • alpha beta gamma", "    delta"}},
        {"10. alpha beta gamma delta", 20, {"  10. alpha beta", "      gamma delta"}},
        {"> alpha beta gamma delta", 20, {"  ▎ alpha beta gamma", "  ▎ delta"}},
        {repeat("x", 25), 20, {"  " + repeat("x", 18), "  " + repeat("x", 7)}},
        {"ab " + repeat("x", 25) + " cd", 20, {"  ab", "  " + repeat("x", 18), "  " + repeat("x", 7) + " cd"}},
        {"日本語日本語日本語日本語", 20, {"  日本語日本語日本語", "  日本語"}},
        {"日本語日本語日本語日本語", 21, {"  日本語日本語日本語", "  日本語"}},
        {"ab日本語日本語日本語日本語", 21, {"  ab日本語日本語日本", "  語日本語"}},
        {"日本語 テキスト 日本語日本語", 20, {"  日本語 テキスト", "  日本語日本語"}},
        {"a\n\n  \nb", 20, {"  a", "", "", "  b"}},
        {"a\r\nb", 20, {"  a", "  b"}},
    };
    for (const Case& c : cases) {
        const std::vector<FormattedLine> lines = text_lines(c.text, c.width);
        EXPECT_EQ(plain(lines), c.lines) << c.text;
        // Every line's display width, margin included, stays within the given width.
        for (const FormattedLine& line : lines) EXPECT_LE(static_cast<int>(line.width()), c.width) << c.text;
    }
    // The continuation of a list item keeps the item's dim indentation.
    EXPECT_EQ(describe(text_lines("- alpha beta gamma delta", 20)),
              (std::vector<std::string>{"[dim]  • [normal]alpha beta gamma", "[dim]    [normal]delta"}));
}

std::vector<FormattedLine> block_lines(const MessageSegment& block, BlockOwner owner, int number, int width = 20,
                                       bool unicode = true) {
    std::vector<FormattedLine> lines;
    format_code_block(block, owner, number, FormatOptions{width, unicode}, lines);
    return lines;
}

std::string numbered_lines(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) text += (i > 1 ? "\n" : "") + std::string("line ") + std::to_string(i);
    return text;
}

TEST(CodeBlockLines, HeadersNameNumberLanguageOrFile) {
    struct Case {
        std::string language;
        BlockOwner owner;
        int number;
        bool unicode;
        std::string header;
    };
    // Assistant blocks are headed code N, with the language after a separator; user blocks take
    // number 0 and show their language, or file when there is none.
    const std::vector<Case> cases = {
        {"python", BlockOwner::Assistant, 1, true, "[dim]  code 1 · python"},
        {"python", BlockOwner::Assistant, 1, false, "[dim]  code 1 - python"},
        {"", BlockOwner::Assistant, 2, true, "[dim]  code 2"},
        {"", BlockOwner::User, 0, true, "[dim]  file"},
        {"csv", BlockOwner::User, 0, true, "[dim]  csv"},
    };
    for (const Case& c : cases) {
        const MessageSegment block{SegmentKind::Code, c.language, "x"};
        EXPECT_EQ(describe(block_lines(block, c.owner, c.number, 20, c.unicode).front()), c.header) << c.language;
    }
}

TEST(CodeBlockLines, CodeIsABandAsWideAsTheText) {
    // Each code row is the two-column margin plus a band exactly width wide: one space of padding,
    // the code, then spaces. The tab shows as four spaces, an empty line is all spaces, and 23 a's
    // split into 18 and 5 so one padding column stays at each end.
    const MessageSegment block{SegmentKind::Code, "", "x = 1\n\n\tindented\n" + repeat("a", 23)};
    const std::vector<FormattedLine> lines = block_lines(block, BlockOwner::Assistant, 1, 20);
    EXPECT_EQ(describe(lines), (std::vector<std::string>{
                                   "[dim]  code 1",
                                   "[normal]  [code] x = 1" + repeat(" ", 14),
                                   "[normal]  [code]" + repeat(" ", 20),
                                   "[normal]  [code]     indented" + repeat(" ", 7),
                                   "[normal]  [code] " + repeat("a", 18) + " ",
                                   "[normal]  [code] " + repeat("a", 5) + repeat(" ", 14),
                               }));
    // A wide character that would stick out goes to the next piece; the band stays W wide.
    const std::vector<FormattedLine> wide =
        block_lines(MessageSegment{SegmentKind::Code, "", repeat("a", 17) + "日x"}, BlockOwner::Assistant, 1, 20);
    ASSERT_EQ(wide.size(), 3u);
    // Content fits in 18 columns here; 17 a's leave one, too few for 日, so the row is filled with
    // spaces and 日 starts the next row.
    EXPECT_EQ(wide[1].plain(), "   " + repeat("a", 17) + "  ");
    EXPECT_EQ(wide[2].plain(), "   日x" + repeat(" ", 16));
    for (std::size_t i = 1; i < wide.size(); ++i) EXPECT_EQ(wide[i].width(), 22u);
}

TEST(CodeBlockLines, LongFilesInTheUsersMessagesAreShortened) {
    struct Case {
        int lines;
        BlockOwner owner;
        std::size_t shown;
        std::string note;  // empty: no note
    };
    // A user block over ten lines shows eight lines and a note with the rest, so 11 gives 3 more
    // and 12 gives 4; ten lines show whole, as does an assistant block of twelve.
    const std::vector<Case> cases = {
        {10, BlockOwner::User, 10, ""},
        {11, BlockOwner::User, 8, "[dim]  … 3 more lines"},
        {12, BlockOwner::User, 8, "[dim]  … 4 more lines"},
        {12, BlockOwner::Assistant, 12, ""},
    };
    for (const Case& c : cases) {
        const std::vector<FormattedLine> lines =
            block_lines(MessageSegment{SegmentKind::Code, "", numbered_lines(c.lines)}, c.owner, 1);
        // One header row, then the shown rows, then the note if there is one.
        const std::size_t expected = 1 + c.shown + (c.note.empty() ? 0 : 1);
        ASSERT_EQ(lines.size(), expected) << c.lines;
        // The header takes index 0, so lines[shown] is the last shown row and must begin with that
        // line's text.
        EXPECT_EQ(lines[c.shown].plain().rfind("   line " + std::to_string(c.shown) + " ", 0), 0u);
        if (!c.note.empty()) {
            EXPECT_EQ(describe(lines.back()), c.note);
        }
    }
    const std::vector<FormattedLine> ascii =
        block_lines(MessageSegment{SegmentKind::Code, "", numbered_lines(11)}, BlockOwner::User, 0, 20, false);
    // Without unicode, the ellipsis in the note becomes three dots.
    EXPECT_EQ(ascii.back().plain(), "  ... 3 more lines");
}

TEST(MarkdownLines, FormatWidthFollowsTheContentArea) {
    // The three cases fit width minus four, held at 17 when that would be smaller, as it is for 5.
    EXPECT_EQ(conversation_format_width(80), 76);
    EXPECT_EQ(conversation_format_width(21), 17);
    EXPECT_EQ(conversation_format_width(5), 17);
}

}  // namespace
}  // namespace kelvo
