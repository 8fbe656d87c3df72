// The dump (-d) run as a user runs it: a page printed as text after a key script.
#include <gtest/gtest.h>

#include <sstream>

#include "support/run_binary.h"
#include "support/temp_folder.h"

namespace kelvo {
namespace {

using testing::ProgramRun;
using testing::ProgramSetup;
using testing::TempFolder;

// Splits on newlines with getline, so a printout ending in a newline gives one element per drawn
// row and no empty trailing element; empty text gives no lines.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A dump over a private home folder with a fixed date and time.
class DumpTest : public ::testing::Test {
protected:
    // Every call is a dump, since -d goes in front of the given arguments. The fixed environment
    // pins the date and time to the Wed 21 Oct 2026 10:24 AM seen in the headers, sets a UTF-8
    // locale and gives the other names std::nullopt.
    ProgramRun dump(std::vector<std::string> args, std::map<std::string, std::optional<std::string>> extra = {}) {
        ProgramSetup setup;
        setup.environment = {{"HOME", home.path()},      {"KELVO_FILE", std::nullopt},  {"XDG_DATA_HOME", std::nullopt},
                             {"XDG_CONFIG_HOME", std::nullopt}, {"KELVO_TODAY", "2026-10-21"}, {"KELVO_TIME", "10:24"},
                             {"COLUMNS", std::nullopt}, {"LINES", std::nullopt},      {"LANG", "C.UTF-8"},
                             {"LC_ALL", std::nullopt},  {"LC_CTYPE", std::nullopt},   {"NO_COLOR", std::nullopt},
                             {"KELVO_ASCII", std::nullopt}, {"KELVO_UNICODE", std::nullopt}};
        // Extra entries replace the fixed ones by name through operator[], so a case can turn LANG
        // from C.UTF-8 into C or give COLUMNS and LINES values.
        for (auto& [name, value] : extra) setup.environment[name] = value;
        args.insert(args.begin(), "-d");
        return testing::run_kelvo_binary(args, setup);
    }

    // Each test gets its own home folder, shared by every dump that test makes.
    TempFolder home;
};

TEST_F(DumpTest, SizesAndLayouts) {
    // The default server on this computer does not answer its model list: one alert.
    const std::string kAlert = std::string(38, ' ') + "! 1 alert";
    struct Case {
        std::vector<std::string> args;
        std::map<std::string, std::optional<std::string>> environment;
        std::size_t rows;
        std::size_t row;
        std::string text;
    };
    // Each case gives the row count the printout must have and one row compared in full. With no
    // -s and no COLUMNS or LINES the page has 32 rows and the same header as 100x32; 49x30 gets
    // the too-small notice while 50x12 still draws, with a shortened page bar. COLUMNS=80 with
    // LINES=20 size the page, but -s 80x24 wins over COLUMNS=120 and LINES=40. KELVO_ASCII=1 or
    // LANG=C turn the ◆ mark into *.
    const std::vector<Case> cases = {
        {{}, {}, 32, 0, " ◆ Kelvo                  Wed 21 Oct 2026  10:24 AM" + kAlert},
        {{"-s", "49x30"}, {}, 30, 14, "                Window too small"},
        {{"-s", "49x30"}, {}, 30, 16, "            (this window is 49 x 30)"},
        {{"-s", "50x12"}, {}, 12, 0, " Chat  Sess  Serv  Model  Sum  Chk  Mcp  Cfg ! 1"},
        {{"-s", "80x24"}, {}, 24, 2, " Wed 21 Oct 2026  10:24 AM  Chats 0  Online 0/2  New 0"},
        {{"-s", "100x32"}, {}, 32, 0, " ◆ Kelvo                  Wed 21 Oct 2026  10:24 AM" + kAlert},
        {{"-s", "100x32"}, {{"KELVO_ASCII", "1"}}, 32, 0, " * Kelvo                  Wed 21 Oct 2026  10:24 AM" + kAlert},
        {{"-s", "100x32"}, {{"LANG", "C"}}, 32, 0, " * Kelvo                  Wed 21 Oct 2026  10:24 AM" + kAlert},
        {{}, {{"COLUMNS", "80"}, {"LINES", "20"}}, 20, 0, " Chat  Sessions  Servers  Models  Summary  Checks  Tools  Settings   ! 1 alert"},
        {{"-s", "80x24"}, {{"COLUMNS", "120"}, {"LINES", "40"}}, 24, 0, " Chat  Sessions  Servers  Models  Summary  Checks  Tools  Settings   ! 1 alert"},
        {{}, {{"COLUMNS", "120"}}, 32, 0, " ◆ Kelvo                  Wed 21 Oct 2026  10:24 AM" + kAlert},
    };
    for (const Case& c : cases) {
        ProgramRun run = dump(c.args, c.environment);
        ASSERT_EQ(run.status, 0) << run.err;
        const std::vector<std::string> lines = lines_of(run.out);
        // Asserted before lines[c.row] is read, so a short printout stops the case instead of
        // indexing past the end.
        ASSERT_EQ(lines.size(), c.rows) << run.out;
        EXPECT_EQ(lines[c.row], c.text) << run.out;
    }
}

TEST_F(DumpTest, KeyScriptsMovePagesAndQuitStopsTheScript) {
    struct Case {
        std::string keys;
        std::string hint_start;  // the page's first hint shows which page is drawn
    };
    // Page 3 shows "Enter edit" and Tab on it "Enter use". Keys after q are not run: "q 5" stays
    // on the chat page and "5 wait q 6" ends on page 5. click:10,1 is column 10 of the first row.
    const std::vector<Case> cases = {
        {"", " Enter write"},
        {"3", " Enter edit"},
        {"3 Tab", " Enter use"},
        {"0 ]", " Enter write"},
        {"q 5", " Enter write"},  // the page shown before q
        {"5 wait q 6", " j/k scroll"},
        {"click:10,1", " Enter open"},  // the page bar's "Sessions"
    };
    for (const Case& c : cases) {
        ProgramRun run = dump({"-s", "80x24", "-k", c.keys});
        ASSERT_EQ(run.status, 0) << c.keys << ": " << run.err;
        const std::vector<std::string> lines = lines_of(run.out);
        ASSERT_EQ(lines.size(), 24u);
        // rfind from position 0 tests that the last of the 24 rows starts with the hint.
        EXPECT_EQ(lines[23].rfind(c.hint_start, 0), 0u) << c.keys << "\n" << lines[23];
    }
}

TEST_F(DumpTest, SplashOnlyWhenAskedAndAKeyEndsIt) {
    ProgramRun run = dump({"-s", "40x8", "-p", "splash"});
    EXPECT_EQ(lines_of(run.out)[6], "             press any key") << run.out;
    // The 3 only closes the splash: the chat page's hint shows, not page 3's "Enter edit".
    run = dump({"-s", "80x24", "-p", "splash", "-k", "3"});  // the key only ends the splash
    EXPECT_EQ(lines_of(run.out)[23].rfind(" Enter write", 0), 0u) << run.out;
    run = dump({"-s", "80x24"});
    // Without -p splash no splash is drawn.
    EXPECT_EQ(run.out.find("press any key"), std::string::npos);
}

TEST_F(DumpTest, StatusLineShowsWhatTheKeysSaid) {
    ProgramRun run = dump({"-s", "80x24", "-k", "v"});
    // Row 22 is the status line, just above the hint row.
    EXPECT_EQ(lines_of(run.out)[22], " Only one chat is open (n starts another).");
    run = dump({"-s", "80x24", "-k", "w"});
    EXPECT_EQ(lines_of(run.out)[22], " Nothing is saved in this mode (run without -D for your own chats).");
}

TEST_F(DumpTest, BadKeyListsExitTwoWithoutTheTryLine) {
    struct Case {
        std::string keys;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"2 bogus", "unknown key 'bogus'"},
        {"c-1", "unknown key 'c-1' (Ctrl keys are C-a to C-z)"},
        {"click:0,5", "bad mouse position in 'click:0,5' (use click:COLUMN,ROW, counted from 1)"},
        {"text:a\\", "'text:a\\' ends with a lone backslash"},
    };
    for (const Case& c : cases) {
        ProgramRun run = dump({"-k", c.keys});
        // A bad key list exits with 2, prints exactly one line on standard error and nothing on
        // standard output.
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, "kelvo: bad key list: " + c.message + "\n");
        EXPECT_EQ(run.out, "");
    }
    // The script is read before the data file, so a bad one wins over a broken file.
    testing::write_file(home / "broken.json", "[]");
    // The key list fails before broken.json, which holds a JSON array, is read, so the status is
    // still 2.
    ProgramRun run = dump({"-k", "bogus", home / "broken.json"});
    EXPECT_EQ(run.status, 2);
}

TEST_F(DumpTest, ADumpWritesNoFile) {
    ProgramRun run = dump({"-k", "b } w 2 3 q"});
    ASSERT_EQ(run.status, 0) << run.err;
    // Neither .local nor .config appears in the private home after a script that moves through
    // pages and ends with q.
    EXPECT_EQ(testing::mode_of(home / ".local"), -1);
    EXPECT_EQ(testing::mode_of(home / ".config"), -1);
}

TEST_F(DumpTest, StdoutThatCannotBeWritten) {
    ProgramSetup setup;
    setup.environment = {{"HOME", home.path()}};
    // Standard output is set up to refuse writes; the run must then end with status 1 and that one
    // message.
    setup.stdout_full = true;
    ProgramRun run = testing::run_kelvo_binary({"-d"}, setup);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "kelvo: cannot write to standard output\n");
}

}  // namespace
}  // namespace kelvo

namespace kelvo {
namespace {

// A demo dump as a user runs it: private home, and no test date, so the demo's own date holds.
testing::ProgramRun demo_dump(const testing::TempFolder& home, std::vector<std::string> args) {
    // Starts from the private home setup and clears the test date and time; -d and -D go in front,
    // in that order.
    testing::ProgramSetup setup = testing::private_home_setup(home.path());
    setup.environment["KELVO_TODAY"] = std::nullopt;
    setup.environment["KELVO_TIME"] = std::nullopt;
    args.insert(args.begin(), {"-d", "-D"});
    return testing::run_kelvo_binary(args, setup);
}

// The printout on one line with runs of spaces folded, so that wrapped text and table columns
// compare as plain words.
std::string folded(const std::string& text) {
    // Newlines become spaces and any run of spaces shrinks to one, so "a\n   b" becomes "a b";
    // other white space is kept.
    std::string out;
    for (char ch : text) {
        if (ch == '\n') ch = ' ';
        if (ch == ' ' && !out.empty() && out.back() == ' ') continue;
        out += ch;
    }
    return out;
}

struct DemoCase {
    std::vector<std::string> args;
    std::vector<std::string> shown;
};

// Each case gets a fresh home folder, so nothing one case leaves behind reaches the next; its
// arguments, joined with spaces, label any failure.
void expect_demo_dumps(const std::vector<DemoCase>& cases) {
    for (const DemoCase& c : cases) {
        std::string label;
        for (const std::string& arg : c.args) label += arg + " ";
        SCOPED_TRACE(label);
        testing::TempFolder home;
        const testing::ProgramRun run = demo_dump(home, c.args);
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string flat = folded(run.out);
        // Every expected text must appear in the folded printout; the raw printout is shown on
        // failure so the columns can be read.
        for (const std::string& shown : c.shown) EXPECT_NE(flat.find(shown), std::string::npos) << shown << "\n" << run.out;
    }
}

TEST(DemoDump, AMessageIsAnsweredByTheBuiltInServer) {
    // In key scripts \s stands for a space inside text:, because spaces separate keys. The
    // expected texts show that [fail], [cut] and [code] in a message pick the built-in server's
    // failing, cut-off and code replies; wait lets the reply arrive before the page is printed.
    expect_demo_dumps({
        {{"-s", "100x30", "-k", "i text:hello Enter wait"}, {"it can echo: you said \"hello\""}},
        {{"-s", "160x30", "-k", "i text:please\\s[fail] Enter"},
         {"Request failed: The demo server was asked to fail (your message contains [fail])."}},
        {{"-s", "160x30", "-k", "i text:[cut] Enter"},
         {"This reply starts well but the connection drops before it is",
          "Request failed: The reply ended early: the server closed the connection before it finished. What "
          "arrived is kept."}},
        // The chat's own server and model answer; the example's block is numbered like any other.
        {{"-s", "100x40", "-k", "i text:[code] Enter"},
         {"Here is a small example from qwen2.5-coder-7b-instruct:", "code 3 ·", "hello from the demo server",
          "That is all it does.", "Done in"}},
    });
}

// Down three times selects the fourth server, the one not reachable, and Space opens its details;
// R asks for a refresh.
TEST(DemoDump, SampleServersAndWhatIsKnownOfThem) {
    expect_demo_dumps({
        {{"-s", "160x24", "-p", "servers"},
         {"Ollama (this computer) Ollama http://127.0.0.1:11434 llama3.2:3b online (4)",
          "LM Studio OpenAI http://127.0.0.1:1234 qwen2.5-coder-7b-instruct online (2)",
          "Workstation (llama.cpp) OpenAI http://192.168.1.20:8080 mistral-7b-instruct online (1)",
          "Old laptop (switched off) OpenAI http://down.example:8000 not reachable", "3 of 4 servers online"}},
        {{"-s", "160x40", "-p", "servers", "-k", "Down Down Down Space"},
         {"State: not reachable",
          "Last problem: Cannot reach the server (connection refused). Check the address, port and network."}},
        {{"-s", "160x40", "-p", "servers", "-k", "Space"},
         {"4 models on this server:", "│ gemma2:9b │", "│ llama3.2:3b │", "│ nomic-embed-text │", "│ qwen2.5:14b │"}},
        // A refresh asks the demo server, which offers its own two models everywhere.
        {{"-s", "160x40", "-p", "servers", "-k", "R wait Space"},
         {"State: online (2)", "2 models on this server:", "│ demo-echo │", "│ demo-echo-large │"}},
        {{"-s", "160x40", "-p", "servers", "-k", "Down Down Down R wait Space"},
         {"State: not reachable",
          "Last problem: The demo server at this address is switched off (its address contains \"down\")."}},
    });
}

// Long server names are cut with an ellipsis in the sessions list at 160 columns.
TEST(DemoDump, FiveSampleChatsAndTheFirstIsOpen) {
    expect_demo_dumps({
        {{"-s", "160x24", "-p", "sessions"},
         {"5 chats", "Summary of the quarterly notes Ollama (this co… llama3.2:3b 2 2026-10-21 08:49",
          "Dinner ideas for four Workstation (ll… mistral-7b-instruct 2 2026-10-20 08:24",
          "Find the biggest files Ollama (this co… qwen2.5:14b 2 2026-10-19 06:24",
          "Letter to the landlord Ollama (this co… gemma2:9b 2 2026-10-15 10:24"}},
        {{"-s", "160x24", "-p", "sessions", "-k", "Space"},
         {"Server: LM Studio", "Model: qwen2.5-coder-7b-instruct",
          "Started: 2026-10-21 10:10 Updated: 2026-10-21 10:18", "Messages: 4 │", "You 2026-10-21 10:12",
          "qwen2.5-coder-7b-instruct 2026-10-21 10:14"}},
        {{"-s", "120x40", "-p", "chat"},
         {"1 Parsing a configuration file", "LM Studio · qwen2.5-coder-7b-instruct",
          "Press c in Kelvo to save this", "block to a file or run it."}},  // wrapped beside the sidebar
    });
}

}  // namespace
}  // namespace kelvo
