// The file browser in the built program, read off the page a dump prints after a key script.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/run_binary.h"
#include "support/temp_folder.h"

namespace kelvo {
namespace {

using testing::ProgramRun;
using testing::TempFolder;

// Each dump is 100x32 over the private home, opening on the given page, the chat page unless
// named, before the keys run.
ProgramRun dump(const TempFolder& home, const std::string& keys, const std::string& page = "chat") {
    return testing::run_kelvo_binary({"-d", "-s", "100x32", "-p", page, "-k", keys},
                                     testing::private_home_setup(home.path()));
}

class FileBrowserDump : public ::testing::Test {
protected:
    TempFolder home;
    void SetUp() override {
        // The browser lists from the home a folder, two small text files, a name holding a newline
        // and an escape sequence, a file larger than the browser attaches, and one that starts
        // like a binary archive.
        ASSERT_EQ(::mkdir((home / "docs").c_str(), 0700), 0);
        testing::write_file(home / "notes.md", "hello\n");
        testing::write_file(home / "docs/plan.txt", "one\ntwo\nthree");
        testing::write_file(home / "evil\n\x1b[2Jname.txt", "x");
        testing::write_file(home / "big.txt", std::string(250000, 'b'));
        // The length 4 keeps both null bytes; without it the string would stop at the first null.
        testing::write_file(home / "image.bin", std::string("PK\0\0", 4));
    }
};

TEST_F(FileBrowserDump, WhatTheUserSees) {
    struct Case {
        std::string page;
        std::string keys;
        std::vector<std::string> shown;
        std::vector<std::string> hidden;
    };
    const std::vector<Case> cases = {
        {"chat", "a",
         {"Attach files to your message", home.path(), ">  docs/", "evil??[2Jname.txt", "6 B", "250 KB",
          "Space marks files; Enter attaches the marked ones, or the highlighted one.",
          "Enter open/attach  Space mark  Tab hidden  Ctrl-G path  Esc cancel"},
         {"\x1b"}},
        {"chat", "a text:notes Enter",
         {"Attached notes.md (1 lines). It goes with your next message.", "Attached: notes.md (6 B)"},
         {"Attach files to your message"}},
        // Marked in two folders, attached in path order.
        {"chat", "a Enter Space Left text:notes Space Enter",
         {"Attached 2 files. They go with your next message.", "Attached: plan.txt (13 B), notes.md (6 B)"}, {}},
        {"chat", "a text:big Enter",
         {"/big.txt is 250,000 bytes; the most"}, {"Attached:"}},
        {"chat", "a text:image Enter", {"/image.bin looks like a binary file"}, {"Attached:"}},
        {"chat", "a text:zzz", {"Names containing \"zzz\"   (Esc clears)", ">  ../"}, {"notes.md"}},
        {"sessions", "i", {"Import a chat or load a file", "Enter open/import  Left up"}, {}},
        {"sessions", "i C-g text:missing Enter",
         {home.path() + "/missing is not a file or a folder.", "Import a chat or load a file"}, {}},
        {"sessions", "i text:notes Enter", {"Load notes.md", "Attach to this chat"}, {}},
        {"chat", "a Esc", {}, {"Attach files to your message"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        const ProgramRun run = dump(home, c.keys, c.page);
        ASSERT_EQ(run.status, 0) << run.err;
        testing::expect_texts(run.out, c.shown, c.hidden);
    }
    // Checked once after all cases, since every case shares the same home.
    EXPECT_FALSE(testing::names_in(home.path()).contains(".local"));  // a dump writes nothing
}

TEST_F(FileBrowserDump, AHugeFolderOpensWithItsNote) {
    ASSERT_EQ(::mkdir((home / "many").c_str(), 0700), 0);
    const std::string base = home / "many/file-";
    // 25000 empty files, each closed at once, so the folder holds more entries than the browser
    // lists.
    for (int i = 0; i < 25000; ++i) {
        const int fd = ::open((base + std::to_string(i)).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    // The filter that found the folder is dropped inside it, so its files show.
    const ProgramRun run = dump(home, "a text:many Enter");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("This folder has more entries than are listed; type to narrow it."), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find(home.path() + "/many"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("file-"), std::string::npos) << run.out;
}

TEST_F(FileBrowserDump, ASymbolicLinkLoopIsLeftOut) {
    // loop-a and loop-b point at each other and resolve to nothing; docs/again points at docs
    // itself.
    ASSERT_EQ(::symlink("loop-b", (home / "loop-a").c_str()), 0);
    ASSERT_EQ(::symlink("loop-a", (home / "loop-b").c_str()), 0);
    ASSERT_EQ(::symlink(".", (home / "docs/again").c_str()), 0);
    // Tab is pressed so hidden entries are listed too, yet neither loop link shows.
    const ProgramRun run = dump(home, "a Tab");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("notes.md"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("loop-"), std::string::npos) << run.out;
    // A link to the folder itself can be entered again and again.
    const ProgramRun deeper = dump(home, "a C-g text:docs/again/again/again Enter");
    ASSERT_EQ(deeper.status, 0) << deeper.err;
    EXPECT_NE(deeper.out.find(home.path() + "/docs"), std::string::npos) << deeper.out;
    // The path typed through the link three times is shown as the home's docs folder, with no
    // repeated again in it.
    EXPECT_EQ(deeper.out.find("again/again"), std::string::npos) << deeper.out;
    EXPECT_NE(deeper.out.find("plan.txt"), std::string::npos) << deeper.out;
}

}  // namespace
}  // namespace kelvo
