/*
 * Covers the UTF-8 helpers: decoding with replacement, validity checks, repair, encoding and
 * white-space trimming. The decode cases go through decode_all, which calls decode_utf8 the way a
 * scanner does: each call reads one code point at pos and moves pos past the bytes it used.
 * Malformed input never stops the scan. It comes back as U+FFFD, so the expected vectors fix how
 * many replacement characters each bad sequence gives.
 */
#include "text/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvo {
namespace {

// The loop ends only because decode_utf8 advances pos on every call, bad bytes included. A decoder
// that left pos in place would loop forever here.
std::vector<char32_t> decode_all(std::string_view text) {
    std::vector<char32_t> out;
    std::size_t pos = 0;
    while (pos < text.size()) out.push_back(decode_utf8(text, pos));
    return out;
}

TEST(Utf8, DecodesValidAndReplacesInvalidSequences) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<char32_t> expected;
    };
    // A cut-short sequence gives a single U+FFFD for the whole prefix. Overlong, surrogate and
    // past-U+10FFFF forms give one U+FFFD per byte, so the byte after the rejected lead starts a
    // fresh decode.
    const std::vector<Case> cases = {
        {"ascii", "ab", {U'a', U'b'}},
        {"two to four bytes", "\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80", {0xE9, 0x4E2D, 0x1F600}},
        {"lone continuation", "\x80" "a", {0xFFFD, U'a'}},
        {"cut-short sequence", "\xE4\xB8" "a", {0xFFFD, U'a'}},
        {"cut short at the end", "a\xF0\x9F\x98", {U'a', 0xFFFD}},
        {"overlong two-byte", "\xC0\xAF", {0xFFFD, 0xFFFD}},
        {"overlong three-byte", "\xE0\x80\xAF", {0xFFFD, 0xFFFD, 0xFFFD}},
        {"surrogate", "\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},
        {"past U+10FFFF", "\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},
        {"invalid lead", "\xFF" "b", {0xFFFD, U'b'}},
        {"largest code point", "\xF4\x8F\xBF\xBF", {0x10FFFF}},
    };
    for (const auto& c : cases) EXPECT_EQ(decode_all(c.bytes), c.expected) << c.name;
}

TEST(Utf8, ValidityAndRepair) {
    EXPECT_TRUE(is_valid_utf8(""));
    EXPECT_TRUE(is_valid_utf8("plain \xC3\xA9 \xEF\xBF\xBD"));  // a real U+FFFD is valid
    EXPECT_FALSE(is_valid_utf8("bad \xC3"));
    EXPECT_FALSE(is_valid_utf8("\xED\xA0\x80"));
    EXPECT_EQ(to_valid_utf8("a\xFF" "b\xE4\xB8"), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
    EXPECT_EQ(to_valid_utf8("ok \xE4\xB8\xAD"), "ok \xE4\xB8\xAD");
}

TEST(Utf8, EncodesRoundTripAndRejectsNonCharacters) {
    for (char32_t cp : {U'\x01', U'a', char32_t{0x7F}, char32_t{0x80}, char32_t{0x7FF}, char32_t{0x800},
                        char32_t{0xFFFF}, char32_t{0x10000}, char32_t{0x10FFFF}}) {
        const std::string bytes = utf8_encode(cp);
        std::size_t pos = 0;
        EXPECT_EQ(decode_utf8(bytes, pos), cp);
        EXPECT_EQ(pos, bytes.size());
    }
    EXPECT_EQ(utf8_encode(0xD800), "\xEF\xBF\xBD");
    EXPECT_EQ(utf8_encode(0x110000), "\xEF\xBF\xBD");
}

TEST(Utf8, TrimsUnicodeWhiteSpace) {
    EXPECT_EQ(trim_white_space(" \t\xC2\xA0 x y\xE3\x80\x80\n"), "x y");
    // trim_white_space_end keeps the two leading spaces and removes only the trailing run,
    // multi-byte white space included.
    EXPECT_EQ(trim_white_space_end("  a \xE2\x80\x83"), "  a");
    EXPECT_EQ(trim_white_space("\xE2\x80\x8B"), "\xE2\x80\x8B");  // zero-width space is not white space
    EXPECT_EQ(trim_white_space("   "), "");
}

}  // namespace
}  // namespace kelvo
