// Runs the built program as a user would.
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "cli/texts.h"
#include "support/run_binary.h"
#include "support/temp_folder.h"

namespace kelvo {
namespace {

using testing::ProgramSetup;
using testing::run_kelvo_binary;

// Follows the message on standard error for every usage error, which exits with status 2.
const char* const kTry = "Try 'kelvo --help' for more information.\n";

// Informational runs exit 0 with nothing on standard error. "-L -V -h" prints only the help text,
// matching help winning over version and licence in check_start_options.
TEST(Program, InformationalTextsGoToStandardOutput) {
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    const std::vector<Case> cases = {
        {{"-V"}, "Kelvo v0.1.1a (alpha, built 2026-10-23)\n"},
        {{"--version"}, "Kelvo v0.1.1a (alpha, built 2026-10-23)\n"},
        {{"-h"}, help_text()},
        {{"-L", "-V", "-h"}, help_text()},
        {{"--licence"}, licence_text()},
    };
    for (const Case& c : cases) {
        testing::ProgramRun run = run_kelvo_binary(c.args);
        EXPECT_EQ(run.status, 0) << c.args[0];
        EXPECT_EQ(run.out, c.out) << c.args[0];
        EXPECT_EQ(run.err, "") << c.args[0];
    }
    // Checks actual text in help_text and licence_text, since the cases above only compare the
    // program's output against these same functions.
    EXPECT_NE(help_text().find("  -V, --version       Show the version and exit.\n"), std::string::npos);
    EXPECT_NE(licence_text().find("without warranty"), std::string::npos);
}

// The program answers --restore-guard as an internal option that needs exactly three words after
// it, unlike parse_command_line, which refuses it as unknown. The third word must be a process
// number: letters, an empty word, a minus sign and 4294967296 (just past the 32-bit unsigned
// range) are all refused.
TEST(Program, UsageErrorsExitTwoWithTheTryLine) {
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const std::vector<Case> cases = {
        {{"--demo=yes"}, "kelvo: option '--demo' takes no value\n"},
        {{"--restore-guard"}, "kelvo: --restore-guard is an internal option and cannot be used like this\n"},
        {{"--restore-guard", "1", "2"}, "kelvo: --restore-guard is an internal option and cannot be used like this\n"},
        {{"--restore-guard", "1", "2", "3", "4"},
         "kelvo: --restore-guard is an internal option and cannot be used like this\n"},
        {{"--restore-guard", "state", "lock", "12a"}, "kelvo: --restore-guard: bad process number\n"},
        {{"--restore-guard", "state", "lock", ""}, "kelvo: --restore-guard: bad process number\n"},
        {{"--restore-guard", "state", "lock", "-1"}, "kelvo: --restore-guard: bad process number\n"},
        {{"--restore-guard", "state", "lock", "4294967296"}, "kelvo: --restore-guard: bad process number\n"},
        {{"-d", "-p", "8"},
         "kelvo: unknown page '8' (use chat, sessions, servers, models, summary, checks, tools, settings or "
         "splash)\n"},
        {{"-s", "100x32"}, "kelvo: -s needs -d\n"},
    };
    for (const Case& c : cases) {
        testing::ProgramRun run = run_kelvo_binary(c.args);
        EXPECT_EQ(run.status, 2) << c.args[0];
        EXPECT_EQ(run.err, c.err + kTry) << c.args[0];
        EXPECT_EQ(run.out, "");
    }
}

TEST(Program, PosixlyCorrectEndsOptionsAtTheFirstOperand) {
    ProgramSetup setup;
    // Setting the variable to an empty value still counts: "-n" after the operand becomes a second
    // operand, the same as the posixly_correct unit case.
    setup.environment["POSIXLY_CORRECT"] = "";
    testing::ProgramRun run = run_kelvo_binary({"chats.json", "-n"}, setup);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, std::string("kelvo: too many operands (unexpected '-n')\n") + kTry);
}

TEST(Program, InteractiveRunNeedsATerminal) {
    // The test runs the program with standard input from /dev/null and output into a pipe.
    testing::ProgramRun run = run_kelvo_binary({"-n"});
    // Exits with 1, not 2: this is a refusal at run time, so no Try line follows the message.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "kelvo: standard input and output must be a terminal (use -d to print a page as text).\n");
}

TEST(Program, AFailedWriteToStandardOutputIsReported) {
    ProgramSetup setup;
    setup.stdout_full = true;
    // Each informational option must notice that standard output cannot be written, report it and
    // exit with 1 instead of 0.
    for (const char* option : {"-V", "-h", "-L"}) {
        testing::ProgramRun run = run_kelvo_binary({option}, setup);
        EXPECT_EQ(run.status, 1) << option;
        EXPECT_EQ(run.err, "kelvo: cannot write to standard output\n") << option;
    }
}

}  // namespace
}  // namespace kelvo

namespace kelvo {
namespace {

// Problems with the data file path exit with 1, not as usage errors. A folder is refused with or
// without a trailing slash. An empty name, which the parser lets through, is refused here. With
// HOME unset, neither the empty KELVO_FILE nor the relative XDG_DATA_HOME yields a place, so the
// message blames HOME.
TEST(Program, DataFilePathsThatCannotBeUsedExitOne) {
    struct Case {
        std::vector<std::string> args;
        std::map<std::string, std::optional<std::string>> environment;
        std::string err;
    };
    const std::vector<Case> cases = {
        {{"-d", "-f", "/tmp"}, {}, "kelvo: /tmp is a folder, not a file (give -f the name of the data file, such as /tmp/kelvo.json)\n"},
        {{"-d", "/tmp/"}, {}, "kelvo: /tmp/ is a folder, not a file (give -f the name of the data file, such as /tmp/kelvo.json)\n"},
        {{"-d", ""}, {}, "kelvo: the data file name is empty\n"},
        {{"-d"},
         {{"HOME", std::nullopt}, {"KELVO_FILE", ""}, {"XDG_DATA_HOME", "relative/path"}},
         "kelvo: cannot find a place for the data file: HOME is not set (use -f FILE)\n"},
    };
    for (const Case& c : cases) {
        testing::ProgramSetup setup;
        // A nullopt value in the map stands for a variable that is removed from the environment.
        setup.environment = c.environment;
        testing::ProgramRun run = testing::run_kelvo_binary(c.args, setup);
        EXPECT_EQ(run.status, 1) << c.err;
        EXPECT_EQ(run.err, c.err);
    }
}

}  // namespace
}  // namespace kelvo

namespace kelvo {
namespace {

TEST(Program, ABrokenDataFileStopsTheRunAndIsLeftAlone) {
    testing::TempFolder folder;
    const std::string path = folder / "kelvo.json";
    const std::string broken = "{\n  \"servers\": [\n    {\"id\": 7}\n  ]\n}\n";
    testing::write_file(path, broken);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-d", "-f", path}, std::vector<std::string>{"-d", path}}) {
        testing::ProgramRun run = testing::run_kelvo_binary(args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "kelvo: " + path + ": line 3: server 1: \"id\" must be text.\n");
    }
    testing::ProgramSetup setup;
    setup.environment["KELVO_FILE"] = path;
    // The same file named by KELVO_FILE gives the same message; only the message is checked here.
    testing::ProgramRun run = testing::run_kelvo_binary({"-d"}, setup);
    EXPECT_EQ(run.err, "kelvo: " + path + ": line 3: server 1: \"id\" must be text.\n");
    // Loading refuses the file without rewriting it, and the .bak file beside it reads as empty.
    EXPECT_EQ(testing::read_file(path), broken);
    EXPECT_EQ(testing::read_file(path + ".bak"), "");
}

}  // namespace
}  // namespace kelvo
