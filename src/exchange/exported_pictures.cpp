/*
 * Carries picture bytes inside an exported chat file and takes them out again. picture_data_uri
 * makes the URI that chat_file_export stores; exported_picture_bytes parses the file, visits every
 * message's "pictures" entries and keeps those carried_picture accepts, keyed by their "sha256".
 * carried_picture checks the entry's fields, the URI prefix, the size, the digest and finally the
 * decoded header, and any failure drops only that entry.
 */
#include "exchange/exported_pictures.h"

#include "json/json.h"
#include "store/picture.h"
#include "text/base64.h"
#include "text/picture_header.h"
#include "text/sha256.h"

namespace kelvo {
namespace {

// The bytes of an entry's data URI when they are the picture the entry names.
std::optional<std::string> carried_picture(const JsonValue& entry) {
    const JsonValue* type = get(entry, "type");
    const JsonValue* sha256 = get(entry, "sha256");
    const JsonValue* data = get(entry, "data");
    if (type == nullptr || !type->is_string() || sha256 == nullptr || !sha256->is_string() || data == nullptr ||
        !data->is_string()) {
        return std::nullopt;
    }
    const std::optional<PictureKind> kind = picture_kind_of_media_type(type->as_string());
    const std::string prefix = "data:" + type->as_string() + ";base64,";
    if (!kind || !data->as_string().starts_with(prefix)) return std::nullopt;
    const std::string_view encoded = std::string_view(data->as_string()).substr(prefix.size());
    // Checked before decoding, from the encoded length: 4 characters decode to at most 3 bytes.
    // The slack of 3 lets a picture of exactly kPictureLimit bytes through, since its padded
    // encoding rounds up; the exact limit is checked after decoding.
    if (encoded.size() / 4 * 3 > kPictureLimit + 3) return std::nullopt;
    std::optional<std::string> bytes = base64_decode(encoded);
    // The digest is compared with the entry's text exactly, as strings.
    if (!bytes || bytes->size() > kPictureLimit || sha256_hex(*bytes) != sha256->as_string()) return std::nullopt;
    const std::optional<PictureHeader> header = read_picture_header(*bytes);
    // The bytes must really be of the type's kind, so a PNG labelled as a JPEG is refused.
    if (!header || header->kind != *kind) return std::nullopt;
    return bytes;
}

}  // namespace

std::string picture_data_uri(std::string_view type, std::string_view bytes) {
    return "data:" + std::string(type) + ";base64," + base64_encode(bytes);
}

std::map<std::string, std::string> exported_picture_bytes(std::string_view chat_file_text) {
    std::map<std::string, std::string> carried;
    const JsonParseResult parsed = parse(chat_file_text);
    if (!parsed) return carried;
    const JsonValue* messages = get(*parsed, "messages");
    if (messages == nullptr || !messages->is_array()) return carried;
    for (const JsonValue& message : messages->as_array()) {
        const JsonValue* pictures = get(message, "pictures");
        if (pictures == nullptr || !pictures->is_array()) continue;
        for (const JsonValue& entry : pictures->as_array()) {
            std::optional<std::string> bytes = carried_picture(entry);
            // Entries with the same digest share one key; the last one read is kept. The "sha256"
            // lookup cannot fail here, as carried_picture has already required it.
            if (bytes) carried[get(entry, "sha256")->as_string()] = std::move(*bytes);
        }
    }
    return carried;
}

}  // namespace kelvo
