/*
 * Table tests for the chat page's command parsing: splitting a typed slash command into a lowered
 * word and its argument, reading whole numbers, reading export arguments and mapping look names to
 * numbers. Each table pairs an input with its expected result and reports the input on failure.
 */
#include <gtest/gtest.h>

#include "app/pages/chat/commands/command_line.h"
#include "app/pages/chat/commands/exchange_commands.h"
#include "app/pages/chat/commands/look_command.h"

namespace kelvo {
namespace {

TEST(SlashCommandLine, SplitsTheWordFromItsArgument) {
    struct Case {
        std::string typed;
        CommandLine line;
    };
    // Any leading slashes and the white space around the word are dropped; the argument keeps its
    // inner spacing.
    const std::vector<Case> cases = {
        {"/help", {"help", ""}},
        {"/HeLp", {"help", ""}},
        {"/set   temperature  0.5 ", {"set", "temperature  0.5"}},
        {"///rename x", {"rename", "x"}},
        {"/ model llama", {"model", "llama"}},
        {"/", {"", ""}},
        {"/   ", {"", ""}},
        {"/model\u00a0Qwen\u3000", {"model", "Qwen"}},  // no-break and ideographic spaces are white space
        {"/ÉCHO Hi", {"Écho", "Hi"}},                    // only ASCII letters are lowered
        {"/! ls -l", {"!", "ls -l"}},
    };
    for (const Case& c : cases) EXPECT_EQ(read_command_line(c.typed), c.line) << c.typed;
}

TEST(SlashCommandLine, WholeNumbersAreDigitsWithAnOptionalPlus) {
    struct Case {
        std::string text;
        std::optional<std::uint64_t> number;
    };
    // Only digits with one optional leading plus are accepted. Any other character, a trailing
    // space included, fails, and so does a value past the uint64 maximum.
    const std::vector<Case> cases = {
        {"2", 2},          {"+2", 2},          {"007", 7},          {"0", 0},
        {"+", std::nullopt}, {"-", std::nullopt}, {"-1", std::nullopt}, {"++1", std::nullopt},
        {"", std::nullopt},  {"1.0", std::nullopt}, {"2 ", std::nullopt}, {"1e3", std::nullopt},
        {"18446744073709551615", 18446744073709551615ULL},
        {"18446744073709551616", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(read_whole_number(c.text), c.number) << c.text;
}

TEST(SlashCommandLine, ExportArgumentsNameAFormatOrAFile) {
    struct Case {
        std::string argument;
        ExportTarget target;
    };
    // A first word naming a format, in any case and with optional leading dots, sets the format
    // and leaves the rest as the file name. Otherwise the whole argument is the file name.
    const std::vector<Case> cases = {
        {"md notes.md", {ExportFormat::Markdown, "notes.md"}},
        {".MARKDOWN", {ExportFormat::Markdown, ""}},
        {"HTM  my page", {ExportFormat::Html, "my page"}},
        {"..text out.txt", {ExportFormat::PlainText, "out.txt"}},
        {"json", {ExportFormat::ChatFile, ""}},
        {"mark x.md", {std::nullopt, "mark x.md"}},
        {"Report.TXT", {std::nullopt, "Report.TXT"}},
    };
    for (const Case& c : cases) EXPECT_EQ(read_export_argument(c.argument), c.target) << c.argument;
}

TEST(SlashCommandLine, LookNamesAndTheThreeExtraNames) {
    struct Case {
        std::string name;
        std::optional<int> look;
    };
    // Names are trimmed and matched ignoring case. Unknown, empty and multi-word names give
    // nothing.
    const std::vector<Case> cases = {
        {"full", 0},   {" Dusk ", 4},        {"CLASSIC-LIGHT", 14}, {"blue", 1},
        {"dark", 13},  {"light", 14},        {"paper", std::nullopt},
        {"", std::nullopt}, {"mono white", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(look_for_command(c.name), c.look) << c.name;
}

}  // namespace
}  // namespace kelvo
