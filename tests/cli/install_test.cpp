// Installing the built program as `make install` does (cmake --install into a DESTDIR), removing
// it again with `make uninstall`, and the shell completions that come with it.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>

#include "support/run_binary.h"
#include "support/run_program.h"
#include "support/temp_folder.h"
#include "ui/look_names.h"
#include "ui/page.h"

namespace kelvo {
namespace {

const std::string kSourceDir = KELVO_SOURCE_DIR;
// The four files an installation consists of, under the prefix.
const std::vector<std::string> kInstalledFiles = {"bin/kelvo", "share/man/man1/kelvo.1",
                                                  "share/bash-completion/completions/kelvo",
                                                  "share/zsh/site-functions/_kelvo"};

// Every path below the folder (files and folders), relative to it.
std::set<std::string> everything_under(const std::string& folder) {
    std::set<std::string> paths;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        paths.insert(std::filesystem::relative(entry.path(), folder).string());
    }
    return paths;
}

TEST(Install, PutsTheFourFilesUnderThePrefixAndUninstallRemovesOnlyThem) {
    const std::optional<std::string> cmake = testing::find_on_path({"cmake"});
    const std::optional<std::string> make = testing::find_on_path({"make"});
    if (!cmake || !make) GTEST_SKIP() << "cmake or make is not installed";
    const std::string build_folder = std::filesystem::path(KELVO_BINARY).parent_path().string();
    testing::TempFolder dest;
    // Files of other programs that share the folders; uninstalling must leave them.
    std::filesystem::create_directories(dest / "usr/bin");
    std::filesystem::create_directories(dest / "usr/share/man/man1");
    testing::write_file(dest / "usr/bin/other-tool", "#!/bin/sh\n", 0755);
    testing::write_file(dest / "usr/share/man/man1/other-tool.1", ".TH OTHER 1\n", 0644);
    const std::set<std::string> before = everything_under(dest.path());

    // What the install target runs once the program is built; this build is not rebuilt.
    const testing::ProgramRun install =
        testing::run_program({*cmake, "--install", build_folder, "--prefix", "/usr"}, {{"DESTDIR", dest.path()}});
    ASSERT_EQ(install.status, 0) << install.out << install.err;
    for (const std::string& file : kInstalledFiles) {
        EXPECT_TRUE(std::filesystem::is_regular_file(dest / ("usr/" + file))) << file;
        EXPECT_EQ(testing::mode_of(dest / ("usr/" + file)), file == "bin/kelvo" ? 0755 : 0644) << file;
    }
    EXPECT_EQ(testing::read_file(dest / "usr/share/man/man1/kelvo.1"), testing::read_file(kSourceDir + "/doc/kelvo.1"));

    const testing::ProgramRun installed = testing::run_program({dest / "usr/bin/kelvo", "-V"});
    EXPECT_EQ(installed.status, 0);
    EXPECT_EQ(installed.out, testing::run_kelvo_binary({"-V"}).out);

    for (int round = 0; round < 2; ++round) {  // a second uninstall finds nothing and is no error
        const testing::ProgramRun uninstall = testing::run_program(
            {*make, "--no-print-directory", "-C", kSourceDir, "uninstall", "DESTDIR=" + dest.path(), "PREFIX=/usr"},
            // Not the flags of a make the suite may run under (make test).
            {{"MAKEFLAGS", std::nullopt}, {"MFLAGS", std::nullopt}, {"MAKELEVEL", std::nullopt}});
        ASSERT_EQ(uninstall.status, 0) << uninstall.out << uninstall.err;
        EXPECT_EQ(uninstall.out.empty(), round == 1) << uninstall.out;
    }
    for (const std::string& file : kInstalledFiles) {
        EXPECT_FALSE(std::filesystem::exists(dest / ("usr/" + file))) << file;
    }
    // The folders the installation made stay, and nothing that was there before is gone.
    std::set<std::string> left = everything_under(dest.path());
    for (const std::string& path : before) EXPECT_EQ(left.count(path), 1u) << path;
    for (const std::string& path : left) {
        EXPECT_TRUE(before.count(path) != 0 || std::filesystem::is_directory(dest / path)) << path;
    }
}

// What the bash completion offers for the words typed, the last one being completed.
std::set<std::string> bash_completions(const std::vector<std::string>& words, const std::string& folder = ".") {
    std::string array;
    for (const std::string& word : words) array += " '" + word + "'";
    const std::string script = "source '" + kSourceDir + "/completions/kelvo.bash' && cd '" + folder +
                               "' && COMP_WORDS=(" + array + ") && COMP_CWORD=" +
                               std::to_string(words.size() - 1) + " && _kelvo && printf '%s\\n' \"${COMPREPLY[@]}\"";
    const std::optional<std::string> bash = testing::find_on_path({"bash"});
    if (!bash) return {};
    const testing::ProgramRun run = testing::run_program({*bash, "--norc", "--noprofile", "-c", script});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    std::set<std::string> offered;
    std::size_t start = 0;
    for (std::size_t end; (end = run.out.find('\n', start)) != std::string::npos; start = end + 1) {
        if (end > start) offered.insert(run.out.substr(start, end - start));
    }
    return offered;
}

TEST(BashCompletion, LooksAfterTheColorsOption) {
    if (!testing::find_on_path({"bash"})) GTEST_SKIP() << "bash is not installed";
    std::set<std::string> names;
    for (int look = 0; look < kLookCount; ++look) names.insert(look_info(look).name);
    for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
             {"kelvo", "-c", ""}, {"kelvo", "--colors", ""}, {"kelvo", "-d", "--look", ""}}) {
        const std::set<std::string> offered = bash_completions(words);
        // The fifteen looks, and the other names -c takes; nothing it would refuse.
        for (const std::string& name : names) EXPECT_EQ(offered.count(name), 1u) << words[1] << " " << name;
        for (const std::string& name : offered) EXPECT_TRUE(look_by_name(name)) << name;
        EXPECT_EQ(offered.size(), names.size() + 4) << words[1];
    }
    EXPECT_EQ(bash_completions({"kelvo", "-c", "cl"}), (std::set<std::string>{"classic-dark", "classic-light"}));
    // "--colors=cl", split by bash at "=" or not.
    EXPECT_EQ(bash_completions({"kelvo", "--colors", "=", "cl"}),
              (std::set<std::string>{"classic-dark", "classic-light"}));
    EXPECT_EQ(bash_completions({"kelvo", "--colors=cl"}),
              (std::set<std::string>{"--colors=classic-dark", "--colors=classic-light"}));
}

TEST(BashCompletion, PagesOptionsAndFiles) {
    if (!testing::find_on_path({"bash"})) GTEST_SKIP() << "bash is not installed";
    const std::set<std::string> pages = bash_completions({"kelvo", "-p", ""});
    EXPECT_EQ(pages.size(), 9u);
    for (const std::string& page : pages) EXPECT_TRUE(parse_start_page(page)) << page;
    EXPECT_EQ(bash_completions({"kelvo", "--page", "se"}), (std::set<std::string>{"sessions", "servers", "settings"}));

    // Every option of the help text is offered after a "-".
    const std::string help = testing::run_kelvo_binary({"-h"}).out;
    const std::set<std::string> options = bash_completions({"kelvo", "-"});
    const std::regex option(R"((^|[\s,\[(|])(--?[A-Za-z][a-z-]*))");
    int count = 0;
    for (auto it = std::sregex_iterator(help.begin(), help.end(), option); it != std::sregex_iterator(); ++it) {
        const std::string name = (*it)[2].str();
        if (name == "-Dn") continue;  // the usage line's cluster of -D and -n
        EXPECT_EQ(options.count(name), 1u) << name;
        ++count;
    }
    EXPECT_GE(count, 20);
    EXPECT_EQ(bash_completions({"kelvo", "--no"}), (std::set<std::string>{"--no-splash", "--no-save"}));

    testing::TempFolder folder;
    testing::write_file(folder / "work.json", "{}");
    testing::write_file(folder / "notes.txt", "");
    EXPECT_EQ(bash_completions({"kelvo", "-f", "w"}, folder.path()), (std::set<std::string>{"work.json"}));
    EXPECT_EQ(bash_completions({"kelvo", "-n", "no"}, folder.path()), (std::set<std::string>{"notes.txt"}));
    EXPECT_TRUE(bash_completions({"kelvo", "-k", ""}, folder.path()).empty());  // keys are typed, not chosen
    for (const char* typed : {"--ask", "--server", "--model", "--system"}) {
        EXPECT_TRUE(bash_completions({"kelvo", typed, ""}, folder.path()).empty()) << typed;
    }
    EXPECT_EQ(bash_completions({"kelvo", "--ask", "hi", "w"}, folder.path()), (std::set<std::string>{"work.json"}));
}

// zsh is rarely on a build machine, so its file is held to the same names by reading it.
TEST(ZshCompletion, NamesEveryOptionLookAndPage) {
    const std::string zsh = testing::read_file(kSourceDir + "/completions/_kelvo");
    ASSERT_EQ(zsh.rfind("#compdef kelvo\n", 0), 0u);
    const std::string help = testing::run_kelvo_binary({"-h"}).out;
    const std::regex row(R"((^|\n)  -([A-Za-z]), (--[a-z][a-z-]*))");
    for (auto it = std::sregex_iterator(help.begin(), help.end(), row); it != std::sregex_iterator(); ++it) {
        EXPECT_NE(zsh.find("{-" + (*it)[2].str()), std::string::npos) << (*it)[2];  // {-f+,--file=}
        EXPECT_NE(zsh.find((*it)[3].str()), std::string::npos) << (*it)[3];
    }
    for (int look = 0; look < kLookCount; ++look) {
        EXPECT_TRUE(std::regex_search(zsh, std::regex(std::string("[( ]") + look_info(look).name + "[ )\n]")))
            << look_info(look).name;
    }
    for (const char* page : {"chat", "sessions", "servers", "models", "summary", "checks", "settings", "splash"}) {
        EXPECT_TRUE(std::regex_search(zsh, std::regex(std::string("[( ]") + page + "[ )\n]"))) << page;
    }
    if (const std::optional<std::string> shell = testing::find_on_path({"zsh"})) {
        const testing::ProgramRun check = testing::run_program({*shell, "-n", kSourceDir + "/completions/_kelvo"});
        EXPECT_EQ(check.status, 0) << check.err;
    }
}

}  // namespace
}  // namespace kelvo
