// A picture that went with a user's message: what the chat file names in the message's
// "pictures" member. The picture itself is kept beside the chat file, in the chat's own folder
// "<id>.files", under the name "<sha256>.<extension>", so the same picture is kept once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/json.h"

namespace kelvo {

// At most this many pictures go with one message, each at most this many bytes.
inline constexpr std::size_t kMaxPictures = 4;
inline constexpr std::uint64_t kPictureLimit = 20'000'000;

struct Picture {
    std::string name;    // the file's name when it was attached, for display
    std::string type;    // "image/png", "image/jpeg", "image/gif" or "image/webp"
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint64_t bytes = 0;
    std::string sha256;  // 64 lowercase hexadecimal digits

    bool operator==(const Picture&) const = default;
};

// The "pictures" member's value read into pictures; none when it is not a list of entries that
// each have a text name, a known type, a width and height of at least 1, a byte count and a
// SHA-256 digest. Members of an entry beyond these are passed over.
std::optional<std::vector<Picture>> read_pictures(const JsonValue& value);

// The "pictures" member's value: {"name", "type", "width", "height", "bytes", "sha256"} each.
JsonValue stored_pictures(const std::vector<Picture>& pictures);

// "<sha256>.<extension>", the name the picture is kept under in its chat's folder.
std::string picture_file_name(const Picture& picture);

// The folder beside a chat's file that keeps its pictures: "<id>.files".
std::string picture_folder_name(std::string_view chat_id);

// "cat.png 800×600 118 KB": the name, the size in pixels and in bytes, as the attachments row,
// the conversation and the exports show a picture.
std::string picture_text(const Picture& picture);

// "Picture: cat.png 800×600 118 KB", the line that stands for a picture in the conversation and
// in the exports.
std::string picture_line(const Picture& picture);

// A picture named by a chat whose file is not beside the chat.
struct MissingPicture {
    std::string chat_id;
    std::string chat_title;
    std::string name;  // the picture's name
    std::string path;  // where it should be

    bool operator==(const MissingPicture&) const = default;
};

}  // namespace kelvo
