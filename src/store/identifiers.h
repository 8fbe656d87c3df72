// Identifiers of servers and chats: slugs of typed or stored text, and fresh random ids.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kelvo {

inline constexpr std::size_t kMaxIdLength = 40;

// The ASCII letters, digits, "-" and "_" of the text in order, at most 40 of them; nothing when
// none remain.
std::optional<std::string> slug(std::string_view text);

// 12 lowercase hexadecimal digits from a random source; never the same twice in one run.
// Chats use all 12, servers the first 8.
std::string new_id();
std::string new_server_id();

// Number of characters (code points) in UTF-8 text; invalid bytes count one each.
std::size_t count_characters(std::string_view text);

}  // namespace kelvo
