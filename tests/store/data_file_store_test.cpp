/*
 * Tests the data file on disk: loading it, and saving it through DataFileSaver. A missing file
 * gives the defaults, and a broken file stops with its path in front of the reader's message.
 * Saves keep the starting file as a backup and refuse any value that would not read back. Each
 * failure is recorded in SaveFailures under "settings" until a later good save clears it.
 */
#include <gtest/gtest.h>

#include "store/data_file_store.h"
#include "store/safe_write.h"
#include "support/temp_folder.h"

namespace kelvo {
namespace {

using testing::TempFolder;
using testing::mode_of;
using testing::read_file;
using testing::write_file;

// The third argument lets a load create the data folder; even then the file itself is not written
// until a save.
TEST(DataFileLoad, MissingFileMeansDefaultsAndWritesNothing) {
    TempFolder folder;
    const std::string path = folder / "data/kelvo.json";
    Result<DataFile> data = load_data_file(path, folder / "data", false);
    ASSERT_TRUE(data) << data.error();
    EXPECT_EQ(data->servers.size(), 2u);
    EXPECT_EQ(mode_of(folder / "data"), -1);  // a dump creates nothing

    data = load_data_file(path, folder / "data", true);
    ASSERT_TRUE(data);
    EXPECT_EQ(mode_of(folder / "data"), 0700);
    EXPECT_EQ(mode_of(path), -1);
}

TEST(DataFileLoad, BrokenFilesStopWithTheirPath) {
    TempFolder folder;
    const std::string path = folder / "kelvo.json";
    struct Case {
        std::string bytes;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"{\"name\": \"caf\xe9\"}", "the file is not valid UTF-8 text"},
        {"[]", "the file must hold one JSON object"},
        {"{\n  \"timeout\": 1\n}", "line 2: \"timeout\" must be a whole number of seconds from 5 to 86400 (found 1)."},
        {"{\n  \"servers\": [,]\n}", "line 2, column 15: unexpected character"},
    };
    // Each broken file is left byte for byte as it was.
    for (const Case& c : cases) {
        write_file(path, c.bytes);
        Result<DataFile> data = load_data_file(path, folder.path(), true);
        ASSERT_FALSE(data);
        EXPECT_EQ(data.error(), path + ": " + c.reason);
        EXPECT_EQ(read_file(path), c.bytes);
    }
    // A folder given as the file fails at the read, with the system's reason after the path.
    Result<DataFile> folder_as_file = load_data_file(folder.path(), folder.path(), false);
    ASSERT_FALSE(folder_as_file);
    EXPECT_EQ(folder_as_file.error(), folder.path() + ": cannot read the file: Is a directory");
}

// The backup holds the file as it was before the first save, even after two saves. It is 0600,
// while the main file keeps its own 0644.
TEST(DataFileSave, KeepsTheStartingFileAsBackupAndRecordsFailures) {
    TempFolder folder;
    const std::string path = folder / "kelvo.json";
    write_file(path, "{\"note\": 1}\n", 0644);
    Result<DataFile> data = load_data_file(path, folder.path(), true);
    ASSERT_TRUE(data);
    DataFileSaver saver(path);
    SaveFailures failures;

    data->temperature = 0.5;
    ASSERT_TRUE(saver.save(*data, failures));
    data->temperature = 0.25;
    ASSERT_TRUE(saver.save(*data, failures));
    EXPECT_EQ(read_file(path + ".bak"), "{\"note\": 1}\n");
    EXPECT_EQ(mode_of(path + ".bak"), 0600);
    EXPECT_EQ(mode_of(path), 0644);
    Result<DataFile> back = load_data_file(path, folder.path(), false);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->temperature, 0.25);
    // The unknown "note" member survives the saves, still first in the written text.
    EXPECT_EQ(write_data_file(*back).rfind("{\n  \"note\": 1,\n", 0), 0u);

    // A server the program would refuse to load is never written.
    data->servers[0].name = std::string(81, 'n');
    Status refused = saver.save(*data, failures);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().rfind("refusing to write a file that could not be read back (line 3: server 1 (", 0), 0u)
        << refused.error();
    ASSERT_TRUE(failures.first());
    EXPECT_EQ(failures.first()->kind, "settings");
    EXPECT_EQ(load_data_file(path, folder.path(), false)->temperature, 0.25);

    // A failing disk is recorded with the path; the next good save clears it.
    data->servers[0].name = "Fine";
    // The injected rename failure is reset straight after the save so that no later write fails.
    safe_write_faults().rename_error = EIO;
    Status failed = saver.save(*data, failures);
    safe_write_faults() = SafeWriteFaults{};
    ASSERT_FALSE(failed);
    // Failures are kept by kind, each as the path followed by the system's error text.
    EXPECT_EQ(failures.all().at("settings"), path + ": Input/output error");
    ASSERT_TRUE(saver.save(*data, failures));
    EXPECT_TRUE(failures.empty());
}

}  // namespace
}  // namespace kelvo
