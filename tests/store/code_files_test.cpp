// The private folder and the code files written into it.
#include <gtest/gtest.h>

#include "store/code_files.h"
#include "support/temp_folder.h"

namespace kelvo {
namespace {

using testing::TempFolder;

// The folder name is kelvo-, the process id, another number and an attempt number starting at 0;
// the folder is made 0700.
TEST(CodeFiles, TheFolderIsPrivateAndANameClashTriesTheNextAttempt) {
    TempFolder root;
    const Result<std::string> first = make_private_folder(root.path());
    ASSERT_TRUE(first) << first.error();
    EXPECT_EQ(first->rfind(root.path() + "/kelvo-" + std::to_string(::getpid()) + "-", 0), 0u) << *first;
    EXPECT_EQ(first->substr(first->size() - 2), "-0");
    EXPECT_EQ(testing::mode_of(*first), 0700);

    // The three numbers are joined with hyphens after the prefix.
    EXPECT_EQ(private_folder_name(42, 7, 3), "kelvo-42-7-3");
    // Taken names: the next attempt number, up to twenty attempts.
    std::filesystem::create_directory(root / "kelvo-42-7-0");
    std::filesystem::create_directory(root / "kelvo-42-7-1");
    // Attempts 0 and 1 are taken, so the third name is used.
    EXPECT_EQ(make_private_folder(root.path(), 42, 7).value(), root / "kelvo-42-7-2");
    // With attempts 0 to 19 all taken, the twenty tries run out and a fixed message is returned.
    for (int attempt = 3; attempt < 20; ++attempt) std::filesystem::create_directory(root / private_folder_name(42, 7, attempt));
    const Result<std::string> clashes = make_private_folder(root.path(), 42, 7);
    ASSERT_FALSE(clashes);
    EXPECT_EQ(clashes.error(), "cannot make a private temporary folder");

    // A missing parent folder is not a clash: the system's error text comes back instead.
    const Result<std::string> missing = make_private_folder(root / "gone");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), "No such file or directory");
}

TEST(CodeFiles, TmpdirCountsOnlyAsAnAbsoluteFolder) {
    TempFolder folder;
    testing::write_file(folder / "file", "");
    const std::vector<std::pair<std::optional<std::string>, std::string>> cases = {
        {folder.path(), folder.path()},
        {std::nullopt, "/tmp"},
        {"", "/tmp"},
        {"relative", "/tmp"},
        {folder / "file", "/tmp"},
        {folder / "missing", "/tmp"},
    };
    // Only an existing absolute folder is used; an unset, empty, relative, file or missing value
    // falls back to /tmp.
    for (const auto& [tmpdir, root] : cases) EXPECT_EQ(temporary_root(tmpdir), root) << tmpdir.value_or("(unset)");
}

// Files are named block-<number>.<extension>. A line feed is added only when the code lacks one,
// so empty code becomes a single line feed.
TEST(CodeFiles, CodeEndsWithALineFeedInAPrivateFileThatIsReplacedNextTime) {
    TempFolder folder;
    const Result<std::string> file = write_code_file(folder.path(), 2, "py", "print(1)");
    ASSERT_TRUE(file) << file.error();
    EXPECT_EQ(*file, folder / "block-2.py");
    EXPECT_EQ(testing::read_file(*file), "print(1)\n");
    EXPECT_EQ(testing::mode_of(*file), 0600);
    ASSERT_TRUE(write_code_file(folder.path(), 2, "py", "print(2)\n"));
    EXPECT_EQ(testing::read_file(*file), "print(2)\n");
    ASSERT_TRUE(write_code_file(folder.path(), 3, "sh", ""));
    EXPECT_EQ(testing::read_file(folder / "block-3.sh"), "\n");

    // A file where the folder should be stops the write.
    testing::write_file(folder / "blocked", "");
    const Result<std::string> blocked = write_code_file(folder / "blocked", 1, "sh", "ls");
    ASSERT_FALSE(blocked);
    // The error begins with the path of the file it tried to write.
    EXPECT_EQ(blocked.error().rfind(folder / "blocked/block-1.sh: ", 0), 0u) << blocked.error();

    std::filesystem::create_directories(folder / "made/inner");
    testing::write_file(folder / "made/inner/block-1.sh", "ls");
    // Removal takes the folder's contents with it; an empty path means no folder was made, and
    // nothing happens.
    remove_private_folder(folder / "made");
    EXPECT_FALSE(std::filesystem::exists(folder / "made"));
    remove_private_folder("");  // nothing made, nothing removed
}

}  // namespace
}  // namespace kelvo
