// Crash reports: the entry's lines, where the report goes, and what it is never written into.
#include "store/crash_report.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "support/temp_folder.h"

namespace kelvo {
namespace {

using testing::read_file;
using testing::TempFolder;

// The entry has a header line with the given time, then the activity, the keys joined by single
// spaces and the details. It ends with an extra line feed so entries stay apart in the log.
TEST(CrashReport, AnEntryNamesTheActivityTheKeysAndTheDetails) {
    EXPECT_EQ(crash_report_entry("2026-10-21T10:24:00", "handling the key Enter", {"2", "Down", "Enter"},
                                 "index out of range (src/x.cpp:3)\n  #0 frame"),
              "Kelvo v0.1.1a (alpha, built 2026-10-23) crashed at 2026-10-21T10:24:00\n"
              "While: handling the key Enter\n"
              "Last keys: 2 Down Enter\n"
              "index out of range (src/x.cpp:3)\n  #0 frame\n\n");
    // No keys leave "Last keys: " with nothing after it, and empty details become "(no details)".
    EXPECT_EQ(crash_report_entry("2026-10-21T10:24:00", "running", {}, ""),
              "Kelvo v0.1.1a (alpha, built 2026-10-23) crashed at 2026-10-21T10:24:00\n"
              "While: running\n"
              "Last keys: \n"
              "(no details)\n\n");
}

// The given path is kept while its folder exists; a bare file name counts as being in the current
// folder.
TEST(CrashReport, TheLogBesideTheDataIsUsedWhileItsFolderExists) {
    TempFolder folder;
    const std::string pid = std::to_string(::getpid());
    const Environment with_tmpdir = Environment::from_map({{"TMPDIR", folder / "tmp"}});
    const Environment without_tmpdir = Environment::from_map({});
    EXPECT_EQ(crash_report_file(folder / "crash.log", with_tmpdir), folder / "crash.log");
    EXPECT_EQ(crash_report_file("crash.log", with_tmpdir), "crash.log");
    // Otherwise the report goes to kelvo-crash-<pid>.log in TMPDIR, or in /tmp when TMPDIR is
    // unset.
    EXPECT_EQ(crash_report_file(folder / "gone/crash.log", with_tmpdir), folder / "tmp/kelvo-crash-" + pid + ".log");
    EXPECT_EQ(crash_report_file(folder / "gone/crash.log", without_tmpdir), "/tmp/kelvo-crash-" + pid + ".log");
    // A file where the folder should be is no folder either.
    testing::write_file(folder / "file", "x");
    EXPECT_EQ(crash_report_file(folder / "file/crash.log", with_tmpdir), folder / "tmp/kelvo-crash-" + pid + ".log");
}

// Each append adds to what is there, returns the path it wrote, and leaves the file 0600.
TEST(CrashReport, EntriesAccumulateInAPrivateFile) {
    TempFolder folder;
    const std::string log = folder / "crash.log";
    EXPECT_EQ(append_crash_report(log, "first\n\n"), log);
    EXPECT_EQ(append_crash_report(log, "second\n\n"), log);
    EXPECT_EQ(read_file(log), "first\n\nsecond\n\n");
    EXPECT_EQ(testing::mode_of(log), 0600);
}

TEST(CrashReport, NothingIsWrittenThroughALinkOrIntoAFolder) {
    TempFolder folder;
    const std::string target = folder / "target";
    testing::write_file(target, "keep\n");
    const std::string link = folder / "link.log";
    std::filesystem::create_symlink(target, link);
    const std::string dangling = folder / "dangling.log";
    std::filesystem::create_symlink(folder / "nowhere", dangling);
    const std::string sub = folder / "folder.log";
    std::filesystem::create_directory(sub);

    // A link to a file, a link to nothing and a folder are all refused; the return value is still
    // the path, with the reason in parentheses.
    for (const std::string& path : {link, dangling, sub}) {
        EXPECT_EQ(append_crash_report(path, "entry\n\n"),
                  path + " (the report could not be written: " + path +
                      " is not an ordinary file (a link, a folder or a device); nothing was written to it)");
    }
    EXPECT_EQ(read_file(target), "keep\n");
    // The dangling link's target is not created, so the open does not follow links.
    EXPECT_FALSE(std::filesystem::exists(folder / "nowhere"));
}

// Any other failure returns the path with the system's error text.
TEST(CrashReport, AFailedWriteSaysWhy) {
    TempFolder folder;
    const std::string log = folder / "missing/crash.log";
    EXPECT_EQ(append_crash_report(log, "entry\n\n"),
              log + " (the report could not be written: No such file or directory)");
}

}  // namespace
}  // namespace kelvo
