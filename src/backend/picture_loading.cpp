/*
 * Turns each message's pictures into Base64 just before a request goes out, and drops those whose
 * bytes cannot be had. read_kept_picture prefers bytes already held in memory. Otherwise it reads
 * the file, checking with stat that it is a regular file within kPictureLimit. load_pictures edits
 * the messages in place, and carries_pictures then says whether any loaded picture remains.
 */
#include "backend/picture_loading.h"

#include <sys/stat.h>

#include "store/file_reading.h"
#include "store/picture.h"
#include "text/base64.h"

namespace kelvo {
namespace {

std::optional<std::string> read_kept_picture(const SentPicture& picture) {
    if (picture.held) return *picture.held;
    struct stat info {};
    // stat refuses a directory or an oversized file without reading it. The size is checked again
    // after reading because the file can change in between.
    if (::stat(picture.path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    if (static_cast<std::uint64_t>(info.st_size) > kPictureLimit) return std::nullopt;
    auto bytes = read_whole_file(picture.path);
    if (!bytes || bytes->size() > kPictureLimit) return std::nullopt;
    return std::move(bytes.value());
}

}  // namespace

std::vector<PictureNotFound> load_pictures(std::vector<ChatMessage>& messages) {
    std::vector<PictureNotFound> missing;
    for (ChatMessage& message : messages) {
        std::erase_if(message.pictures, [&](SentPicture& picture) {
            // A picture already in Base64 is kept as it is, so a second load_pictures call reads
            // nothing again.
            if (!picture.base64.empty()) return false;
            const std::optional<std::string> bytes = read_kept_picture(picture);
            if (!bytes) {
                missing.push_back({picture.name, picture.path});
                return true;
            }
            picture.base64 = base64_encode(*bytes);
            // The held bytes are dropped once encoded; only the Base64 is kept.
            picture.held.reset();
            return false;
        });
    }
    return missing;
}

bool carries_pictures(const std::vector<ChatMessage>& messages) {
    for (const ChatMessage& message : messages) {
        for (const SentPicture& picture : message.pictures) {
            if (!picture.base64.empty()) return true;
        }
    }
    return false;
}

}  // namespace kelvo
