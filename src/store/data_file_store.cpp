/*
 * Loads the data file at start and writes it back through DataFileSaver. Loading checks for valid
 * UTF-8 before parsing. Saving turns the data into text and parses that text again. It keeps a
 * backup once, then writes the file, and save reports the outcome to SaveFailures under the
 * settings kind.
 */
#include "store/data_file_store.h"

#include <cerrno>

#include "store/file_reading.h"
#include "store/safe_write.h"
#include "text/utf8.h"

namespace kelvo {

Result<DataFile> load_data_file(const std::string& path, const std::string& data_folder, bool create_folder) {
    if (create_folder) {
        if (Status made = make_private_folders(data_folder); !made) {
            return fail("cannot create the folder " + data_folder + ": " + made.error());
        }
    }
    auto bytes = read_whole_file(path);
    if (!bytes) {
        // Only a missing file counts as a first run and yields the defaults. Any other read error
        // stops loading, so an unreadable file is never later overwritten with defaults.
        if (bytes.failure().error_number == ENOENT) return DataFile::defaults();
        return fail(path + ": cannot read the file: " + bytes.error());
    }
    if (!is_valid_utf8(*bytes)) return fail(path + ": the file is not valid UTF-8 text");
    Result<DataFile> data = read_data_file(*bytes);
    if (!data) return fail(path + ": " + data.error());
    return data;
}

Status DataFileSaver::write(const DataFile& data) {
    const std::string text = write_data_file(data);
    // A file the program itself would refuse to load must never reach the disk.
    if (Result<DataFile> back = read_data_file(text); !back) {
        return fail("refusing to write a file that could not be read back (" + back.error() + ")");
    }
    // The backup is tried until the first successful write, so it holds the file as it was before
    // this run changed it. A failed write leaves the flag false, so the next save takes the backup
    // again.
    if (!backup_taken_) {
        if (Status kept = keep_backup(path_); !kept) return fail(path_ + ": " + kept.error());
    }
    if (Status written = write_file_safely(path_, text); !written) return fail(path_ + ": " + written.error());
    backup_taken_ = true;
    return {};
}

Status DataFileSaver::save(const DataFile& data, SaveFailures& failures) {
    Status saved = write(data);
    if (saved) {
        failures.clear(save_kind_settings);
    } else {
        failures.record(save_kind_settings, saved.error());
    }
    return saved;
}

}  // namespace kelvo
