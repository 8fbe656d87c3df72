#include "text/picture_header.h"

namespace kelvo {
namespace {

constexpr std::string_view kPngSignature{"\x89PNG\r\n\x1a\n", 8};
// PNG sizes go up to 2^31 - 1.
constexpr std::uint32_t kLargestPngSide = 0x7FFFFFFF;

std::uint32_t picture_byte(std::string_view bytes, std::size_t at) { return static_cast<unsigned char>(bytes[at]); }

std::uint32_t big_endian_16(std::string_view bytes, std::size_t at) {
    return picture_byte(bytes, at) << 8 | picture_byte(bytes, at + 1);
}

std::uint32_t big_endian_32(std::string_view bytes, std::size_t at) {
    return big_endian_16(bytes, at) << 16 | big_endian_16(bytes, at + 2);
}

std::uint32_t little_endian_16(std::string_view bytes, std::size_t at) {
    return picture_byte(bytes, at) | picture_byte(bytes, at + 1) << 8;
}

std::uint32_t little_endian_24(std::string_view bytes, std::size_t at) {
    return little_endian_16(bytes, at) | picture_byte(bytes, at + 2) << 16;
}

std::optional<PictureHeader> sized(PictureKind kind, std::uint32_t width, std::uint32_t height) {
    if (width == 0 || height == 0) return std::nullopt;
    return PictureHeader{kind, width, height};
}

// The signature, then the first chunk: its length (13), "IHDR", width and height.
std::optional<PictureHeader> png_header(std::string_view bytes) {
    if (bytes.size() < 24 || big_endian_32(bytes, 8) != 13 || bytes.substr(12, 4) != "IHDR") return std::nullopt;
    const std::uint32_t width = big_endian_32(bytes, 16);
    const std::uint32_t height = big_endian_32(bytes, 20);
    if (width > kLargestPngSide || height > kLargestPngSide) return std::nullopt;
    return sized(PictureKind::Png, width, height);
}

// "GIF8?a", then the logical screen's width and height.
std::optional<PictureHeader> gif_header(std::string_view bytes) {
    if (bytes.size() < 10) return std::nullopt;
    return sized(PictureKind::Gif, little_endian_16(bytes, 6), little_endian_16(bytes, 8));
}

// Start-of-frame markers: C0 to CF but C4 (Huffman tables), C8 (reserved) and CC (arithmetic
// coding conditions).
bool is_start_of_frame(std::uint32_t marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Markers that stand alone, without a length: TEM, RST0 to RST7, SOI.
bool stands_alone(std::uint32_t marker) { return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8); }

// The segments after SOI, one by one, to the first start of frame: its precision, height, width.
// The image data (after SOS) or the end of the image come before any frame only in a broken file.
std::optional<PictureHeader> jpeg_header(std::string_view bytes) {
    std::size_t at = 2;
    while (true) {
        if (at >= bytes.size() || picture_byte(bytes, at) != 0xFF) return std::nullopt;
        // Any number of FF bytes may fill the space before a marker.
        while (at < bytes.size() && picture_byte(bytes, at) == 0xFF) ++at;
        if (at >= bytes.size()) return std::nullopt;
        const std::uint32_t marker = picture_byte(bytes, at);
        ++at;
        if (marker == 0x00 || marker == 0xD9 || marker == 0xDA) return std::nullopt;
        if (stands_alone(marker)) continue;
        if (at + 2 > bytes.size()) return std::nullopt;
        const std::uint32_t length = big_endian_16(bytes, at);
        if (length < 2) return std::nullopt;
        if (is_start_of_frame(marker)) {
            if (length < 8 || at + 7 > bytes.size()) return std::nullopt;
            return sized(PictureKind::Jpeg, big_endian_16(bytes, at + 5), big_endian_16(bytes, at + 3));
        }
        at += length;
    }
}

// "RIFF", the file's length, "WEBP", then the first chunk's name and length at 12 and its
// data at 20.
std::optional<PictureHeader> webp_header(std::string_view bytes) {
    if (bytes.size() < 20) return std::nullopt;
    const std::string_view chunk = bytes.substr(12, 4);
    if (chunk == "VP8 ") {
        // A lossy key frame: three bytes of frame tag, the start code, then 14-bit sizes.
        if (bytes.size() < 30 || bytes.substr(23, 3) != "\x9d\x01\x2a") return std::nullopt;
        return sized(PictureKind::Webp, little_endian_16(bytes, 26) & 0x3FFF, little_endian_16(bytes, 28) & 0x3FFF);
    }
    if (chunk == "VP8L") {
        // Lossless: the signature byte 2F, then width - 1 and height - 1 in 14 bits each.
        if (bytes.size() < 25 || picture_byte(bytes, 20) != 0x2F) return std::nullopt;
        const std::uint32_t bits = little_endian_16(bytes, 21) | little_endian_16(bytes, 23) << 16;
        return sized(PictureKind::Webp, (bits & 0x3FFF) + 1, (bits >> 14 & 0x3FFF) + 1);
    }
    if (chunk == "VP8X") {
        // Extended: flags and three reserved bytes, then the canvas's width - 1 and height - 1
        // in 24 bits each.
        if (bytes.size() < 30) return std::nullopt;
        return sized(PictureKind::Webp, little_endian_24(bytes, 24) + 1, little_endian_24(bytes, 27) + 1);
    }
    return std::nullopt;
}

}  // namespace

std::optional<PictureKind> picture_kind_of(std::string_view first_bytes) {
    if (first_bytes.starts_with(kPngSignature)) return PictureKind::Png;
    if (first_bytes.starts_with("\xFF\xD8\xFF")) return PictureKind::Jpeg;
    if (first_bytes.starts_with("GIF87a") || first_bytes.starts_with("GIF89a")) return PictureKind::Gif;
    if (first_bytes.size() >= 12 && first_bytes.starts_with("RIFF") && first_bytes.substr(8, 4) == "WEBP") {
        return PictureKind::Webp;
    }
    return std::nullopt;
}

std::optional<PictureHeader> read_picture_header(std::string_view bytes) {
    const std::optional<PictureKind> kind = picture_kind_of(bytes);
    if (!kind) return std::nullopt;
    switch (*kind) {
        case PictureKind::Png: return png_header(bytes);
        case PictureKind::Jpeg: return jpeg_header(bytes);
        case PictureKind::Gif: return gif_header(bytes);
        case PictureKind::Webp: return webp_header(bytes);
    }
    return std::nullopt;
}

std::string_view picture_media_type(PictureKind kind) {
    switch (kind) {
        case PictureKind::Png: return "image/png";
        case PictureKind::Jpeg: return "image/jpeg";
        case PictureKind::Gif: return "image/gif";
        case PictureKind::Webp: return "image/webp";
    }
    return "";
}

std::string_view picture_extension(PictureKind kind) {
    switch (kind) {
        case PictureKind::Png: return "png";
        case PictureKind::Jpeg: return "jpg";
        case PictureKind::Gif: return "gif";
        case PictureKind::Webp: return "webp";
    }
    return "";
}

std::string_view picture_kind_name(PictureKind kind) {
    switch (kind) {
        case PictureKind::Png: return "PNG";
        case PictureKind::Jpeg: return "JPEG";
        case PictureKind::Gif: return "GIF";
        case PictureKind::Webp: return "WebP";
    }
    return "";
}

std::optional<PictureKind> picture_kind_of_media_type(std::string_view type) {
    for (const PictureKind kind : {PictureKind::Png, PictureKind::Jpeg, PictureKind::Gif, PictureKind::Webp}) {
        if (picture_media_type(kind) == type) return kind;
    }
    return std::nullopt;
}

}  // namespace kelvo
