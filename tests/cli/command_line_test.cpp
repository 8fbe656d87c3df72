/*
 * Tests start-up command lines in two stages, the same way start-up runs them. parse_command_line
 * turns the argument words into StartOptions or refuses with a message. check_start_options then
 * judges the combination and picks a RunMode. Table-driven tests cover refused lines with their
 * exact messages, the order in which informational options win, and accepted lines with the
 * options they set. parse_size is also tested on its own, and the posixly_correct flag makes the
 * first operand end option parsing.
 */
#include <gtest/gtest.h>

#include "cli/option_parser.h"
#include "cli/start_checks.h"

namespace kelvo {
namespace {

// Parses and checks a command line the way start-up does; returns the usage message or "".
std::string usage_message(const std::vector<std::string>& args, bool posixly_correct = false) {
    // A parse failure returns at once, so check_start_options never sees the line; this is why "-h
    // -x" gives the unknown-option message instead of help.
    Result<StartOptions> parsed = parse_command_line(args, posixly_correct);
    if (!parsed) return parsed.error();
    // Runs only on lines that parsed; a successful check is reported as the empty string.
    Result<RunMode> mode = check_start_options(*parsed);
    return mode ? "" : mode.error();
}

// One command line that must be refused. posixly_correct defaults to false, so only the one case
// that sets it tests parsing that stops at the first operand.
struct RefusedLine {
    std::vector<std::string> args;
    std::string message;
    bool posixly_correct = false;
};

// Each case checks the whole message. A cluster names only its bad letter ("-nx" gives '-x'),
// control characters, quotes and backslashes in the option are escaped, and bytes that are not
// valid text are shown as a replacement character.
TEST(CommandLine, RefusedLinesGiveTheirExactMessage) {
    // The shared end of every bad-size message: each case puts "bad size '" and its size text
    // before it, so "0x10" expects "bad size '0x10': use WxH, for example 100x32 (each 1 to
    // 1000)".
    const std::string bad_size_tail = "': use WxH, for example 100x32 (each 1 to 1000)";
    const std::vector<RefusedLine> cases = {
        {{"-x"}, "unknown option '-x'"},
        {{"-nx"}, "unknown option '-x'"},
        {{"-h", "-x"}, "unknown option '-x'"},  // parsing fails before the help check
        {{"-\t"}, "unknown option '-\\t'"},
        {{"-\n"}, "unknown option '-\\n'"},
        {{"-\r"}, "unknown option '-\\r'"},
        {{"-'"}, "unknown option '-\\''"},
        {{"-\""}, "unknown option '-\\\"'"},
        {{"-\\"}, "unknown option '-\\\\'"},
        {{"-\x1b"}, "unknown option '-\\u{1b}'"},
        {{"-\x7f"}, "unknown option '-\\u{7f}'"},
        {{"-\xc2\x85"}, "unknown option '-\\u{85}'"},
        {{"-\xff"}, "unknown option '-\\u{fffd}'"},
        {{"-é"}, "unknown option '-é'"},
        {{"--colours", "amber"}, "unknown option '--colours'"},
        {{"--colours=amber"}, "unknown option '--colours'"},
        {{"--restore-guard"}, "unknown option '--restore-guard'"},
        {{"--Demo"}, "unknown option '--Demo'"},
        {{"-k"}, "option '-k' needs an argument"},
        {{"-d", "-s"}, "option '-s' needs an argument"},
        {{"--file"}, "option '--file' needs a file name"},
        {{"--size"}, "option '--size' needs a size such as 100x32"},
        {{"--keys"}, "option '--keys' needs a list of keys"},
        {{"--look"}, "option '--look' needs a look name"},
        {{"--colors"}, "option '--colors' needs a look name"},
        {{"--page"}, "option '--page' needs a page name"},
        {{"--demo=yes"}, "option '--demo' takes no value"},
        {{"--help="}, "option '--help' takes no value"},
        {{"-c", "te\xff" "al"}, "an argument is not valid text"},
        {{"-d", "-k\xc3"}, "an argument is not valid text"},
        {{"--page=\xff"}, "an argument is not valid text"},
        {{"-d", "-s", "0x10"}, "bad size '0x10" + bad_size_tail},
        {{"-d", "-s", "1001x10"}, "bad size '1001x10" + bad_size_tail},
        {{"-d", "-s", "100"}, "bad size '100" + bad_size_tail},
        {{"-d", "-s", "100x-5"}, "bad size '100x-5" + bad_size_tail},
        {{"-d", "-s", "x32"}, "bad size 'x32" + bad_size_tail},
        {{"-d", "-s", "100x32x"}, "bad size '100x32x" + bad_size_tail},
        {{"-d", "-s", "++1x1"}, "bad size '++1x1" + bad_size_tail},
        {{"-d", "--size=99999999999999999999x1"}, "bad size '99999999999999999999x1" + bad_size_tail},
        // The size is judged as it is read, before later problems on the line.
        {{"-s", "0x0", "-x"}, "bad size '0x0" + bad_size_tail},
        {{"a.json", "b.json"}, "too many operands (unexpected 'b.json')"},
        {{"a", "b", "c"}, "too many operands (unexpected 'b')"},
        {{"-"}, "a lone - is not a data file (Kelvo cannot read its data from standard input)"},
        {{"-f", "a.json", "b.json"}, "more than one data file given (use -f or one operand, not both)"},
        {{"-D", "-f", "a.json"}, "-D (demo) cannot be used with a data file"},
        {{"-D", "a.json"}, "-D (demo) cannot be used with a data file"},
        {{"-s", "100x32"}, "-s needs -d"},
        {{"-s", "100x32", "-k", "q"}, "-s needs -d"},
        {{"-k", "q"}, "-k needs -d"},
        {{"-c", "blueish"},
         "unknown look 'blueish' (use full, teal, winter, harbor, dusk, wendle, spring, autumn, ember, "
         "samhain, white, green, amber, classic-dark, classic-light)"},
        {{"a.json", "-n"}, "too many operands (unexpected '-n')", true},
        {{"--ask"}, "option '--ask' needs a message"},
        {{"--ask", "hi", "--server"}, "option '--server' needs a server name or number"},
        {{"--ask", "hi", "--model"}, "option '--model' needs a model name"},
        {{"--ask", "hi", "--system"}, "option '--system' needs a system prompt"},
        {{"--ask=\xff"}, "an argument is not valid text"},
        {{"--ask", "hi", "--model", "m\xc3"}, "an argument is not valid text"},
        {{"--ask", "hi", "--json=yes"}, "option '--json' takes no value"},
        {{"--ask", "hi", "-d"}, "--ask cannot be used with -d"},
        {{"--server", "lab"}, "--server needs --ask"},
        {{"--model", "m"}, "--model needs --ask"},
        {{"--system", "be brief"}, "--system needs --ask"},
        {{"--json"}, "--json needs --ask"},
        {{"-d", "--no-save"}, "--no-save needs --ask"},
        {{"--verbose"}, "--verbose needs --ask"},
        {{"--ask", "hi", "a.json", "b.json"}, "too many operands (unexpected 'b.json')"},
        {{"--ask", "hi", "-D", "a.json"}, "-D (demo) cannot be used with a data file"},
    };
    for (const RefusedLine& c : cases) {
        std::string shown;
        // Brackets around each word let a failure show empty words or words with spaces; {"-d",
        // "-s"} is shown as "[-d] [-s] ".
        for (const std::string& a : c.args) shown += "[" + a + "] ";
        EXPECT_EQ(usage_message(c.args, c.posixly_correct), c.message) << shown;
    }
}

// One command line that must be accepted, with the mode the checks must pick for it.
struct AcceptedLine {
    std::vector<std::string> args;
    RunMode mode;
};

// Help beats version ("-V -h") and version beats licence ("-L -V"). An informational option wins
// over operands or values the checks would otherwise refuse: "-h a b c" is not refused for too
// many operands, and "-Vc nonsense" is not refused for an unknown look.
TEST(CommandLine, InformationalOptionsWinInTheirOrder) {
    const std::vector<AcceptedLine> cases = {
        {{"-h", "a", "b", "c"}, RunMode::Help},
        {{"-V", "-h"}, RunMode::Help},
        {{"-L", "-V"}, RunMode::Version},
        {{"--license"}, RunMode::Licence},
        {{"--licence", "-s", "1x1"}, RunMode::Licence},
        {{"-Vc", "nonsense"}, RunMode::Version},
        {{"-d"}, RunMode::Dump},
        {{}, RunMode::Interactive},
        {{"--ask", "hi"}, RunMode::Ask},
        {{"--ask", "hi", "-h"}, RunMode::Help},
    };
    for (const AcceptedLine& c : cases) {
        Result<StartOptions> parsed = parse_command_line(c.args, false);
        // ASSERT stops at the first line that fails, so *parsed and *mode are only read when they
        // hold values.
        ASSERT_TRUE(parsed) << parsed.error();
        Result<RunMode> mode = check_start_options(*parsed);
        ASSERT_TRUE(mode) << mode.error();
        EXPECT_EQ(*mode, c.mode);
    }
}

// Records failures without stopping the test and returns default StartOptions when parsing fails,
// so the caller's field checks still run. When only the check fails, the parsed options are
// returned anyway.
StartOptions accepted(const std::vector<std::string>& args, bool posixly_correct = false) {
    Result<StartOptions> parsed = parse_command_line(args, posixly_correct);
    EXPECT_TRUE(parsed) << (parsed ? "" : parsed.error());
    if (!parsed) return {};
    Result<RunMode> mode = check_start_options(*parsed);
    EXPECT_TRUE(mode) << (mode ? "" : mode.error());
    return *parsed;
}

// "-cdusk" shows that a value-taking letter uses the rest of its word as the value. The looks are
// kept exactly as typed, case and spaces included, and the check accepts these lines.
TEST(CommandLine, ClustersAttachedValuesAndOperands) {
    StartOptions o = accepted({"-nD"});
    EXPECT_TRUE(o.no_splash);
    EXPECT_TRUE(o.demo);

    o = accepted({"-cdusk"});
    EXPECT_EQ(o.look, "dusk");
    o = accepted({"-c", "teal", "-c", "dusk"});
    EXPECT_EQ(o.look, "dusk");  // the later value wins
    // d and n are flags, so k takes the next whole word as its value, even though that word starts
    // with a dash.
    o = accepted({"-dnk", "-x Enter"});
    EXPECT_TRUE(o.dump);
    EXPECT_EQ(o.keys, "-x Enter");  // a separate value may start with a dash
    o = accepted({"--look=amber"});
    EXPECT_EQ(o.look, "amber");
    o = accepted({"--colors", "amber"});
    EXPECT_EQ(o.look, "amber");
    o = accepted({"-c", "WINTER"});
    EXPECT_EQ(o.look, "WINTER");
    o = accepted({"-c", " blue "});
    EXPECT_EQ(o.look, " blue ");
    // --file takes the next word as a file name, so --demo is never parsed as an option here.
    o = accepted({"--file", "--demo"});
    EXPECT_EQ(o.data_file, "--demo");  // no check that a value looks like an option
    EXPECT_FALSE(o.demo);
}

// Every --ask option takes its value from the next word, even "-" or "--json" or an empty word. A
// repeated --json is accepted, and a trailing operand becomes the data file.
TEST(CommandLine, AskTakesItsOptionsAndTheDataFile) {
    StartOptions o = accepted({"--ask", "-", "--server=2", "--model", "--json", "--system", "", "--json",
                               "--no-save", "--verbose", "work.json"});
    EXPECT_EQ(o.ask.message, "-");  // the message read from standard input
    EXPECT_EQ(o.ask.server, "2");
    EXPECT_EQ(o.ask.model, "--json");  // a value may start with a dash
    EXPECT_EQ(o.ask.system, "");
    EXPECT_TRUE(o.ask.json);
    EXPECT_TRUE(o.ask.no_save);
    EXPECT_TRUE(o.ask.verbose);
    EXPECT_EQ(o.data_file, "work.json");

    // Demo with --ask is allowed as long as no data file is given; an attached --ask value may
    // contain spaces.
    o = accepted({"-D", "--ask=what is a monad"});
    EXPECT_EQ(o.ask.message, "what is a monad");
    EXPECT_TRUE(o.demo);
    EXPECT_FALSE(o.ask.json);
}

TEST(CommandLine, OperandsAndTheEndOfOptions) {
    // Without posixly_correct, options after an operand are still parsed.
    StartOptions o = accepted({"chats.json", "-n"});
    EXPECT_EQ(o.data_file, "chats.json");
    EXPECT_TRUE(o.no_splash);

    // "--" ends option parsing, so "-n" becomes the operand and no_splash stays false.
    o = accepted({"--", "-n"});
    EXPECT_EQ(o.data_file, "-n");
    EXPECT_FALSE(o.no_splash);

    o = accepted({""});
    EXPECT_EQ(o.data_file, "");  // an empty name is refused later, with the paths

    o = accepted({"-n", "chats.json"}, true);
    EXPECT_EQ(o.data_file, "chats.json");
    EXPECT_TRUE(o.no_splash);

    // Data file names are kept as raw bytes, while option values such as --page=\xff are refused
    // as not valid text.
    o = accepted({"-f", "\xff\xfe.json"});
    EXPECT_EQ(o.data_file, "\xff\xfe.json");  // file names are raw bytes
    o = accepted({"\xff.json"});
    EXPECT_EQ(o.data_file, "\xff.json");
}

// parse_size trims surrounding spaces, including Unicode spaces. It accepts "X" as well as "x" and
// a leading "+". Each side must be 1 to 1000 inclusive, and it refuses a missing side, a sign
// without digits, a space inside a number, and the empty string.
TEST(CommandLine, SizesAreTrimmedAndBounded) {
    struct SizeCase {
        std::string text;
        std::optional<PageSize> size;
    };
    const std::vector<SizeCase> cases = {
        {"100x32", PageSize{100, 32}},
        {" 80 X +24", PageSize{80, 24}},
        {"\u00a080x24\u3000", PageSize{80, 24}},
        {"1x1", PageSize{1, 1}},
        {"1000x1000", PageSize{1000, 1000}},
        {"0x10", std::nullopt},
        {"1001x10", std::nullopt},
        {"100", std::nullopt},
        {"100x-5", std::nullopt},
        {"+x5", std::nullopt},
        {"1 0x5", std::nullopt},
        {"", std::nullopt},
    };
    for (const SizeCase& c : cases) {
        Result<PageSize> size = parse_size(c.text);
        // An empty optional means the text must be refused; otherwise the parsed size must equal
        // it exactly.
        if (c.size) {
            ASSERT_TRUE(size) << c.text;
            EXPECT_EQ(*size, *c.size) << c.text;
        } else {
            EXPECT_FALSE(size) << c.text;
        }
    }
}

}  // namespace
}  // namespace kelvo
