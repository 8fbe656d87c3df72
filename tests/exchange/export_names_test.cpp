/*
 * Checks the naming helpers an export relies on: which typed word picks a format, how a chat title
 * becomes a file-name stem, and when an extension is added to a name.
 */
#include <gtest/gtest.h>

#include "exchange/export_names.h"

namespace kelvo {
namespace {

// The match ignores case and strips leading dots, so ".MD" and "..html" both count. It accepts the
// full words "markdown" and "text". A prefix such as "mark", or an empty word, gives no format.
TEST(ExportNames, FormatWords) {
    const std::vector<std::pair<std::string, std::optional<ExportFormat>>> cases = {
        {"md", ExportFormat::Markdown}, {".MD", ExportFormat::Markdown},   {"markdown", ExportFormat::Markdown},
        {"mark", std::nullopt},         {"HTM", ExportFormat::Html},       {"..html", ExportFormat::Html},
        {"text", ExportFormat::PlainText}, {"json", ExportFormat::ChatFile}, {"", std::nullopt},
    };
    for (const auto& [word, format] : cases) EXPECT_EQ(format_of_word(word), format) << word;
}

// Each character that is not a letter, number, space or hyphen becomes "_". Leading and trailing
// spaces, dots and underscores are then trimmed. For example, "  ..Plans: 2026/27?_ " becomes
// "Plans_ 2026_27". An empty result falls back to "chat", and the stem is cut to 60 characters.
TEST(ExportNames, TitleFileStems) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Apple pie", "Apple pie"},
        {"Plan: ver 2 / draft?", "Plan_ ver 2 _ draft"},
        {"  ..Plans: 2026/27?_ ", "Plans_ 2026_27"},
        {"Grüße an Zoë", "Grüße an Zoë"},
        {"日本語のメモ", "日本語のメモ"},
        {"日々〇½ ٣", "日々〇½ ٣"},                  // letters and numbers of every script
        {"Qu’est-ce que c’est ?", "Qu_est-ce que c_est"},  // punctuation beyond ASCII
        {"Cafe\u0301 «x» x\u2E18", "Cafe_ _x_ x"},     // a combining accent is no letter
        {"★★★", "chat"},
        {"...", "chat"},
        {"", "chat"},
        {std::string(70, 'a'), std::string(60, 'a')},
    };
    for (const auto& [title, stem] : cases) EXPECT_EQ(title_file_stem(title), stem) << title;
}

// The extension is added unless the name already ends with it. A different extension stays and
// gets the new one appended, as in "notes.md.html". A name ending in a bare dot is left unchanged.
TEST(ExportNames, FileNamesFollowTheFormat) {
    EXPECT_EQ(export_file_name("notes", ExportFormat::Markdown), "notes.md");
    EXPECT_EQ(export_file_name("notes", ExportFormat::Html), "notes.html");
    EXPECT_EQ(export_file_name("notes.html", ExportFormat::Html), "notes.html");
    EXPECT_EQ(export_file_name("notes.md", ExportFormat::Html), "notes.md.html");
    EXPECT_EQ(export_file_name("notes.", ExportFormat::PlainText), "notes.");
}

}  // namespace
}  // namespace kelvo
