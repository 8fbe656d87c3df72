/*
 * Makes identifiers: slug filters text down to an ASCII set, new_id draws random 48-bit values
 * under a mutex, new_server_id cuts one to 8 digits, and count_characters counts UTF-8 code
 * points.
 */
#include "store/identifiers.h"

#include <cstdint>
#include <mutex>
#include <random>

namespace kelvo {

std::optional<std::string> slug(std::string_view text) {
    std::string kept;
    for (char c : text) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                             c == '-' || c == '_';
        if (!allowed) continue;
        kept += c;
        // Stops once kMaxIdLength characters are kept; skipped characters don't count, so a
        // 100-letter name gives 40.
        if (kept.size() == kMaxIdLength) break;
    }
    if (kept.empty()) return std::nullopt;
    return kept;
}

std::string new_id() {
    static std::mutex mutex;
    static std::mt19937_64 engine{[] {
        std::random_device device;
        return (static_cast<std::uint64_t>(device()) << 32) ^ device();
    }()};
    static std::uint64_t previous = ~0ull;
    std::lock_guard<std::mutex> lock(mutex);
    std::uint64_t value;
    do {
        value = engine() & 0xFFFFFFFFFFFFull;  // 48 bits, 12 hexadecimal digits
    } while (value == previous);
    previous = value;
    static const char digits[] = "0123456789abcdef";
    std::string id(12, '0');
    for (int i = 11; i >= 0; --i) {
        id[static_cast<std::size_t>(i)] = digits[value & 0xF];
        value >>= 4;
    }
    return id;
}

std::string new_server_id() { return new_id().substr(0, 8); }

std::size_t count_characters(std::string_view text) {
    std::size_t count = 0;
    for (char c : text) {
        // Counts every byte that is not a continuation byte (10xxxxxx), so a two-byte letter
        // counts once.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    }
    return count;
}

}  // namespace kelvo
