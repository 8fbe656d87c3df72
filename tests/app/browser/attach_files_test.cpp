// attach_files: its limits, the order files are tried in, and the status it leaves.
#include <gtest/gtest.h>

#include "app/browser/attach_files.h"
#include "app/app_fixture.h"

namespace kelvo {
namespace {

using testing::AppFixture;
using testing::status_text;

// Built with live false. Each test makes a fresh fixture, so each has its own temporary folder and
// data file.
struct AttachFixture : AppFixture {
    App app = build(false);
    // Writes the file into the fixture's folder and returns its full path, which is what
    // attach_files is given.
    std::string file(const std::string& name, const std::string& text) {
        testing::write_file(folder / name, text);
        return folder / name;
    }
    // Pushes attachments straight onto the current chat without going through attach_files;
    // bytes_each sets their size so the count and total-size limits can be reached.
    void attach_already(int count, std::size_t bytes_each = 1) {
        for (int i = 0; i < count; ++i) {
            app.current().attachments.push_back(Attachment{"old" + std::to_string(i), std::string(bytes_each, 'o')});
        }
    }
    std::vector<std::string> attached_names() const {
        std::vector<std::string> names;
        for (const Attachment& attachment : app.current().attachments) names.push_back(attachment.name);
        return names;
    }
};

// The cases pin the line count: empty text is 0 lines, a trailing line feed adds no line, and
// "\n\n" is 2.
TEST(AttachFiles, OneFileSaysItsLinesAndGivesTheMessageBoxTheKeys) {
    struct Case {
        std::string text;
        std::string lines;
    };
    const std::vector<Case> cases = {
        {"", "0"}, {"one", "1"}, {"one\n", "1"}, {"one\ntwo", "2"}, {"one\ntwo\n", "2"}, {"\n\n", "2"},
    };
    for (const Case& c : cases) {
        AttachFixture fixture;
        // Starting away from the chat page shows that attaching switches to Chat and starts
        // editing.
        fixture.app.pages.shown = Page::Sessions;
        attach_files(fixture.app, {fixture.file("n.txt", c.text)});
        EXPECT_EQ(status_text(fixture.app), "Attached n.txt (" + c.lines + " lines). It goes with your next message.");
        EXPECT_EQ(fixture.app.status->kind, StatusKind::Done);
        EXPECT_EQ(fixture.app.pages.shown, Page::Chat);
        EXPECT_TRUE(fixture.app.pages.chat.editing);
        ASSERT_EQ(fixture.app.current().attachments.size(), 1u);
        EXPECT_EQ(fixture.app.current().attachments[0].text, c.text);
    }
}

TEST(AttachFiles, SeveralFilesInTheOrderGiven) {
    AttachFixture fixture;
    // b.md is given before a.md to show the given order is kept, not sorted.
    attach_files(fixture.app, {fixture.file("b.md", "b"), fixture.file("a.md", "a\r\n")});
    EXPECT_EQ(status_text(fixture.app), "Attached 2 files. They go with your next message.");
    EXPECT_EQ(fixture.attached_names(), (std::vector<std::string>{"b.md", "a.md"}));
    // The CRLF ending comes back as LF.
    EXPECT_EQ(fixture.app.current().attachments[1].text, "a\n");  // read as a text file is read
}

TEST(AttachFiles, LimitsAndRefusals) {
    struct Case {
        std::string name;
        int already = 0;
        std::size_t already_bytes = 1;
        std::vector<std::pair<std::string, std::string>> files;  // name, content
        std::vector<std::string> attached;                       // names of the new attachments
        std::string status;
        StatusKind kind = StatusKind::Problem;
    };
    const std::string big(250000, 'x');
    // In "ten at most", 8 already attached leave room for 2 of 3. In "the later failure is told",
    // only bad.txt's failure is reported, not bin.dat's. "all text together" gives 3 × 199,000 +
    // 3,001 = 600,001 bytes, so nothing is added and b.txt is not tried. In "stops at the total",
    // three 200,000-byte files reach exactly 600,000, which fits, and d.txt is refused.
    const std::vector<Case> cases = {
        {"ten at most", 8, 1, {{"1.txt", "1"}, {"2.txt", "2"}, {"3.txt", "3"}}, {"1.txt", "2.txt"},
         "Attached 2 files, but: At most 10 files go with one message."},
        {"none when full", 10, 1, {{"1.txt", "1"}}, {}, "At most 10 files go with one message."},
        {"too long a file is skipped", 0, 1, {{"big.txt", big}, {"small.txt", "s"}}, {"small.txt"},
         "Attached 1 file, but: {dir}/big.txt is 250,000 bytes; the most that can be loaded is 200,000. Cut it down and try again."},
        {"a binary file", 0, 1, {{"bin.dat", std::string("a\0b", 3)}}, {},
         "{dir}/bin.dat looks like a binary file, not text."},
        {"the later failure is told", 0, 1, {{"bin.dat", std::string("\0", 1)}, {"ok.md", "ok"}, {"bad.txt", "\xff"}},
         {"ok.md"}, "Attached 1 file, but: {dir}/bad.txt is not UTF-8 text (it may be a binary file, or use another character set)."},
        {"all text together", 3, 199000, {{"a.txt", std::string(3001, 'a')}, {"b.txt", "b"}}, {},
         "a.txt would make the attached text longer than 600,000 bytes. Send what is attached first."},
        {"stops at the total", 0, 1,
         {{"a.txt", std::string(200000, 'a')}, {"b.txt", std::string(200000, 'b')}, {"c.txt", std::string(200000, 'c')},
          {"d.txt", "d"}, {"e.txt", "e"}},
         {"a.txt", "b.txt", "c.txt"},
         "Attached 3 files, but: d.txt would make the attached text longer than 600,000 bytes. Send what is attached "
         "first."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AttachFixture fixture;
        fixture.attach_already(c.already, c.already_bytes);
        std::vector<std::string> paths;
        for (const auto& [name, text] : c.files) paths.push_back(fixture.file(name, text));
        attach_files(fixture.app, paths);
        std::vector<std::string> names = fixture.attached_names();
        // Files attached beforehand come first, so dropping them leaves only the new names.
        names.erase(names.begin(), names.begin() + c.already);
        EXPECT_EQ(names, c.attached);
        // Reading problems name the file by its path; the rest by its name.
        std::string status = c.status;
        // Only the first {dir} is replaced, which is enough because each status names at most one
        // path.
        if (const auto at = status.find("{dir}"); at != std::string::npos) status.replace(at, 5, fixture.folder.path());
        EXPECT_EQ(status_text(fixture.app), status);
        EXPECT_EQ(fixture.app.status->kind, c.kind);
        // The message box is only entered for editing when at least one file was attached.
        EXPECT_EQ(fixture.app.pages.chat.editing, !c.attached.empty());
    }
}

// Both calls refuse without attaching anything, each with its own message for a missing path or a
// folder.
TEST(AttachFiles, MissingFilesAndFoldersAreRefusedWithTheirMessages) {
    AttachFixture fixture;
    attach_files(fixture.app, {fixture.folder / "gone.txt"});
    EXPECT_EQ(status_text(fixture.app), "Cannot open " + (fixture.folder / "gone.txt") + ": it does not exist.");
    attach_files(fixture.app, {fixture.folder.path()});
    EXPECT_EQ(status_text(fixture.app), fixture.folder.path() + " is a folder, not a file.");
    EXPECT_TRUE(fixture.app.current().attachments.empty());
}

}  // namespace
}  // namespace kelvo
