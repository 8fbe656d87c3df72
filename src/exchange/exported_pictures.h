// Pictures carried inside an exported chat file: each picture's entry holds its bytes as a data
// URI under "data", so the file alone brings the chat back with its pictures.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace kelvo {

// "data:{type};base64,{the bytes in Base64}".
std::string picture_data_uri(std::string_view type, std::string_view bytes);

// The pictures a chat file carries, by their SHA-256: from every entry of a message's "pictures"
// whose "data" is a data URI of the entry's type holding a picture of that kind, of at most
// kPictureLimit bytes, whose digest is the entry's "sha256". Anything else is passed over.
std::map<std::string, std::string> exported_picture_bytes(std::string_view chat_file_text);

}  // namespace kelvo
