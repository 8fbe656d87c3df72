/*
 * Converts bytes to and from standard padded Base64. Encoding packs each three bytes into a 24-bit
 * group and writes its four 6-bit pieces as alphabet characters; one or two bytes left at the end
 * are zero-filled and padded with '='. Decoding reverses this strictly, refusing bad lengths,
 * characters outside the alphabet, misplaced padding and nonzero leftover bits, so each accepted
 * text has one meaning.
 */
#include "text/base64.h"

#include <cstdint>

namespace kelvo {

std::string base64_encode(std::string_view bytes) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Room for four characters per started group of three bytes: 5 bytes reserve (5 + 2) / 3 * 4 =
    // 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // Each byte goes through unsigned char first, so values above 0x7F do not sign-extend into
        // the high bits.
        const std::uint32_t group = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16 |
                                    static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8 |
                                    static_cast<unsigned char>(bytes[i + 2]);
        // Example: "Man" is 0x4D616E, whose 6-bit pieces 19, 22, 5 and 46 give "TWFu".
        out += kAlphabet[group >> 18 & 63];
        out += kAlphabet[group >> 12 & 63];
        out += kAlphabet[group >> 6 & 63];
        out += kAlphabet[group & 63];
    }
    // One or two bytes left: their characters, then '=' for each missing one.
    const std::size_t left = bytes.size() - i;
    if (left > 0) {
        // The missing bytes stay zero, so the unused low bits of the last character are zero: one
        // byte "M" gives "TQ==".
        std::uint32_t group = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
        if (left == 2) group |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        out += kAlphabet[group >> 18 & 63];
        out += kAlphabet[group >> 12 & 63];
        // With one byte left only two characters carry data, so the third is '=' as well.
        out += left == 2 ? kAlphabet[group >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

}  // namespace kelvo

namespace kelvo {
namespace {

// The value of a character of the alphabet, or -1.
int base64_digit_value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::optional<std::string> base64_decode(std::string_view text) {
    // The empty text has length 0 and decodes to the empty string.
    if (text.size() % 4 != 0) return std::nullopt;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        // Padding may only end the last group: "xx==" or "xxx=".
        std::size_t padding = 0;
        // Padding is only recognised in the last group; an '=' anywhere else is not in the
        // alphabet and fails below, as does "x===".
        if (last && text[i + 3] == '=') padding = text[i + 2] == '=' ? 2 : 1;
        std::uint32_t group = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            // Padded places count as zero and are not looked up, which keeps '=' from reaching
            // base64_digit_value.
            const int value = k >= 4 - padding ? 0 : base64_digit_value(text[i + k]);
            if (value < 0) return std::nullopt;
            group = group << 6 | static_cast<std::uint32_t>(value);
        }
        out += static_cast<char>(group >> 16 & 0xFF);
        if (padding < 2) out += static_cast<char>(group >> 8 & 0xFF);
        if (padding < 1) out += static_cast<char>(group & 0xFF);
        // The bits the padding leaves over must be zero, so each text has one meaning.
        if ((padding == 2 && (group & 0xFFFF) != 0) || (padding == 1 && (group & 0xFF) != 0)) return std::nullopt;
    }
    return out;
}

}  // namespace kelvo
