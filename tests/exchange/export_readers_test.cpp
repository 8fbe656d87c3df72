// Exports are written here by hand, line by line as the exporter lays them out, so that reading
// them back is tested against the layout rather than against the exporter's code.
#include <gtest/gtest.h>

#include "exchange/export_readers.h"

namespace kelvo {
namespace {

// The 60-hyphen separator of the plain-text layout; a line of 59 hyphens is not one.
const std::string kRule(60, '-');

// One message as it should read back. The detail is the text in parentheses after the role label;
// it is nullopt when absent or blank.
struct Expected {
    Role role;
    std::optional<std::string> detail;
    std::string time;
    std::string content;
};

// The ASSERTs stop on a missing result or a wrong count, so indexing below never goes past the
// end. Each EXPECT is tagged with the message index.
void expect_messages(const std::optional<ImportedExport>& read, const std::vector<Expected>& expected) {
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->messages.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const ImportedMessage& got = read->messages[i];
        EXPECT_EQ(got.role, expected[i].role) << i;
        EXPECT_EQ(got.detail, expected[i].detail) << i;
        EXPECT_EQ(got.time, expected[i].time) << i;
        EXPECT_EQ(got.content, expected[i].content) << i;
    }
}

// The sample has fenced blocks holding header-like lines and a tilde line inside a backtick fence,
// a tilde-fenced message, a line with surrounding spaces, and a system-prompt quote.
std::string markdown_export() {
    return "# Trip plans\n"
           "\n"
           "Exported 2026-10-21T10:24:00 from Kelvo\n"
           "\n"
           "> System prompt: Be brief.\n"
           "\n"
           "## You\n"
           "*2026-10-20T09:00:00*\n"
           "\n"
           "Where should we go?\n"
           "\n"
           "## Assistant (llama3.2:3b @ ollama-local)\n"
           "*2026-10-20T09:00:05*\n"
           "\n"
           "Write this down:\n"
           "```markdown\n"
           "## You\n"
           "  ~~~\n"
           "## Assistant\n"
           "```\n"
           "  indented tail  \n"
           "\n"
           "## Assistant (qwen2.5)\n"
           "*2026-10-20T09:01:00*\n"
           "\n"
           "~~~\n"
           "## You\n"
           "~~~\n"
           "\n"
           "## Assistant\n"
           "*2026-10-20T09:02:00*\n"
           "\n"
           "**Bold** first\n"
           "\n";
}

// Header lines inside a fence stay content, and "~~~" does not close a backtick fence. Blank lines
// after a message are dropped, but the spaces within "  indented tail  " are kept. The title,
// Exported line and prompt are not messages.
TEST(ImportMarkdownReader, AnExportReadsBackWithRolesTimesModelsAndServers) {
    const std::optional<ImportedExport> read = read_markdown_export(markdown_export());
    expect_messages(read, {
                              {Role::User, std::nullopt, "2026-10-20T09:00:00", "Where should we go?"},
                              {Role::Assistant, "llama3.2:3b @ ollama-local", "2026-10-20T09:00:05",
                               "Write this down:\n```markdown\n## You\n  ~~~\n## Assistant\n```\n  indented tail  "},
                              {Role::Assistant, "qwen2.5", "2026-10-20T09:01:00", "~~~\n## You\n~~~"},
                              {Role::Assistant, std::nullopt, "2026-10-20T09:02:00", "**Bold** first"},
                          });
    EXPECT_EQ(read->title, "Trip plans");
    EXPECT_EQ(read->system_prompt, "Be brief.");
}

TEST(ImportMarkdownReader, HeadersTimesAndWhatIsNotAnExport) {
    struct Case {
        std::string name;
        std::string text;
        std::vector<Expected> messages;  // empty: not recognized
    };
    // A header needs "## " followed by exactly "You" or "Assistant", optionally with " (detail)".
    // Spaces and a CR around the label are tolerated. A time line counts only directly after the
    // header, with text between the stars. "( )" gives no detail, an empty message is kept, and an
    // unclosed fence swallows the rest.
    const std::vector<Case> cases = {
        {"no messages", "# Title\n\nExported now from Kelvo\n", {}},
        {"empty", "", {}},
        {"unknown labels", "## Youth\n## Assistant(x)\n## assistant\n##You\n", {}},
        {"a label with spaces around it", "##   You  \r\nhi\r\n", {{Role::User, std::nullopt, "", "hi"}}},
        {"no time line", "## You\n\nhi\n", {{Role::User, std::nullopt, "", "hi"}}},
        {"a time line only right after the header",
         "## You\nhi\n*not a time*\n",
         {{Role::User, std::nullopt, "", "hi\n*not a time*"}}},
        {"a lone star is content", "## You\n*\n", {{Role::User, std::nullopt, "", "*"}}},
        {"an empty detail", "## Assistant ( )\nok\n", {{Role::Assistant, std::nullopt, "", "ok"}}},
        {"an empty message", "## You\n*t*\n\n## You\nsecond\n",
         {{Role::User, std::nullopt, "t", ""}, {Role::User, std::nullopt, "", "second"}}},
        {"an unclosed fence runs to the end", "## You\n```\n## Assistant\n",
         {{Role::User, std::nullopt, "", "```\n## Assistant"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<ImportedExport> read = read_markdown_export(c.text);
        // An empty expectation means the reader must return nullopt, so "recognized with no
        // messages" cannot be expressed and is never expected.
        if (c.messages.empty()) {
            EXPECT_FALSE(read.has_value());
        } else {
            expect_messages(read, c.messages);
        }
    }
}

// Once the first header is read, lines that start with "# " or "> System prompt:" are message
// content. A prompt that is empty before the first header gives nullopt.
TEST(ImportMarkdownReader, TitleAndSystemPromptComeOnlyBeforeTheFirstMessage) {
    const std::optional<ImportedExport> read =
        read_markdown_export("# First\n> System prompt: \n## You\n# Not a title\n> System prompt: no\n");
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->title, "First");
    EXPECT_EQ(read->system_prompt, std::nullopt);
    EXPECT_EQ(read->messages[0].content, "# Not a title\n> System prompt: no");
}

// The plain-text layout: title, optional Exported line, a rule, then each message followed by its
// own rule.
std::string plain_text_export(const std::vector<std::string>& messages, bool exported_line = true) {
    std::string text = "Trip plans\n";
    if (exported_line) text += "Exported 2026-10-21T10:24:00\n";
    text += kRule + "\n";
    for (const std::string& message : messages) text += message + "\n" + kRule + "\n";
    return text;
}

// A rule followed by non-header text stays inside the message. The trailing newline before the
// next rule is dropped, but leading and trailing spaces are kept. "[]" gives an empty time.
TEST(ImportPlainTextReader, AnExportReadsBack) {
    const std::string text = plain_text_export({
        "[2026-10-20T09:00:00] You\nWhere should we go?",
        "[2026-10-20T09:00:05] Assistant (llama3.2:3b @ ollama-local)\nAbove the line\n" + kRule +
            "\nbelow the line\n",
        "[] Assistant\n  spaced  ",
    });
    const std::optional<ImportedExport> read = read_plain_text_export(text);
    expect_messages(read, {
                              {Role::User, std::nullopt, "2026-10-20T09:00:00", "Where should we go?"},
                              {Role::Assistant, "llama3.2:3b @ ollama-local", "2026-10-20T09:00:05",
                               "Above the line\n" + kRule + "\nbelow the line"},
                              {Role::Assistant, std::nullopt, "", "  spaced  "},
                          });
    EXPECT_EQ(read->title, "Trip plans");
    EXPECT_EQ(read->system_prompt, std::nullopt);
}

TEST(ImportPlainTextReader, WhereARuleEndsAMessageAndWhatIsNotAnExport) {
    struct Case {
        std::string name;
        std::string text;
        std::vector<Expected> messages;  // empty: not recognized
    };
    // A rule ends a message only when the next non-blank line is a header, or when the text ends.
    // CRLF line ends and blank lines between messages are accepted, and a final rule may be
    // missing. A rule must follow the title, the first block must be a header, and one unknown
    // label rejects the whole file.
    const std::vector<Case> cases = {
        {"without the Exported line", plain_text_export({"[t] You\nhi"}, false),
         {{Role::User, std::nullopt, "t", "hi"}}},
        {"Windows line ends", "T\r\nExported x\r\n" + kRule + "\r\n[t] You\r\nhi\r\n" + kRule + "\r\n",
         {{Role::User, std::nullopt, "t", "hi"}}},
        {"blank lines between messages", "T\n" + kRule + "\n\n[a] You\nq\n" + kRule + "\n  \n[b] Assistant\nr\n" + kRule + "\n\n\n",
         {{Role::User, std::nullopt, "a", "q"}, {Role::Assistant, std::nullopt, "b", "r"}}},
        {"a rule followed by blank lines and text is content",
         plain_text_export({"[t] You\nhi\n" + kRule + "\n\nmore"}),
         {{Role::User, std::nullopt, "t", "hi\n" + kRule + "\n\nmore"}}},
        {"a last message without its rule", "T\n" + kRule + "\n[t] You\nhi\n",
         {{Role::User, std::nullopt, "t", "hi"}}},
        {"a line that is not a header", "T\n" + kRule + "\nhello\n", {}},
        {"an unknown label", plain_text_export({"[t] Me\nhi"}), {}},
        {"no rule under the title", "T\nExported x\n\n[t] You\nhi\n", {}},
        {"a rule of 59 hyphens", "T\n" + std::string(59, '-') + "\n[t] You\nhi\n", {}},
        {"no messages", plain_text_export({}), {}},
        {"only blank lines", "\n\n\n", {}},
        {"empty", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<ImportedExport> read = read_plain_text_export(c.text);
        if (c.messages.empty()) {
            EXPECT_FALSE(read.has_value());
        } else {
            expect_messages(read, c.messages);
        }
    }
}

// The Markdown reader accepts this plain-text export, as the first assertion confirms, yet
// read_export must still return the plain-text reading. Text that neither layout accepts gives
// nullopt.
TEST(ImportReaders, EachExportReadsBackAsWhatItWas) {
    // A plain-text export whose message holds a Markdown header line: read as Markdown it would
    // become one message made of the wrong lines.
    const std::string plain = plain_text_export({
        "[2026-10-20T09:00:00] You\nFormat this:\n```\n## You\n```",
        "[2026-10-20T09:00:05] Assistant (qwen2.5)\nDone.",
    });
    ASSERT_TRUE(read_markdown_export(plain).has_value());
    expect_messages(read_export(plain), {
                                            {Role::User, std::nullopt, "2026-10-20T09:00:00", "Format this:\n```\n## You\n```"},
                                            {Role::Assistant, "qwen2.5", "2026-10-20T09:00:05", "Done."},
                                        });
    // A Markdown export is still read as Markdown.
    const std::optional<ImportedExport> markdown = read_export(markdown_export());
    ASSERT_TRUE(markdown.has_value());
    EXPECT_EQ(markdown->messages.size(), 4u);
    EXPECT_EQ(markdown->system_prompt, "Be brief.");
    EXPECT_FALSE(read_export("just some notes\n").has_value());
}

}  // namespace
}  // namespace kelvo
