/*
 * Checks write_file_safely and keep_backup against a fresh temporary folder, with failures
 * injected through safe_write_faults(), shared state that the fixture clears before and after
 * every test so no fault outlives its test. A successful write must leave exactly the new bytes,
 * give a new file mode 0600 and new folders 0700, keep an existing file's mode, and replace a
 * link's target rather than the link. A failed write, including one refused by the optional check
 * passed as a third argument, must leave the old file as it was and no temporary name in the
 * folder, which names_in is used to see. keep_backup copies the current file to a ".bak" name
 * beside it, or beside a link's target.
 */
#include "store/safe_write.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace kelvo {
namespace {

using testing::is_symlink;
using testing::mode_of;
using testing::names_in;
using testing::read_file;
using testing::TempFolder;
using testing::write_file;

class SafeWriteTest : public ::testing::Test {
protected:
    // Cleared in both places because the faults live outside the fixture; a test that stops early
    // on an ASSERT still has them reset by TearDown.
    void SetUp() override { safe_write_faults() = SafeWriteFaults{}; }
    void TearDown() override { safe_write_faults() = SafeWriteFaults{}; }

    TempFolder temp;
};

TEST_F(SafeWriteTest, NewFileIsPrivate) {
    ASSERT_TRUE(write_file_safely(temp / "new.json", "{}\n").ok());
    EXPECT_EQ(read_file(temp / "new.json"), "{}\n");
    EXPECT_EQ(mode_of(temp / "new.json"), 0600);
    // Only the final name may remain, so whatever the writer puts down first must be gone
    // afterwards.
    EXPECT_EQ(names_in(temp.path()), std::set<std::string>{"new.json"});
}

TEST_F(SafeWriteTest, ExistingFileKeepsItsMode) {
    for (int mode : {0644, 0600, 0640, 0400}) {
        SCOPED_TRACE(mode);
        // The old text is longer than "new", so any tail of it left in the file would show below;
        // mode 0400 shows that even a file without write permission is replaced.
        write_file(temp / "kept.json", "old contents that are longer", static_cast<mode_t>(mode));
        ASSERT_TRUE(write_file_safely(temp / "kept.json", "new").ok());
        EXPECT_EQ(read_file(temp / "kept.json"), "new");
        EXPECT_EQ(mode_of(temp / "kept.json"), mode);
    }
    EXPECT_EQ(names_in(temp.path()), std::set<std::string>{"kept.json"});
}

TEST_F(SafeWriteTest, MissingFoldersAreCreatedPrivate) {
    ASSERT_TRUE(write_file_safely(temp / "a/b/c/file.json", "x").ok());
    EXPECT_EQ(read_file(temp / "a/b/c/file.json"), "x");
    for (const char* folder : {"a", "a/b", "a/b/c"}) {
        SCOPED_TRACE(folder);
        EXPECT_EQ(mode_of(temp / folder), 0700);
    }
}

TEST_F(SafeWriteTest, EmptyAndLargeContents) {
    ASSERT_TRUE(write_file_safely(temp / "empty", "").ok());
    EXPECT_EQ(read_file(temp / "empty"), "");
    std::string large(3 * 1024 * 1024 + 17, '\0');
    // Byte i gets i * 7919 % 251, for example 0 at i = 0 and 138 at i = 1, so values change from
    // byte to byte and include zeros, and a lost, repeated or misplaced chunk would not compare
    // equal.
    for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 7919 % 251);
    ASSERT_TRUE(write_file_safely(temp / "large", large).ok());
    EXPECT_EQ(read_file(temp / "large"), large);
}

TEST_F(SafeWriteTest, WritingThroughALinkReplacesTheTargetAndKeepsTheLink) {
    write_file(temp / "target.json", "old", 0644);
    ASSERT_EQ(::symlink("target.json", (temp / "link.json").c_str()), 0);
    ASSERT_TRUE(write_file_safely(temp / "link.json", "new").ok());
    EXPECT_TRUE(is_symlink(temp / "link.json"));
    EXPECT_EQ(read_file(temp / "target.json"), "new");
    // The target keeps its 0644 and no extra name appears, so the link itself was not swapped for
    // a regular file.
    EXPECT_EQ(mode_of(temp / "target.json"), 0644);
    EXPECT_EQ(names_in(temp.path()), (std::set<std::string>{"link.json", "target.json"}));
}

TEST_F(SafeWriteTest, WritingThroughADanglingRelativeLinkCreatesItsTarget) {
    ASSERT_EQ(::mkdir((temp / "links").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir((temp / "data").c_str(), 0700), 0);
    // Both link texts are relative and resolved from links/, not from the working folder: the
    // first leads to data/new.json, the second into links/sub/deeper, whose missing folders must
    // be created 0700.
    ASSERT_EQ(::symlink("../data/new.json", (temp / "links/to-data").c_str()), 0);
    ASSERT_EQ(::symlink("sub/deeper/new.json", (temp / "links/to-missing-folder").c_str()), 0);

    ASSERT_TRUE(write_file_safely(temp / "links/to-data", "one").ok());
    EXPECT_TRUE(is_symlink(temp / "links/to-data"));
    EXPECT_EQ(read_file(temp / "data/new.json"), "one");
    EXPECT_EQ(mode_of(temp / "data/new.json"), 0600);

    ASSERT_TRUE(write_file_safely(temp / "links/to-missing-folder", "two").ok());
    EXPECT_TRUE(is_symlink(temp / "links/to-missing-folder"));
    EXPECT_EQ(read_file(temp / "links/sub/deeper/new.json"), "two");
    EXPECT_EQ(mode_of(temp / "links/sub"), 0700);
}

TEST_F(SafeWriteTest, ShortAndInterruptedWritesStillWriteEverything) {
    write_file(temp / "file", "old", 0644);
    // These faults force short and interrupted writes; the result must still hold all 1000 bytes
    // and keep the old mode.
    safe_write_faults().write_chunk = 7;
    safe_write_faults().interruptions = 3;
    const std::string bytes(1000, 'z');
    ASSERT_TRUE(write_file_safely(temp / "file", bytes).ok());
    EXPECT_EQ(read_file(temp / "file"), bytes);
    EXPECT_EQ(mode_of(temp / "file"), 0644);
    EXPECT_EQ(names_in(temp.path()), std::set<std::string>{"file"});
}

TEST_F(SafeWriteTest, FailuresLeaveTheOldFileAndNoTemporaryFile) {
    struct Case {
        const char* what;
        SafeWriteFaults faults;
        int expected_errno;
    };
    // Starts from a default SafeWriteFaults and applies one change, so each row sets only the
    // fields it names.
    auto faults = [](auto change) {
        SafeWriteFaults f;
        change(f);
        return f;
    };
    // Each error reaches the caller as the strerror text of the injected number; a write that
    // accepts nothing is reported as EIO.
    const std::vector<Case> cases = {
        {"write fails at once", faults([](auto& f) { f.write_error = EIO; }), EIO},
        {"disk full half way", faults([](auto& f) { f.write_error = ENOSPC, f.write_error_after = 5; }), ENOSPC},
        {"write accepts nothing", faults([](auto& f) { f.write_accepts_nothing = true; }), EIO},
        {"flush fails", faults([](auto& f) { f.fsync_error = EIO; }), EIO},
        {"rename fails", faults([](auto& f) { f.rename_error = EACCES; }), EACCES},
    };
    // Every fault runs once with no file there and once over an existing 0644 file.
    for (const char* existing : {"new", "old"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", " + existing + " file");
            const bool had_file = std::string(existing) == "old";
            if (had_file) write_file(temp / "data.json", "old contents", 0644);
            safe_write_faults() = c.faults;
            Status status = write_file_safely(temp / "data.json", "new contents, somewhat longer");
            // Cleared straight after the call so the checks below and the unlink see the folder
            // without injected faults.
            safe_write_faults() = SafeWriteFaults{};
            ASSERT_FALSE(status.ok());
            EXPECT_EQ(status.error(), std::strerror(c.expected_errno));
            if (had_file) {
                EXPECT_EQ(read_file(temp / "data.json"), "old contents");
                EXPECT_EQ(mode_of(temp / "data.json"), 0644);
                EXPECT_EQ(names_in(temp.path()), std::set<std::string>{"data.json"});
            } else {
                EXPECT_EQ(names_in(temp.path()), std::set<std::string>{});
            }
            ::unlink((temp / "data.json").c_str());
        }
    }
}

// The last check is made for short texts and for long ones (checked while the flush runs): when
// it fails, the old file stays, no temporary file is left, and its error comes back as it is,
// even when the flush fails too. When it passes, the file is replaced.
TEST_F(SafeWriteTest, ACheckBeforeReplacingDecidesWhetherTheFileIsReplaced) {
    for (const std::size_t size : {std::size_t{30}, std::size_t{3} << 20}) {
        const std::string bytes(size, 'x');
        for (const bool flush_fails : {false, true}) {
            SCOPED_TRACE(std::to_string(size) + " bytes" + (flush_fails ? ", flush fails" : ""));
            write_file(temp / "data.json", "old contents", 0644);
            // Counts calls to the check: it must run exactly once per write, whatever the size and
            // whether the flush fails.
            int checks = 0;
            safe_write_faults().fsync_error = flush_fails ? EIO : 0;
            const Status refused = write_file_safely(temp / "data.json", bytes, [&]() -> Status {
                ++checks;
                return fail("not readable");
            });
            safe_write_faults() = SafeWriteFaults{};
            EXPECT_EQ(checks, 1);
            ASSERT_FALSE(refused.ok());
            EXPECT_EQ(refused.error(), "not readable");
            EXPECT_EQ(read_file(temp / "data.json"), "old contents");
            EXPECT_EQ(names_in(temp.path()), std::set<std::string>{"data.json"});
        }
        // With the check passing, the replacement goes through and keeps the 0644 that write_file
        // gave above.
        const Status written = write_file_safely(temp / "data.json", bytes, [] { return Status{}; });
        ASSERT_TRUE(written.ok()) << written.error();
        EXPECT_EQ(read_file(temp / "data.json"), bytes);
        EXPECT_EQ(mode_of(temp / "data.json"), 0644);

        // A passing check does not hide a failed flush: the call fails with EIO and the previous
        // bytes stay.
        safe_write_faults().fsync_error = EIO;
        const Status unflushed = write_file_safely(temp / "data.json", "new", [] { return Status{}; });
        safe_write_faults() = SafeWriteFaults{};
        ASSERT_FALSE(unflushed.ok());
        EXPECT_EQ(unflushed.error(), std::strerror(EIO));
        EXPECT_EQ(read_file(temp / "data.json"), bytes);
    }
}

TEST_F(SafeWriteTest, RealFailuresReturnTheSystemText) {
    write_file(temp / "plain", "x");
    ASSERT_EQ(::mkdir((temp / "folder").c_str(), 0700), 0);

    // A path under a regular file fails even for root.
    Status under_file = write_file_safely(temp / "plain/data.json", "x");
    ASSERT_FALSE(under_file.ok());
    EXPECT_EQ(under_file.error(), "Not a directory");
    Status deeper = write_file_safely(temp / "plain/sub/data.json", "x");
    ASSERT_FALSE(deeper.ok());
    EXPECT_EQ(deeper.error(), "Not a directory");

    // Renaming over a folder fails after the temporary file was written: it must go.
    Status over_folder = write_file_safely(temp / "folder", "x");
    // Writing over a folder returns EISDIR, and neither the temp folder nor the target folder
    // keeps a temporary name.
    ASSERT_FALSE(over_folder.ok());
    EXPECT_EQ(over_folder.error(), std::strerror(EISDIR));
    EXPECT_EQ(names_in(temp.path()), (std::set<std::string>{"folder", "plain"}));
    EXPECT_EQ(names_in(temp / "folder"), std::set<std::string>{});
}

TEST_F(SafeWriteTest, ReadOnlyFolderIsRefused) {
    if (::geteuid() == 0) GTEST_SKIP() << "root may write into any folder";
    ASSERT_EQ(::mkdir((temp / "locked").c_str(), 0500), 0);
    Status status = write_file_safely(temp / "locked/data.json", "x");
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error(), "Permission denied");
}

TEST_F(SafeWriteTest, BackupOfAMissingFileWritesNothing) {
    EXPECT_TRUE(keep_backup(temp / "missing.json").ok());
    ASSERT_EQ(::symlink("nowhere.json", (temp / "dangling.json").c_str()), 0);
    EXPECT_TRUE(keep_backup(temp / "dangling.json").ok());
    EXPECT_EQ(names_in(temp.path()), std::set<std::string>{"dangling.json"});
}

TEST_F(SafeWriteTest, BackupIsAPrivateCopyBesideTheRealFile) {
    write_file(temp / "kelvo.json", "current", 0644);
    write_file(temp / "kelvo.json.bak", "older backup", 0644);
    ASSERT_TRUE(keep_backup(temp / "kelvo.json").ok());
    // The older backup is overwritten with the current text, and the copy is 0600 though the
    // source is 0644.
    EXPECT_EQ(read_file(temp / "kelvo.json.bak"), "current");
    EXPECT_EQ(mode_of(temp / "kelvo.json.bak"), 0600);
    EXPECT_EQ(mode_of(temp / "kelvo.json"), 0644);

    ASSERT_EQ(::mkdir((temp / "real").c_str(), 0700), 0);
    write_file(temp / "real/chat.json", "chat");
    // Through a link the backup lands beside the target, as real/chat.json.bak, and nothing new
    // appears beside the link.
    ASSERT_EQ(::symlink("real/chat.json", (temp / "chat-link.json").c_str()), 0);
    ASSERT_TRUE(keep_backup(temp / "chat-link.json").ok());
    EXPECT_EQ(read_file(temp / "real/chat.json.bak"), "chat");
    EXPECT_EQ(names_in(temp.path()), (std::set<std::string>{"chat-link.json", "kelvo.json", "kelvo.json.bak", "real"}));
}

TEST_F(SafeWriteTest, BackupFailures) {
    ASSERT_EQ(::mkdir((temp / "folder").c_str(), 0700), 0);
    Status of_folder = keep_backup(temp / "folder");
    ASSERT_FALSE(of_folder.ok());
    EXPECT_EQ(of_folder.error(), std::strerror(EISDIR));

    write_file(temp / "kelvo.json", "current");
    write_file(temp / "kelvo.json.bak", "older backup");
    // With the flush failing, the older backup must survive whole and no temporary name may
    // remain.
    safe_write_faults().fsync_error = EIO;
    Status failed = keep_backup(temp / "kelvo.json");
    safe_write_faults() = SafeWriteFaults{};
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error(), std::strerror(EIO));
    EXPECT_EQ(read_file(temp / "kelvo.json.bak"), "older backup");
    EXPECT_EQ(names_in(temp.path()), (std::set<std::string>{"folder", "kelvo.json", "kelvo.json.bak"}));
}

}  // namespace
}  // namespace kelvo
