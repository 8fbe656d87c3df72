#include "store/store_paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace kelvo {
namespace {

using testing::TempFolder;

struct PathsCase {
    const char* what;
    std::optional<std::string> given;
    std::map<std::string, std::string> env;
    // Either the expected paths or the expected error.
    std::string data_file, settings_file, data_folder, sessions_folder, crash_log;
    std::string error;
};

const std::string kHomeData = "/home/ann/.local/share/kelvo";
const std::string kHomeSettings = "/home/ann/.config/kelvo/settings";

TEST(StorePathsTest, EnvironmentAndNameGiveThePaths) {
    const std::vector<PathsCase> cases = {
        {"home default", std::nullopt, {{"HOME", "/home/ann"}},
         kHomeData + "/kelvo.json", kHomeSettings, kHomeData, kHomeData + "/sessions", kHomeData + "/crash.log", ""},
        {"name given wins over KELVO_FILE", "/srv/given.json", {{"KELVO_FILE", "/srv/env.json"}, {"HOME", "/home/ann"}},
         "/srv/given.json", kHomeSettings, "/srv", "/srv/given.json.sessions", "/srv/crash.log", ""},
        {"KELVO_FILE used", std::nullopt, {{"KELVO_FILE", "/srv/work.json"}, {"HOME", "/home/ann"}},
         "/srv/work.json", kHomeSettings, "/srv", "/srv/work.json.sessions", "/srv/crash.log", ""},
        {"empty KELVO_FILE ignored", std::nullopt, {{"KELVO_FILE", ""}, {"HOME", "/home/ann"}},
         kHomeData + "/kelvo.json", kHomeSettings, kHomeData, kHomeData + "/sessions", kHomeData + "/crash.log", ""},
        {"non-UTF-8 KELVO_FILE ignored", std::nullopt, {{"KELVO_FILE", "/srv/w\xff.json"}, {"HOME", "/home/ann"}},
         kHomeData + "/kelvo.json", kHomeSettings, kHomeData, kHomeData + "/sessions", kHomeData + "/crash.log", ""},
        {"absolute XDG_DATA_HOME", std::nullopt, {{"XDG_DATA_HOME", "/xdg/"}, {"HOME", "/home/ann"}},
         "/xdg/kelvo/kelvo.json", kHomeSettings, "/xdg/kelvo", "/xdg/kelvo/sessions", "/xdg/kelvo/crash.log", ""},
        {"relative XDG_DATA_HOME ignored", std::nullopt, {{"XDG_DATA_HOME", "xdg"}, {"HOME", "/home/ann"}},
         kHomeData + "/kelvo.json", kHomeSettings, kHomeData, kHomeData + "/sessions", kHomeData + "/crash.log", ""},
        {"XDG_CONFIG_HOME", std::nullopt, {{"XDG_CONFIG_HOME", "/cfg"}, {"HOME", "/home/ann"}},
         kHomeData + "/kelvo.json", "/cfg/kelvo/settings", kHomeData, kHomeData + "/sessions", kHomeData + "/crash.log", ""},
        {"relative XDG_CONFIG_HOME ignored", "/srv/kelvo.json", {{"XDG_CONFIG_HOME", "cfg"}, {"HOME", "/home/ann"}},
         "/srv/kelvo.json", kHomeSettings, "/srv", "/srv/sessions", "/srv/crash.log", ""},
        {"settings beside the data file without HOME", "/srv/chats.json", {},
         "/srv/chats.json", "/srv/chats.settings", "/srv", "/srv/chats.json.sessions", "/srv/crash.log", ""},
        {"settings for a name without extension", "/srv.d/notes", {{"HOME", ""}},
         "/srv.d/notes", "/srv.d/notes.settings", "/srv.d", "/srv.d/notes.sessions", "/srv.d/crash.log", ""},
        {"settings for a hidden name", "/srv/.kelvo", {},
         "/srv/.kelvo", "/srv/.kelvo.settings", "/srv", "/srv/.kelvo.sessions", "/srv/crash.log", ""},
        {"bare name lives in the current folder", "notes.json", {{"HOME", "/home/ann"}},
         "notes.json", kHomeSettings, ".", "./notes.json.sessions", "./crash.log", ""},
        {"file at the root", "/kelvo.json", {},
         "/kelvo.json", "/kelvo.settings", "/", "/sessions", "/crash.log", ""},
        {"no HOME", std::nullopt, {}, "", "", "", "", "",
         "cannot find a place for the data file: HOME is not set (use -f FILE)"},
        {"empty HOME, relative XDG", std::nullopt, {{"HOME", ""}, {"XDG_DATA_HOME", "rel"}}, "", "", "", "", "",
         "cannot find a place for the data file: HOME is not set (use -f FILE)"},
        {"non-UTF-8 HOME", std::nullopt, {{"HOME", "/home/\xc0\xaf"}}, "", "", "", "", "",
         "cannot find a place for the data file: HOME is not set (use -f FILE)"},
        {"empty name", "", {{"HOME", "/home/ann"}}, "", "", "", "", "", "the data file name is empty"},
    };
    for (const PathsCase& c : cases) {
        SCOPED_TRACE(c.what);
        Result<StorePaths> paths = StorePaths::from(c.given, Environment::from_map(c.env));
        if (!c.error.empty()) {
            ASSERT_FALSE(paths.ok());
            EXPECT_EQ(paths.error(), c.error);
            continue;
        }
        ASSERT_TRUE(paths.ok()) << paths.error();
        EXPECT_EQ(paths->data_file, c.data_file);
        EXPECT_EQ(paths->settings_file, c.settings_file);
        EXPECT_EQ(paths->data_folder, c.data_folder);
        EXPECT_EQ(paths->sessions_folder, c.sessions_folder);
        EXPECT_EQ(paths->crash_log, c.crash_log);
    }
}

TEST(StorePathsTest, NamesThatCannotBeTheDataFile) {
    TempFolder temp;
    const std::string folder_hint = " is a folder, not a file (give -f the name of the data file, such as ";
    struct Case {
        std::string name, error;
    };
    const std::vector<Case> cases = {
        {"/tmp", "/tmp" + folder_hint + "/tmp/kelvo.json)"},
        {"/tmp/", "/tmp/" + folder_hint + "/tmp/kelvo.json)"},
        {"/tmp//", "/tmp//" + folder_hint + "/tmp/kelvo.json)"},
        {".", "." + folder_hint + "./kelvo.json)"},
        {"..", ".." + folder_hint + "../kelvo.json)"},
        {"/", "/" + folder_hint + "/kelvo.json)"},
        {temp.path(), temp.path() + folder_hint + temp.path() + "/kelvo.json)"},
        {temp / "missing/..", temp / "missing/.. is not a file name"},
        {temp / "missing/.", temp / "missing/. is not a file name"},
        {temp / "missing/", temp / "missing/ is not a file name"},
    };
    const Environment env = Environment::from_map({{"HOME", "/home/ann"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Result<StorePaths> paths = StorePaths::from(c.name, env);
        ASSERT_FALSE(paths.ok());
        EXPECT_EQ(paths.error(), c.error);
    }
    // A folder from the environment is refused the same way.
    Result<StorePaths> from_env = StorePaths::from(std::nullopt, Environment::from_map({{"KELVO_FILE", "/tmp"}}));
    ASSERT_FALSE(from_env.ok());
    EXPECT_EQ(from_env.error(), "/tmp" + folder_hint + "/tmp/kelvo.json)");
}

TEST(StorePathsTest, LockFileUsesTheRealPathOfTheDataFile) {
    TempFolder temp;
    ASSERT_EQ(::mkdir((temp / "real").c_str(), 0700), 0);
    ASSERT_EQ(::symlink("real", (temp / "alias").c_str()), 0);
    ASSERT_EQ(::symlink("real/target.json", (temp / "link.json").c_str()), 0);
    const Environment env = Environment::from_map({{"HOME", "/home/ann"}});

    Result<StorePaths> through_folder = StorePaths::from(temp / "alias/kelvo.json", env);
    ASSERT_TRUE(through_folder.ok()) << through_folder.error();
    EXPECT_EQ(through_folder->data_file, temp / "alias/kelvo.json");
    EXPECT_EQ(through_folder->lock_file, temp / "real/kelvo.json.lock");

    Result<StorePaths> through_link = StorePaths::from(temp / "link.json", env);
    ASSERT_TRUE(through_link.ok()) << through_link.error();
    EXPECT_EQ(through_link->lock_file, temp / "real/target.json.lock");
    EXPECT_EQ(through_link->sessions_folder, temp / "link.json.sessions");
}

TEST(StorePathsTest, DemoUsesARelativeNameInTheCurrentFolder) {
    Result<StorePaths> paths = StorePaths::for_demo(Environment::from_map({{"HOME", "/home/ann"}}));
    ASSERT_TRUE(paths.ok()) << paths.error();
    EXPECT_EQ(paths->data_file, "kelvo-demo.json");
    EXPECT_EQ(paths->sessions_folder, "./kelvo-demo.json.sessions");
    char* cwd = ::getcwd(nullptr, 0);
    ASSERT_NE(cwd, nullptr);
    const std::string current = real_path(cwd);
    std::free(cwd);
    EXPECT_EQ(paths->lock_file, current + (current == "/" ? "" : "/") + "kelvo-demo.json.lock");
}

TEST(RealPathTest, ResolvesExistingMissingAndDanglingPaths) {
    TempFolder temp;
    ASSERT_EQ(::mkdir((temp / "real").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir((temp / "links").c_str(), 0700), 0);
    ASSERT_EQ(::symlink("real", (temp / "alias").c_str()), 0);
    testing::write_file(temp / "real/there.json", "x");
    ASSERT_EQ(::symlink("../real/there.json", (temp / "links/to-existing").c_str()), 0);
    ASSERT_EQ(::symlink("../alias/new.json", (temp / "links/relative").c_str()), 0);
    ASSERT_EQ(::symlink((temp / "alias/abs.json").c_str(), (temp / "links/absolute").c_str()), 0);
    ASSERT_EQ(::symlink("../nowhere/deep.json", (temp / "links/no-folder").c_str()), 0);

    struct Case {
        std::string path, expected;
    };
    const std::vector<Case> cases = {
        {temp / "alias/there.json", temp / "real/there.json"},
        {temp / "links/to-existing", temp / "real/there.json"},
        {temp / "alias/missing.json", temp / "real/missing.json"},
        {temp / "links/relative", temp / "real/new.json"},
        {temp / "links/absolute", temp / "real/abs.json"},
        // The target's folder cannot be resolved: the target as the link gives it.
        {temp / "links/no-folder", temp / "links/../nowhere/deep.json"},
        {temp / "nowhere/at/all.json", temp / "nowhere/at/all.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(real_path(c.path), c.expected);
    }
}

TEST(EnvironmentTest, InvalidTextCountsAsUnset) {
    struct Case {
        std::string value;
        bool valid;
    };
    const std::vector<Case> cases = {
        {"", true}, {"plain /path", true}, {"caf\xc3\xa9", true}, {"\xe2\x82\xac", true}, {"\xf0\x9f\x98\x80", true},
        {"\xff", false}, {"\xc0\xaf", false}, {"\xe0\x80\xaf", false}, {"\xed\xa0\x80", false},
        {"\xf4\x90\x80\x80", false}, {"\xe2\x82", false}, {"\x80", false}, {"a\xc3", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const Environment env = Environment::from_map({{"V", c.value}});
        EXPECT_EQ(env.text("V").has_value(), c.valid);
        EXPECT_EQ(env.non_empty("V").has_value(), c.valid && !c.value.empty());
    }
    EXPECT_FALSE(Environment::from_map({}).text("V").has_value());
}

TEST(EnvironmentTest, ProcessReadsTheRealEnvironment) {
    ASSERT_EQ(::setenv("KELVO_TEST_PROBE_VARIABLE", "probe value", 1), 0);
    EXPECT_EQ(Environment::process().text("KELVO_TEST_PROBE_VARIABLE"), "probe value");
    ::unsetenv("KELVO_TEST_PROBE_VARIABLE");
    EXPECT_FALSE(Environment::process().text("KELVO_TEST_PROBE_VARIABLE").has_value());
}

}  // namespace
}  // namespace kelvo
