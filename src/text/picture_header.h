// Pictures known by their first bytes (PNG, JPEG, GIF and WebP, whatever the file is called),
// and their size in pixels read from their headers. The bytes may come from anywhere: nothing is
// read past their end, and a header that is cut short or makes no sense gives no size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kelvo {

enum class PictureKind { Png, Jpeg, Gif, Webp };

struct PictureHeader {
    PictureKind kind = PictureKind::Png;
    std::uint32_t width = 0;   // pixels, never 0
    std::uint32_t height = 0;

    bool operator==(const PictureHeader&) const = default;
};

// How many first bytes picture_kind_of needs to tell every kind.
inline constexpr std::size_t kPictureSignatureBytes = 12;

// The kind of picture the first bytes announce: PNG's eight-byte signature, JPEG's FF D8 FF,
// "GIF87a" or "GIF89a", "RIFF" with "WEBP" at byte 8. None for anything else.
std::optional<PictureKind> picture_kind_of(std::string_view first_bytes);

// The kind and size of the picture the bytes begin with: PNG's IHDR chunk, GIF's logical screen,
// the first SOFn segment of a JPEG, the VP8, VP8L or VP8X chunk of a WebP. None when the bytes
// are no picture, or the header is missing, cut short, damaged or gives a size of 0.
std::optional<PictureHeader> read_picture_header(std::string_view bytes);

// "image/png", "image/jpeg", "image/gif", "image/webp".
std::string_view picture_media_type(PictureKind kind);

// "png", "jpg", "gif", "webp": the extension a kept picture is named with.
std::string_view picture_extension(PictureKind kind);

// "PNG", "JPEG", "GIF", "WebP", for messages.
std::string_view picture_kind_name(PictureKind kind);

// The kind a media type names (exactly as picture_media_type writes it).
std::optional<PictureKind> picture_kind_of_media_type(std::string_view type);

}  // namespace kelvo
