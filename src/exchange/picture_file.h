// Reading a picture the user chose to send: known by its first bytes, whatever its name, with its
// size in pixels from its header, and a finished message for each way it can fail.
#pragma once

#include <string>

#include "result.h"
#include "store/picture.h"

namespace kelvo {

struct PictureFile {
    Picture picture;    // named after the file's last component, cleaned for display
    std::string bytes;  // the whole file
};

// Whether the file's first bytes announce a PNG, JPEG, GIF or WebP picture. A file that cannot
// be read is no picture (reading it as text then says why).
bool is_picture_file(const std::string& path);

// Fails with the message for the status line when the file is missing, not an ordinary file,
// larger than kPictureLimit, unreadable, or no picture whose size can be read.
Result<PictureFile> read_picture_file(const std::string& path);

}  // namespace kelvo
