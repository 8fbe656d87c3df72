// The checks that look at the user's files, over files a test makes with chosen modes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "app/pages/checks/file_checks.h"
#include "support/temp_folder.h"

namespace kelvo {
namespace {

using testing::TempFolder;

// The fixture puts every store path inside one temporary folder and runs the checks with a PATH
// that holds only an empty folder, so curl is never found unless a test passes its own
// environment.
class FileChecks : public ::testing::Test {
protected:
    // Tests change these paths' files and modes directly; the backup is looked for next to the
    // data file as "kelvo.json.bak", which the tests below create by hand.
    StorePaths paths() const {
        StorePaths p;
        p.data_folder = folder.path();
        p.data_file = folder / "kelvo.json";
        p.sessions_folder = folder / "sessions";
        p.crash_log = folder / "crash.log";
        p.settings_file = folder / "settings";
        return p;
    }

    // With the default empty server list no server item can appear, and no curl item either, since
    // that one needs an https server.
    std::vector<CheckItem> run(const std::vector<Server>& servers = {}) const {
        return file_check_items(paths(), servers, Environment::from_map({{"PATH", no_programs.path()}}));
    }

    TempFolder folder;
    TempFolder no_programs;  // an empty PATH folder: no curl
};

// The id is copied from the name before the name is moved away, so both end up equal; certificate
// checks stay on unless a test turns them off.
Server server(std::string name, std::string url, bool verify_tls = true) {
    Server s;
    s.id = name;
    s.name = std::move(name);
    s.url = std::move(url);
    s.verify_tls = verify_tls;
    return s;
}

// Each control byte, including NUL, DEL and the two-byte C1 character, becomes a single '?', valid
// UTF-8 such as é is kept, and an invalid byte becomes the replacement character.
TEST(PrintablePath, ControlCharactersAndBrokenUtf8) {
    EXPECT_EQ(printable_path("/home/a\tb/kelvo.json"), "/home/a?b/kelvo.json");
    EXPECT_EQ(printable_path("a\nb\x7f" "c\xc2\x85" "d"), "a?b?c?d");  // DEL and C1 NEL
    EXPECT_EQ(printable_path("caf\xc3\xa9 \xff"), "caf\xc3\xa9 \xef\xbf\xbd");
    // The explicit length 3 keeps the NUL inside the string; a plain literal would end at it.
    EXPECT_EQ(printable_path(std::string("x\0y", 3)), "x?y");
}

// Only the nine permission bits are printed, as three octal digits padded with zeros: 0100644
// gives "644", 04755 gives "755" and 040 gives "040".
TEST(ModeText, ThreeOctalDigitsWithLeadingZeros) {
    EXPECT_EQ(mode_text(0600), "600");
    EXPECT_EQ(mode_text(0100644), "644");  // the file type bits are left out
    EXPECT_EQ(mode_text(040), "040");
    EXPECT_EQ(mode_text(04755), "755");    // and so are set-id bits
    EXPECT_EQ(mode_text(0), "000");
}

// Modes 644 and 604 both let other users read the file and are warned about, while 600 and 400
// count as private; a missing file is only information.
TEST_F(FileChecks, TheDataFile) {
    const std::string path = folder / "kelvo.json";
    struct Case {
        int mode;  // -1: no file
        std::string title;
        std::string detail;
        CheckKind kind;
    };
    const std::vector<Case> cases = {
        {-1, "No data file yet", path + " is made the first time you change a server or a setting.", CheckKind::Info},
        {0644, "Your data file can be read by other people",
         path + " has mode 644 and holds API keys. Run: chmod 600 " + path, CheckKind::Warn},
        {0604, "Your data file can be read by other people",
         path + " has mode 604 and holds API keys. Run: chmod 600 " + path, CheckKind::Warn},
        {0600, "Data file is private", path + " (mode 600)", CheckKind::Good},
        {0400, "Data file is private", path + " (mode 400)", CheckKind::Good},
    };
    for (const Case& c : cases) {
        ::unlink(path.c_str());
        if (c.mode >= 0) testing::write_file(path, "{}", static_cast<mode_t>(c.mode));
        const std::vector<CheckItem> items = run();
        // ASSERT leaves the whole test on failure, so items[0] is never read from an empty list.
        ASSERT_EQ(items.size(), 1u) << c.mode;
        // File items lead to no page, so their target is always empty.
        EXPECT_EQ(items[0], (CheckItem{c.title, c.detail, c.kind, std::nullopt})) << c.mode;
    }
}

TEST_F(FileChecks, TheChatsFolderTheBackupAndACrashReport) {
    // The private data file always gives the first item, which the loop checks and drops before
    // comparing the rest.
    testing::write_file(folder / "kelvo.json", "{}", 0600);
    const std::string sessions = folder / "sessions";
    const std::string backup = folder / "kelvo.json.bak";
    const std::string crash = folder / "crash.log";
    struct Case {
        std::string name;
        std::function<void()> make;
        std::vector<CheckItem> after_data_file;
    };
    // A plain file where the chats folder belongs, and a folder named like the backup, give no
    // item; a private backup is not mentioned, while a private chats folder is.
    const std::vector<Case> cases = {
        {"nothing else", [] {}, {}},
        {"chats folder 755", [&] { ::mkdir(sessions.c_str(), 0755); ::chmod(sessions.c_str(), 0755); },
         {{"Your chats folder can be read by other people",
           sessions + " has mode 755. Run: chmod 700 " + sessions, CheckKind::Warn, std::nullopt}}},
        {"chats folder 700", [&] { ::mkdir(sessions.c_str(), 0700); },
         {{"Chats folder is private", sessions, CheckKind::Good, std::nullopt}}},
        {"a file where the folder would be", [&] { testing::write_file(sessions, "", 0644); }, {}},
        {"backup 600", [&] { testing::write_file(backup, "{}", 0600); }, {}},
        {"backup 640", [&] { testing::write_file(backup, "{}", 0640); },
         {{"The backup of your settings can be read by other people",
           backup + " has mode 640. Run: chmod 600 " + backup, CheckKind::Warn, std::nullopt}}},
        {"a folder named like the backup", [&] { ::mkdir(backup.c_str(), 0755); }, {}},
        {"crash log", [&] { testing::write_file(crash, "boom", 0600); },
         {{"An earlier run left a crash report",
           crash + " - please send it with a description of what you were doing.", CheckKind::Warn, std::nullopt}}},
    };
    for (const Case& c : cases) {
        // remove_all deletes a file or a whole folder and does nothing when the path is missing,
        // so each case starts without the previous case's leftovers.
        std::filesystem::remove_all(sessions);
        std::filesystem::remove_all(backup);
        std::filesystem::remove_all(crash);
        c.make();
        std::vector<CheckItem> items = run();
        ASSERT_FALSE(items.empty()) << c.name;
        EXPECT_EQ(items.front().title, "Data file is private") << c.name;
        items.erase(items.begin());
        EXPECT_EQ(items, c.after_data_file) << c.name;
    }
}

TEST_F(FileChecks, ItemsComeInTheirOrder) {
    // File items come first in a fixed order, then each server's items in list order, then the
    // curl item last.
    testing::write_file(folder / "kelvo.json", "{}", 0644);
    ::mkdir((folder / "sessions").c_str(), 0700);
    testing::write_file(folder / "kelvo.json.bak", "{}", 0644);
    testing::write_file(folder / "crash.log", "boom", 0600);
    Server keyed = server("Lab", "http://10.1.2.3:8080");
    // This file's server helper takes no key, so the key is set afterwards; over plain http to a
    // non-local address it draws a warning.
    keyed.api_key = "sk-1";
    std::vector<std::string> titles;
    for (const CheckItem& item : run({server("Test", "https://localhost:8443", false), keyed})) titles.push_back(item.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"Your data file can be read by other people", "Chats folder is private",
                                                "The backup of your settings can be read by other people",
                                                "An earlier run left a crash report",
                                                "Test: the server's certificate is not checked",
                                                "Lab: the key is sent without encryption",
                                                "https servers need the curl program"}));
}

TEST_F(FileChecks, CurlIsMissedOnceAndOnlyForHttps) {
    const auto curl_items = [](const std::vector<CheckItem>& items) {
        return std::count_if(items.begin(), items.end(),
                             [](const CheckItem& item) { return item.title == "https servers need the curl program"; });
    };
    // The second scheme is upper case, so https is recognised whatever its case, and two https
    // servers still give only one curl item.
    const std::vector<CheckItem> two_https = run({server("A", "https://a.example"), server("B", "HTTPS://b.example")});
    EXPECT_EQ(curl_items(two_https), 1);
    // The curl item is the last item and leads to the servers page.
    const CheckItem& item = two_https.back();
    EXPECT_EQ(item.detail,
              "Kelvo reaches https servers with curl, which is not installed. http servers on this computer still work.");
    EXPECT_EQ(item.kind, CheckKind::Bad);
    EXPECT_EQ(item.target, Page::Servers);

    EXPECT_EQ(curl_items(run({server("A", "http://a.example")})), 0);

    // With a curl on PATH there is nothing to say.
    TempFolder bin;
    // An executable file named curl in a PATH folder is enough for the check to count curl as
    // present.
    testing::write_file(bin / "curl", "#!/bin/sh\n", 0755);
    const std::vector<CheckItem> found =
        file_check_items(paths(), {server("A", "https://a.example")}, Environment::from_map({{"PATH", bin.path()}}));
    EXPECT_EQ(curl_items(found), 0);
}

TEST_F(FileChecks, PathsAreShownPrintable) {
    TempFolder base;
    // A tab in a folder name must show as '?' in both places the path appears in the warning.
    const std::string odd = base / "my\tfolder";
    ::mkdir(odd.c_str(), 0700);
    StorePaths p = paths();
    p.data_file = odd + "/kelvo.json";
    testing::write_file(p.data_file, "{}", 0644);
    // An environment without PATH is used here; with no servers, no curl item can appear anyway.
    const std::vector<CheckItem> items = file_check_items(p, {}, Environment::from_map({}));
    ASSERT_FALSE(items.empty());
    const std::string shown = base.path() + "/my?folder/kelvo.json";
    EXPECT_EQ(items[0].detail, shown + " has mode 644 and holds API keys. Run: chmod 600 " + shown);
}

}  // namespace
}  // namespace kelvo
