// Small pictures for tests: the first bytes of a real PNG, GIF, JPEG or WebP file of a given size
// in pixels, followed by filler bytes so that a byte-for-byte comparison means something. Nothing
// reads the picture itself, so nothing more is needed.
#pragma once

#include <cstdint>
#include <string>

namespace kelvo::testing {

inline std::string picture_filler(std::size_t count, char seed) {
    std::string bytes;
    for (std::size_t i = 0; i < count; ++i) bytes += static_cast<char>(seed + static_cast<char>(i * 7));
    return bytes;
}

inline std::string big_endian_bytes(std::uint32_t value, int count) {
    std::string bytes;
    for (int i = count - 1; i >= 0; --i) bytes += static_cast<char>(value >> (8 * i) & 0xFF);
    return bytes;
}

inline std::string little_endian_bytes(std::uint32_t value, int count) {
    std::string bytes;
    for (int i = 0; i < count; ++i) bytes += static_cast<char>(value >> (8 * i) & 0xFF);
    return bytes;
}

// The signature and the IHDR chunk (8-bit RGB, its CRC not worked out), then filler.
inline std::string png_picture(std::uint32_t width, std::uint32_t height, std::size_t filler = 40) {
    return std::string("\x89PNG\r\n\x1a\n", 8) + big_endian_bytes(13, 4) + "IHDR" + big_endian_bytes(width, 4) +
           big_endian_bytes(height, 4) + std::string("\x08\x02\x00\x00\x00", 5) + "CRC!" +
           picture_filler(filler, 'p');
}

// The header and the logical screen, then filler.
inline std::string gif_picture(std::uint32_t width, std::uint32_t height, std::size_t filler = 40) {
    return "GIF89a" + little_endian_bytes(width, 2) + little_endian_bytes(height, 2) + picture_filler(filler, 'g');
}

// SOI, an APP0 segment, a quantisation table stand-in, then a baseline frame (SOF0), then filler.
inline std::string jpeg_picture(std::uint32_t width, std::uint32_t height, std::size_t filler = 40) {
    const std::string app0 = std::string("\xFF\xE0", 2) + big_endian_bytes(16, 2) + std::string("JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 14);
    const std::string dqt = std::string("\xFF\xDB", 2) + big_endian_bytes(5, 2) + "abc";
    const std::string sof = std::string("\xFF\xC0", 2) + big_endian_bytes(11, 2) + std::string("\x08", 1) +
                            big_endian_bytes(height, 2) + big_endian_bytes(width, 2) + std::string("\x01\x01\x11\x00", 4);
    return std::string("\xFF\xD8", 2) + app0 + dqt + sof + picture_filler(filler, 'j');
}

// RIFF, WEBP and a VP8X chunk with the canvas size, then filler.
inline std::string webp_picture(std::uint32_t width, std::uint32_t height, std::size_t filler = 40) {
    const std::string chunk = std::string("\x10\0\0\0", 4) + little_endian_bytes(width - 1, 3) +
                              little_endian_bytes(height - 1, 3);
    const std::string rest = "WEBPVP8X" + little_endian_bytes(10, 4) + chunk + picture_filler(filler, 'w');
    return "RIFF" + little_endian_bytes(static_cast<std::uint32_t>(rest.size()), 4) + rest;
}

}  // namespace kelvo::testing
