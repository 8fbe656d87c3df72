// Reading folders for the file browser, on real folders made by each test.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>

#include "exchange/folder_listing.h"
#include "support/temp_folder.h"

namespace kelvo {
namespace {

using testing::TempFolder;

// Collects the entry names in the order the listing gives them, including "..".
std::vector<std::string> names(const FolderListing& listing) {
    std::vector<std::string> out;
    for (const BrowserEntry& entry : listing.entries) out.push_back(entry.name);
    return out;
}

// A failed ASSERT in a void helper returns only from the helper, so the test goes on. The listing
// checks that follow would then fail and show the problem.
void make_folder(const std::string& path) { ASSERT_EQ(::mkdir(path.c_str(), 0700), 0) << path; }

// Expected order: ".." first, then folders compared without case (b before Z), then files compared
// the same way (a.txt twins before c.md).
TEST(FolderListing, FoldersFirstThenNamesWithoutRegardToCase) {
    TempFolder folder;
    make_folder(folder / "b");
    make_folder(folder / "Z");
    testing::write_file(folder / "c.md", "c");
    testing::write_file(folder / "A.txt", "aaaa");
    testing::write_file(folder / "a.txt", "a");
    const FolderListing listing = list_folder(folder.path());
    EXPECT_FALSE(listing.error);
    EXPECT_FALSE(listing.more);
    // Equal in lower case, the exact names decide: "A" before "a" in byte order.
    EXPECT_EQ(names(listing), (std::vector<std::string>{"..", "b", "Z", "A.txt", "a.txt", "c.md"}));
    // The ".." entry counts as a folder.
    EXPECT_TRUE(listing.entries[0].folder);
    // Entry 3 is "A.txt", written with four bytes.
    EXPECT_EQ(listing.entries[3].size, 4u);
    EXPECT_FALSE(listing.entries[3].folder);
}

// The root lists no ".." entry, and its parent is nullopt. A top-level folder's parent is "/".
TEST(FolderListing, TheRootHasNoParentEntry) {
    const FolderListing listing = list_folder("/");
    ASSERT_FALSE(listing.entries.empty());
    EXPECT_NE(listing.entries.front().name, "..");
    EXPECT_EQ(parent_folder("/"), std::nullopt);
    EXPECT_EQ(parent_folder("/home/u"), "/home");
    EXPECT_EQ(parent_folder("/home"), "/");
}

// Links are sorted by their target's kind. "self" and "to-folder" join the folders, and "to-file"
// joins the files. "broken", "loop-a" and "loop-b" lead nowhere and are dropped.
TEST(FolderListing, LinksAreFollowedAndBrokenOrLoopingOnesLeftOut) {
    TempFolder folder;
    make_folder(folder / "real");
    testing::write_file(folder / "file.txt", "12345");
    ASSERT_EQ(::symlink("real", (folder / "to-folder").c_str()), 0);
    ASSERT_EQ(::symlink("file.txt", (folder / "to-file").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere", (folder / "broken").c_str()), 0);
    ASSERT_EQ(::symlink("loop-b", (folder / "loop-a").c_str()), 0);
    ASSERT_EQ(::symlink("loop-a", (folder / "loop-b").c_str()), 0);
    ASSERT_EQ(::symlink(".", (folder / "self").c_str()), 0);  // a folder inside itself
    const FolderListing listing = list_folder(folder.path());
    EXPECT_EQ(names(listing), (std::vector<std::string>{"..", "real", "self", "to-folder", "file.txt", "to-file"}));
    // Entry 5 is "to-file", and its size is that of the file it points to, five bytes.
    EXPECT_EQ(listing.entries[5].size, 5u);
    // Following "self" repeatedly resolves to the plain path of "real".
    EXPECT_EQ(resolved_folder_path(folder / "self/self/self/real"), folder / "real");
    // A link loop has no resolved path.
    EXPECT_EQ(resolved_folder_path(folder / "loop-a"), std::nullopt);
}

// A named pipe is neither folder nor regular file, so it is left out. An empty regular file is
// still listed.
TEST(FolderListing, OtherKindsOfFilesAreLeftOut) {
    TempFolder folder;
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
    testing::write_file(folder / "plain", "");
    EXPECT_EQ(names(list_folder(folder.path())), (std::vector<std::string>{"..", "plain"}));
}

// Entries are read as index 0 "..", then "bad…" before "two…" in byte order. "name" keeps the raw
// bytes, so the file can still be opened by it.
TEST(FolderListing, NamesAreKeptAsBytesAndShownPrintably) {
    TempFolder folder;
    testing::write_file(folder / "two\nlines\x1b[31m", "");
    testing::write_file(folder / "bad\xff", "");
    const FolderListing listing = list_folder(folder.path());
    ASSERT_EQ(listing.entries.size(), 3u);
    EXPECT_EQ(listing.entries[1].name, "bad\xff");
    // The invalid byte 0xFF is shown as the UTF-8 replacement character (EF BF BD).
    EXPECT_EQ(listing.entries[1].shown, "bad\xEF\xBF\xBD");
    EXPECT_EQ(listing.entries[2].name, "two\nlines\x1b[31m");
    // The newline and the escape byte are each shown as "?", while printable bytes are kept.
    EXPECT_EQ(listing.entries[2].shown, "two?lines?[31m");
}

TEST(FolderListing, AnUnreadableFolderListsOnlyItsParent) {
    // Permission bits do not stop root from reading, so the test cannot fail the folder as
    // intended and is skipped.
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every folder";
    TempFolder folder;
    make_folder(folder / "closed");
    testing::write_file(folder / "closed/inside.txt", "x");
    ASSERT_EQ(::chmod((folder / "closed").c_str(), 0), 0);
    // Mode 0 makes the folder unreadable. Its listing still offers ".." so the user can go back.
    const FolderListing listing = list_folder(folder / "closed");
    EXPECT_EQ(names(listing), std::vector<std::string>{".."});
    EXPECT_EQ(listing.error, "permission denied");
    EXPECT_EQ(folder_read_error(folder / "closed"), "permission denied");
    // A missing folder gives a different message than a refused one.
    EXPECT_EQ(list_folder(folder / "missing").error, "it does not exist");
}

// With 50000 files, the listing stops at kListingLimit and sets "more". The timing shows it does
// not read the whole folder first.
TEST(FolderListing, AHugeFolderIsReadOnlyToTheLimitAndQuickly) {
    TempFolder folder;
    const std::string base = folder.path() + "/f";
    constexpr int kFiles = 50000;
    for (int i = 0; i < kFiles; ++i) {
        const int fd = ::open((base + std::to_string(i)).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0) << i;
        ::close(fd);
    }
    const auto start = std::chrono::steady_clock::now();
    const FolderListing listing = list_folder(folder.path());
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(listing.more);
    // The count is the limit plus one, for the ".." entry.
    EXPECT_EQ(listing.entries.size(), kListingLimit + 1);  // and ".."
    EXPECT_FALSE(listing.error);
    // Generous for a loaded machine; reading all of it with its status takes far less.
    EXPECT_LT(took, std::chrono::seconds(20));

    // A folder of exactly the limit is read whole.
    TempFolder small;
    for (int i = 0; i < 5; ++i) testing::write_file(small / std::to_string(i), "");
    // The second argument sets the limit. Five files with limit 5 fit exactly, so "more" is false.
    // With limit 4, "more" is true and four files plus ".." give five entries.
    EXPECT_FALSE(list_folder(small.path(), 5).more);
    EXPECT_TRUE(list_folder(small.path(), 4).more);
    EXPECT_EQ(list_folder(small.path(), 4).entries.size(), 5u);
}

}  // namespace
}  // namespace kelvo
