/*
 * Reads and writes the list of pictures a message carries in its JSON, and derives the names and
 * display text for each picture. read_pictures accepts a list only when every entry passes
 * read_picture, which checks the name, media type, digest and the three counts. stored_pictures
 * writes the same six members back. picture_file_name and picture_folder_name give where a picture
 * is kept, and picture_line builds on picture_text.
 */
#include "store/picture.h"

#include <cmath>

#include "text/byte_size.h"
#include "text/clean.h"
#include "text/picture_header.h"
#include "text/sha256.h"

namespace kelvo {
namespace {

// A whole number from 0 to `most`, written as a JSON number.
std::optional<std::uint64_t> picture_count(const JsonValue* value, double most) {
    if (value == nullptr || !value->is_number()) return std::nullopt;
    const double number = value->as_number();
    // The negated range test also rejects NaN, since every comparison with NaN is false. floor
    // then rejects fractions, so 3.5 or -1 give nothing while 3.0 gives 3.
    if (!(number >= 0 && number <= most) || std::floor(number) != number) return std::nullopt;
    return static_cast<std::uint64_t>(number);
}

std::optional<Picture> read_picture(const JsonValue& entry) {
    if (!entry.is_object()) return std::nullopt;
    const JsonValue* name = get(entry, "name");
    const JsonValue* type = get(entry, "type");
    const JsonValue* sha256 = get(entry, "sha256");
    if (name == nullptr || !name->is_string() || type == nullptr || !type->is_string() ||
        !picture_kind_of_media_type(type->as_string()) || sha256 == nullptr || !sha256->is_string() ||
        !is_sha256_hex(sha256->as_string())) {
        return std::nullopt;
    }
    // Width and height are bounded by the largest 32-bit unsigned value, so the casts to uint32_t
    // below keep them whole. The byte count is bounded by 2^53, the range where a double holds
    // every whole number exactly.
    const std::optional<std::uint64_t> width = picture_count(get(entry, "width"), 4294967295.0);
    const std::optional<std::uint64_t> height = picture_count(get(entry, "height"), 4294967295.0);
    const std::optional<std::uint64_t> bytes = picture_count(get(entry, "bytes"), 9007199254740992.0);
    // A zero width or height is refused, but a zero byte count is accepted.
    if (!width || !height || !bytes || *width == 0 || *height == 0) return std::nullopt;
    Picture picture;
    // The name reaches the screen: nothing in it may drive the terminal, and it stays one line.
    picture.name = clean_text(name->as_string());
    for (char& c : picture.name) {
        if (c == '\n') c = ' ';
    }
    picture.type = type->as_string();
    picture.width = static_cast<std::uint32_t>(*width);
    picture.height = static_cast<std::uint32_t>(*height);
    picture.bytes = *bytes;
    picture.sha256 = sha256->as_string();
    return picture;
}

}  // namespace

std::optional<std::vector<Picture>> read_pictures(const JsonValue& value) {
    if (!value.is_array()) return std::nullopt;
    std::vector<Picture> pictures;
    for (const JsonValue& entry : value.as_array()) {
        std::optional<Picture> picture = read_picture(entry);
        // One bad entry makes the whole list unreadable rather than being dropped.
        if (!picture) return std::nullopt;
        pictures.push_back(std::move(*picture));
    }
    return pictures;
}

JsonValue stored_pictures(const std::vector<Picture>& pictures) {
    JsonArray entries;
    entries.reserve(pictures.size());
    for (const Picture& picture : pictures) {
        entries.push_back(JsonValue::object({{"name", picture.name},
                                             {"type", picture.type},
                                             {"width", picture.width},
                                             {"height", picture.height},
                                             {"bytes", picture.bytes},
                                             {"sha256", picture.sha256}}));
    }
    return JsonValue(std::move(entries));
}

std::string picture_file_name(const Picture& picture) {
    const std::optional<PictureKind> kind = picture_kind_of_media_type(picture.type);
    // A type with no known picture kind, which read_picture would have refused, still gets a name,
    // with the extension "bin".
    return picture.sha256 + "." + std::string(kind ? picture_extension(*kind) : "bin");
}

std::string picture_folder_name(std::string_view chat_id) { return std::string(chat_id) + ".files"; }

std::string picture_text(const Picture& picture) {
    return picture.name + " " + std::to_string(picture.width) + "\u00D7" + std::to_string(picture.height) + " " +
           byte_size_text(picture.bytes);
}

std::string picture_line(const Picture& picture) { return "Picture: " + picture_text(picture); }

}  // namespace kelvo
