// The Checks page as a dump prints it, over a home folder made to provoke each finding.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

#include "support/run_binary.h"
#include "support/temp_folder.h"

namespace kelvo {
namespace {

using testing::ProgramRun;
using testing::TempFolder;

// The first server is asked for its models at start; port 9 on this computer refuses at once,
// so the dump never waits on the network.
const std::string kLocalServer = R"({"id": "box", "name": "Box", "url": "http://127.0.0.1:9", "model": "m"})";

// The local server always comes first and more_servers is pasted in after it as raw JSON, so any
// extra server must begin with a comma. The default mode 0600 is what the private data file case
// expects to see.
void write_data_file(const std::string& home, const std::string& more_servers = "", mode_t mode = 0600) {
    testing::write_file(home + "/kelvo.json", "{\"servers\": [" + kLocalServer + more_servers + "]}", mode);
}

// A dump of the Checks page over the home folder's data file, wide enough that no detail wraps.
ProgramRun dump_checks(const std::string& home, const std::string& keys = "",
                       const std::map<std::string, std::optional<std::string>>& extra = {},
                       const std::string& data_file = "") {
    // The extra entries are applied after the private home setup, so a name that is already there,
    // such as PATH, is replaced.
    testing::ProgramSetup setup = testing::private_home_setup(home);
    for (const auto& [name, value] : extra) setup.environment[name] = value;
    std::vector<std::string> args = {"-d", "-s", "200x50", "-p", "checks"};
    // The keys go in as one argument, so a sequence like "G Enter" reaches the program whole. With
    // no keys, -k is left out entirely.
    if (!keys.empty()) args.insert(args.end(), {"-k", keys});
    // The data file path goes last. It defaults to the one in home, but a caller can point at a
    // file elsewhere, as the tab test does.
    args.push_back(data_file.empty() ? home + "/kelvo.json" : data_file);
    return testing::run_kelvo_binary(args, setup);
}

// This is a plain substring search over the whole printout, so a fragment of a line is enough to
// match.
bool shows(const ProgramRun& run, const std::string& text) { return run.out.find(text) != std::string::npos; }

TEST(ChecksDump, EachFindingWhereTheUserMeetsIt) {
    // make changes the home folder after the baseline data file is written. shown builds the
    // expected texts from the home path, which differs on every run.
    struct Case {
        std::string name;
        std::function<void(const std::string& home)> make;
        std::function<std::vector<std::string>(const std::string& home)> shown;
    };
    const std::vector<Case> cases = {
        {"an unreadable chat file",
         [](const std::string& home) {
             ::mkdir((home + "/sessions").c_str(), 0700);
             testing::write_file(home + "/sessions/bad.json", "{\"version\": 1, \"messages\": 5}\n");
         },
         [](const std::string&) -> std::vector<std::string> {
             return {"A saved chat cannot be read: bad.json", "It is left as it is and never overwritten.",
                     "\u203A Sessions"};
         }},
        {"a data file others can read",
         [](const std::string& home) {
             // The extra server carries an api_key, and mode 0644 overwrites the baseline 0600.
             // The finding prints the mode as 644, without a leading zero.
             write_data_file(home, R"(, {"id": "c", "name": "C", "url": "https://c.example", "api_key": "sk"})", 0644);
         },
         [](const std::string& home) -> std::vector<std::string> {
             const std::string d = home + "/kelvo.json";
             // The path appears twice: once in the finding and once in the chmod command.
             return {"Your data file can be read by other people", d + " has mode 644 and holds API keys. Run: chmod 600 " + d};
         }},
        {"a private data file", [](const std::string&) {},
         [](const std::string& home) -> std::vector<std::string> {
             // make does nothing here, so the baseline file's 0600 mode is what the page reports.
             return {"Data file is private", home + "/kelvo.json (mode 600)"};
         }},
        {"certificate checks off",
         [](const std::string& home) {
             write_data_file(home, R"(, {"id": "t", "name": "Test", "url": "https://10.0.0.7", "verify_tls": false})");
         },
         [](const std::string&) -> std::vector<std::string> {
             return {"Test: the server's certificate is not checked", "Turn \"Check certificate\" on"};
         }},
        {"a key over plain http",
         [](const std::string& home) {
             write_data_file(home, R"(, {"id": "l", "name": "Lab", "url": "http://192.168.7.20:8080", "api_key": "sk"})");
         },
         [](const std::string&) -> std::vector<std::string> {
             return {"Lab: the key is sent without encryption", "192.168.7.20 is reached over plain http"};
         }},
        {"bad lines in the settings file",
         [](const std::string& home) {
             ::mkdir((home + "/.config").c_str(), 0700);
             ::mkdir((home + "/.config/kelvo").c_str(), 0700);
             testing::write_file(home + "/.config/kelvo/settings", "colors=teal\nbogus=1\n");
         },
         [](const std::string& home) -> std::vector<std::string> {
             // Only the prefix up to ": " is checked, so whatever follows the path on that line
             // may change.
             return {"! Screen settings file", home + "/.config/kelvo/settings: ", "\u203A Settings"};
         }},
        {"a chats folder others can read",
         [](const std::string& home) {
             ::mkdir((home + "/sessions").c_str(), 0755);
             ::chmod((home + "/sessions").c_str(), 0755);
         },
         [](const std::string& home) -> std::vector<std::string> {
             // The mode must show as 755 even under a stricter umask, which is why make calls
             // chmod after mkdir.
             const std::string s = home + "/sessions";
             return {"Your chats folder can be read by other people", s + " has mode 755. Run: chmod 700 " + s};
         }},
        {"a backup others can read",
         [](const std::string& home) { testing::write_file(home + "/kelvo.json.bak", "{}", 0640); },
         [](const std::string& home) -> std::vector<std::string> {
             const std::string b = home + "/kelvo.json.bak";
             return {"The backup of your settings can be read by other people", b + " has mode 640. Run: chmod 600 " + b};
         }},
        {"a crash log", [](const std::string& home) { testing::write_file(home + "/crash.log", "boom\n"); },
         [](const std::string& home) -> std::vector<std::string> {
             return {"An earlier run left a crash report", home + "/crash.log - please send it"};
         }},
    };
    // Each case gets a fresh TempFolder and its own program run, so a finding from one case cannot
    // appear in another.
    for (const Case& c : cases) {
        TempFolder home;
        write_data_file(home.path());
        c.make(home.path());
        const ProgramRun run = dump_checks(home.path());
        // ASSERT stops the whole test at the first case that exits with a nonzero status, and the
        // remaining cases are not run.
        ASSERT_EQ(run.status, 0) << c.name << "\n" << run.err;
        for (const std::string& text : c.shown(home.path())) {
            EXPECT_TRUE(shows(run, text)) << c.name << ": " << text << "\n" << run.out;
        }
    }
}

TEST(ChecksDump, HttpsWithoutCurlOnThePath) {
    TempFolder home;
    TempFolder empty_bin;
    write_data_file(home.path(), R"(, {"id": "a", "name": "A", "url": "https://a.example"},
                                     {"id": "b", "name": "B", "url": "https://b.example"})");
    // PATH names an empty folder, so no curl program can be found.
    const ProgramRun run = dump_checks(home.path(), "", {{"PATH", empty_bin.path()}});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::size_t first = run.out.find("https servers need the curl program");
    ASSERT_NE(first, std::string::npos) << run.out;
    // The second search starts one past the first match, so it finds the text only if the finding
    // is printed twice, even though there are two https servers.
    EXPECT_EQ(run.out.find("https servers need the curl program", first + 1), std::string::npos);  // once
    EXPECT_TRUE(shows(run, "Kelvo reaches https servers with curl, which is not installed."));

    // This rewrites the file with just the http local server. After that, the word curl must not
    // appear anywhere in the output.
    write_data_file(home.path());  // no https server: curl is not needed
    EXPECT_FALSE(shows(dump_checks(home.path(), "", {{"PATH", empty_bin.path()}}), "curl"));
}

TEST(ChecksDump, AnUnreadableChatMakesTheCounterABadAlert) {
    TempFolder home;
    write_data_file(home.path());
    ::mkdir((home / "sessions").c_str(), 0700);
    testing::write_file(home / "sessions/bad.json", "{\"version\": 1, \"messages\": 5}\n");
    const ProgramRun run = dump_checks(home.path());
    ASSERT_EQ(run.status, 0) << run.err;
    // The bad chat file, and Box, which refused to list its models.
    EXPECT_TRUE(shows(run, " ! 2 alerts")) << run.out;
    EXPECT_TRUE(shows(run, "\u2717 A saved chat cannot be read: bad.json")) << run.out;
    EXPECT_TRUE(shows(run, "! Box does not answer")) << run.out;
}

TEST(ChecksDump, EnterOnAnItemWithoutATarget) {
    TempFolder home;
    write_data_file(home.path());
    // The last item is the data file's, which nothing on another page can change.
    const ProgramRun run = dump_checks(home.path(), "G Enter");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(shows(run, "Nothing to open for this one.")) << run.out;
    // The ">" marks the selected line, which shows that the cursor stayed on the data file item.
    EXPECT_TRUE(shows(run, "> \u2713 Data file is private")) << run.out;

    // R runs in a separate program run, starting from a fresh screen.
    const ProgramRun again = dump_checks(home.path(), "R");
    EXPECT_TRUE(shows(again, "Checked again.")) << again.out;
}

TEST(ChecksDump, ADemoRunReadsNoFiles) {
    TempFolder home;
    write_data_file(home.path(), "", 0644);
    testing::ProgramSetup setup = testing::private_home_setup(home.path());
    // No data file path is passed. The data file in home is 0644, so if it were read its mode
    // finding would show; the missing "Data file" text shows it was not read.
    const ProgramRun run = testing::run_kelvo_binary({"-D", "-d", "-s", "200x50", "-p", "checks"}, setup);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(shows(run, "i Sample data")) << run.out;
    EXPECT_TRUE(shows(run, "Nothing here is read from or written to your files.")) << run.out;
    EXPECT_FALSE(shows(run, "Data file")) << run.out;
}

TEST(ChecksDump, APathWithATabIsShownWithAQuestionMark) {
    TempFolder home;
    const std::string odd = home / "my\tdata";
    ::mkdir(odd.c_str(), 0700);
    write_data_file(odd, "", 0644);
    const ProgramRun run = dump_checks(home.path(), "", {}, odd + "/kelvo.json");
    ASSERT_EQ(run.status, 0) << run.err;
    // The tab in the folder name is printed as "?" in both places the path appears.
    const std::string shown = home.path() + "/my?data/kelvo.json";
    EXPECT_TRUE(shows(run, shown + " has mode 644 and holds API keys. Run: chmod 600 " + shown)) << run.out;
}

}  // namespace
}  // namespace kelvo
