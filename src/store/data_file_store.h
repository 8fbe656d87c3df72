// The data file on disk: loading it at start and saving it after every change.
#pragma once

#include <string>

#include "result.h"
#include "store/data_file.h"
#include "store/save_failures.h"

namespace kelvo {

// Reads the data file at start. A missing file gives the defaults and writes nothing; any other
// problem is "{path}: {reason}", and the program must not run (so a broken file is never
// overwritten). With create_folder (interactive runs), the data folder is made first.
Result<DataFile> load_data_file(const std::string& path, const std::string& data_folder, bool create_folder);

class DataFileSaver {
public:
    explicit DataFileSaver(std::string path) : path_(std::move(path)) {}

    // Writes the whole file after checking it reads back, keeping one backup of the file as it
    // was at start. A failure is recorded under "settings" and returned; success clears it.
    Status save(const DataFile& data, SaveFailures& failures);

    const std::string& path() const { return path_; }

private:
    Status write(const DataFile& data);

    std::string path_;
    bool backup_taken_ = false;
};

}  // namespace kelvo
