/*
 * Checks read_picture_header, which reads the kind, width and height of a PNG, GIF, JPEG or WebP
 * picture from its first bytes, and picture_kind_of, which names the kind from the signature alone
 * and so still answers when the size cannot be read. Helpers build WebP chunks and JPEG segments
 * byte by byte, so cases can cut, reorder or corrupt them. Besides good pictures, the tests feed
 * truncated and malformed headers and every prefix of real ones, and check the mapping between
 * kinds, media types and file extensions.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/picture_bytes.h"
#include "text/picture_header.h"

namespace kelvo {
namespace {

using testing::big_endian_bytes;
using testing::gif_picture;
using testing::jpeg_picture;
using testing::little_endian_bytes;
using testing::png_picture;
using testing::webp_picture;

std::string webp_with_chunk(const std::string& name, const std::string& data) {
    // The RIFF size counts everything after its own field: for 10 data bytes that is 4 for WEBP, 4
    // for the chunk name, 4 for the chunk length and 10, so 22.
    const std::string rest = "WEBP" + name + little_endian_bytes(static_cast<std::uint32_t>(data.size()), 4) + data;
    return "RIFF" + little_endian_bytes(static_cast<std::uint32_t>(rest.size()), 4) + rest;
}

// A lossy key frame: frame tag, start code, 14-bit width and height (the top two bits scale).
std::string webp_lossy(std::uint32_t width, std::uint32_t height) {
    // The 2-byte sizes are little-endian; the trailing filler puts more bytes after the sizes.
    return webp_with_chunk("VP8 ", std::string("\x50\x01\x00\x9d\x01\x2a", 6) + little_endian_bytes(width, 2) +
                                       little_endian_bytes(height, 2) + "filler");
}

// Lossless: the signature byte, then width - 1 and height - 1 in 14 bits each.
std::string webp_lossless(std::uint32_t width, std::uint32_t height) {
    // Width - 1 fills bits 0 to 13 and height - 1 fills bits 14 to 27; for 16383 by 2 that is
    // 16382 | 1 << 14.
    const std::uint32_t bits = (width - 1) | (height - 1) << 14;
    return webp_with_chunk("VP8L", "\x2f" + little_endian_bytes(bits, 4) + "filler");
}

std::string jpeg_segment(char marker, const std::string& data) {
    // The big-endian length counts its own two bytes, so four data bytes give 6.
    return std::string("\xFF", 1) + marker + big_endian_bytes(static_cast<std::uint32_t>(data.size() + 2), 2) + data;
}

std::string sof(char marker, std::uint32_t width, std::uint32_t height) {
    // The frame holds a precision byte, then height before width, then component bytes.
    return jpeg_segment(marker, "\x08" + big_endian_bytes(height, 2) + big_endian_bytes(width, 2) +
                                    std::string("\x01\x01\x11\x00", 4));
}

const std::string kSoi("\xFF\xD8", 2);

TEST(PictureHeader, KindsAndSizesOfEveryFormat) {
    struct Case {
        const char* what;
        std::string bytes;
        std::optional<PictureHeader> header;
    };
    // A segment length is 16 bits and includes itself, so 70000 bytes must be split, here into
    // 65000 and 5000.
    const std::string exif(70000, 'e');  // longer than one segment may be: split in two
    // The cases cover the largest sizes each format allows here, JPEG fill bytes before a marker,
    // a C4 segment that must be skipped although it sits among the frame markers, and a standalone
    // restart marker that has no length.
    const std::vector<Case> cases = {
        {"png", png_picture(800, 600), PictureHeader{PictureKind::Png, 800, 600}},
        {"png, largest side", png_picture(0x7FFFFFFF, 1), PictureHeader{PictureKind::Png, 0x7FFFFFFF, 1}},
        {"gif89a", gif_picture(640, 480), PictureHeader{PictureKind::Gif, 640, 480}},
        {"gif87a", "GIF87a" + little_endian_bytes(65535, 2) + little_endian_bytes(1, 2),
         PictureHeader{PictureKind::Gif, 65535, 1}},
        {"jpeg with APP0", jpeg_picture(1024, 768), PictureHeader{PictureKind::Jpeg, 1024, 768}},
        {"jpeg progressive after a long APP1 and fill bytes",
         kSoi + jpeg_segment('\xE1', exif.substr(0, 65000)) + jpeg_segment('\xE1', exif.substr(65000)) +
             std::string("\xFF\xFF\xFF", 3) + sof('\xC2', 3, 5),
         PictureHeader{PictureKind::Jpeg, 3, 5}},
        {"jpeg: Huffman tables (C4) are no frame", kSoi + jpeg_segment('\xC4', "hhhh") + sof('\xC1', 7, 9),
         PictureHeader{PictureKind::Jpeg, 7, 9}},
        {"jpeg: restart markers stand alone", kSoi + std::string("\xFF\xD0", 2) + sof('\xC0', 2, 2),
         PictureHeader{PictureKind::Jpeg, 2, 2}},
        {"webp VP8X", webp_picture(4000, 3000), PictureHeader{PictureKind::Webp, 4000, 3000}},
        {"webp VP8X, 24-bit sizes", webp_picture(1 << 24, 1), PictureHeader{PictureKind::Webp, 1 << 24, 1}},
        {"webp VP8", webp_lossy(320, 240), PictureHeader{PictureKind::Webp, 320, 240}},
        {"webp VP8, scale bits ignored", webp_lossy(0xC000 | 320, 0x4000 | 240), PictureHeader{PictureKind::Webp, 320, 240}},
        {"webp VP8L", webp_lossless(16383, 2), PictureHeader{PictureKind::Webp, 16383, 2}},
        {"webp VP8L, 1x1", webp_lossless(1, 1), PictureHeader{PictureKind::Webp, 1, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(read_picture_header(c.bytes), c.header) << c.what;
        // Every case here has a header, so its kind is what the signature check alone must give.
        EXPECT_EQ(picture_kind_of(c.bytes), c.header->kind) << c.what;
    }
}

TEST(PictureHeader, ForeignTruncatedAndHostileBytesGiveNoSize) {
    struct Case {
        const char* what;
        std::string bytes;
        std::optional<PictureKind> kind;  // what the first bytes alone announce
    };
    const std::string png = png_picture(800, 600);
    // The first chunk keeps its length 13 but is renamed tEXt, so the IHDR the reader needs is not
    // in first place.
    const std::string png_ihdr_later =
        png.substr(0, 8) + big_endian_bytes(13, 4) + "tEXt" + png.substr(16);
    std::string png_zero = png_picture(0, 600);
    // 0x80000000 is one past the largest width the good cases accept.
    std::string png_huge = png_picture(0x80000000u, 1);
    std::string gif_zero = gif_picture(0, 5);
    // Most cases keep a known signature but spoil what follows, so picture_kind_of still names the
    // kind while no size is read; a zero side, a JPEG height of 0, a segment running past the end
    // and a scan before any frame are all refused.
    const std::vector<Case> cases = {
        {"empty", "", std::nullopt},
        {"text", "hello, world", std::nullopt},
        {"a PDF", "%PDF-1.7\n", std::nullopt},
        {"BMP (not taken)", "BM" + std::string(60, '\0'), std::nullopt},
        {"png signature alone", png.substr(0, 8), PictureKind::Png},
        {"png cut inside IHDR", png.substr(0, 23), PictureKind::Png},
        {"png: first chunk is not IHDR", png_ihdr_later, PictureKind::Png},
        {"png: IHDR of the wrong length", png.substr(0, 8) + big_endian_bytes(12, 4) + png.substr(12), PictureKind::Png},
        {"png: zero width", png_zero, PictureKind::Png},
        {"png: width past 2^31 - 1", png_huge, PictureKind::Png},
        {"gif cut in its screen", gif_picture(10, 10).substr(0, 9), PictureKind::Gif},
        {"gif: zero width", gif_zero, PictureKind::Gif},
        {"GIF90a is no gif", "GIF90a" + std::string(10, '\x01'), std::nullopt},
        {"jpeg: SOI and FF only", std::string("\xFF\xD8\xFF", 3), PictureKind::Jpeg},
        {"jpeg: only fill bytes", kSoi + std::string(50, '\xFF'), PictureKind::Jpeg},
        {"jpeg: cut inside a length", kSoi + std::string("\xFF\xE0\x00", 3), PictureKind::Jpeg},
        {"jpeg: a segment longer than the file", kSoi + std::string("\xFF\xE0\xFF\xF0", 4) + "abc", PictureKind::Jpeg},
        {"jpeg: length below 2", kSoi + std::string("\xFF\xE0\x00\x01", 4) + sof('\xC0', 1, 1), PictureKind::Jpeg},
        {"jpeg: no marker where one must be", kSoi + jpeg_segment('\xE0', "ab") + "x" + sof('\xC0', 1, 1), PictureKind::Jpeg},
        {"jpeg: scan before any frame", kSoi + jpeg_segment('\xDA', "ss") + sof('\xC0', 1, 1), PictureKind::Jpeg},
        {"jpeg: end of image first", kSoi + std::string("\xFF\xD9", 2) + sof('\xC0', 1, 1), PictureKind::Jpeg},
        {"jpeg: frame cut short", (kSoi + sof('\xC0', 9, 9)).substr(0, 8), PictureKind::Jpeg},
        {"jpeg: frame segment too short", kSoi + jpeg_segment('\xC0', "\x08\x00\x01"), PictureKind::Jpeg},
        {"jpeg: height 0 (given later)", kSoi + sof('\xC0', 9, 0), PictureKind::Jpeg},
        {"webp header alone", webp_picture(5, 5).substr(0, 12), PictureKind::Webp},
        {"webp VP8X cut", webp_picture(5, 5).substr(0, 29), PictureKind::Webp},
        {"webp VP8 cut", webp_lossy(5, 5).substr(0, 29), PictureKind::Webp},
        {"webp VP8 without its start code", webp_with_chunk("VP8 ", std::string(20, '\0')), PictureKind::Webp},
        {"webp VP8: zero width", webp_lossy(0, 5), PictureKind::Webp},
        {"webp VP8L cut", webp_lossless(5, 5).substr(0, 24), PictureKind::Webp},
        {"webp VP8L without its signature", webp_with_chunk("VP8L", std::string(10, '\0')), PictureKind::Webp},
        {"webp with another first chunk", webp_with_chunk("ALPH", std::string(20, '\1')), PictureKind::Webp},
        {"RIFF of another kind", "RIFF\x10\0\0\0WAVEfmt " + std::string(20, '\0'), std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(read_picture_header(c.bytes), std::nullopt) << c.what;
        EXPECT_EQ(picture_kind_of(c.bytes), c.kind) << c.what;
    }
}

// Every cut of every kind is read without going past its end, and the last byte of the header
// is what makes the size readable.
TEST(PictureHeader, EveryCutOfARealHeaderIsReadSafely) {
    for (const std::string& whole : {png_picture(3, 4, 0), gif_picture(3, 4, 0), jpeg_picture(3, 4, 0),
                                     webp_picture(3, 4, 0), webp_lossy(3, 4), webp_lossless(3, 4)}) {
        // One past the whole length stands for no readable prefix found yet.
        std::size_t first_readable = whole.size() + 1;
        for (std::size_t length = 0; length <= whole.size(); ++length) {
            // A copy of exactly that length, so a read past it is caught by the sanitizers.
            const std::string cut = whole.substr(0, length);
            // Only the first, shortest readable length is kept.
            if (read_picture_header(cut) && first_readable > whole.size()) first_readable = length;
        }
        // The whole header must be readable.
        EXPECT_LE(first_readable, whole.size()) << whole;
        // Once readable, every longer prefix must stay readable and give the same 3 by 4, so no
        // extra byte can spoil a size already found.
        for (std::size_t length = first_readable; length <= whole.size(); ++length) {
            const std::optional<PictureHeader> header = read_picture_header(whole.substr(0, length));
            // ASSERT ends this test on a miss, before header is dereferenced.
            ASSERT_TRUE(header) << length;
            EXPECT_EQ(header->width, 3u);
            EXPECT_EQ(header->height, 4u);
        }
    }
}

TEST(PictureHeader, MediaTypesAndExtensions) {
    const std::vector<std::tuple<PictureKind, std::string, std::string>> kinds = {
        {PictureKind::Png, "image/png", "png"},
        {PictureKind::Jpeg, "image/jpeg", "jpg"},
        {PictureKind::Gif, "image/gif", "gif"},
        {PictureKind::Webp, "image/webp", "webp"},
    };
    // Each kind maps to its type and back, so the two mappings agree.
    for (const auto& [kind, type, extension] : kinds) {
        EXPECT_EQ(picture_media_type(kind), type);
        EXPECT_EQ(picture_extension(kind), extension);
        EXPECT_EQ(picture_kind_of_media_type(type), kind);
    }
    // Matching is exact: upper case and the image/jpg spelling are refused, as are types of other
    // kinds.
    for (const char* other : {"", "image/PNG", "image/jpg", "image/svg+xml", "text/plain"}) {
        EXPECT_EQ(picture_kind_of_media_type(other), std::nullopt) << other;
    }
}

}  // namespace
}  // namespace kelvo
