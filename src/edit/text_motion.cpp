/*
 * Finds character, line and word boundaries as byte offsets in UTF-8 text. Bytes of the form
 * 10xxxxxx are continuation bytes, so the helpers step over characters by skipping those, and they
 * count code points by counting every other byte. char_before decodes the character ending at pos
 * and reports where it starts, which lets the backward word scan test each character for white
 * space. advance_chars moves forward a number of code points with a byte cap, and prefix_bytes is
 * that move from 0.
 */
#include "edit/text_motion.h"

#include "text/utf8.h"

namespace kelvo {
namespace {

// The mask keeps the top two bits; 10 there marks a continuation byte.
bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Decodes on the copy p, so start keeps the character's first byte for the caller to step back to.
char32_t char_before(std::string_view text, std::size_t pos, std::size_t& start) {
    start = previous_char(text, pos);
    std::size_t p = start;
    return decode_utf8(text, p);
}

}  // namespace

std::size_t code_point_count(std::string_view text) {
    std::size_t count = 0;
    // Example: "aé" has 3 bytes, one of them a continuation byte, so the count is 2.
    for (const char c : text) count += is_continuation(c) ? 0 : 1;
    return count;
}

std::size_t previous_char(std::string_view text, std::size_t pos) {
    if (pos == 0) return 0;
    --pos;
    while (pos > 0 && is_continuation(text[pos])) --pos;
    return pos;
}

std::size_t next_char(std::string_view text, std::size_t pos) {
    if (pos >= text.size()) return text.size();
    ++pos;
    while (pos < text.size() && is_continuation(text[pos])) ++pos;
    return pos;
}

// The search starts at pos - 1, so a break lying exactly at pos (the cursor at a line end) ends
// this line. Example: in "ab\ncd", pos 2 gives 0.
std::size_t line_start(std::string_view text, std::size_t pos) {
    if (pos == 0) return 0;
    const std::size_t brk = text.rfind('\n', pos - 1);
    return brk == std::string_view::npos ? 0 : brk + 1;
}

std::size_t line_end(std::string_view text, std::size_t pos) {
    // The search starts at pos itself, so a break at pos is the end that is returned.
    const std::size_t brk = text.find('\n', pos);
    return brk == std::string_view::npos ? text.size() : brk;
}

// Example: in "foo bar  " with pos 9, the first loop stops at 7 and the second at 4, the start of
// "bar".
std::size_t word_start_before(std::string_view text, std::size_t pos) {
    std::size_t start = 0;
    while (pos > 0 && is_white_space(char_before(text, pos, start))) pos = start;
    while (pos > 0 && !is_white_space(char_before(text, pos, start))) pos = start;
    return pos;
}

std::size_t word_end_after(std::string_view text, std::size_t pos) {
    while (pos < text.size()) {
        std::size_t next = pos;
        if (!is_white_space(decode_utf8(text, next))) break;
        pos = next;
    }
    while (pos < text.size()) {
        std::size_t next = pos;
        if (is_white_space(decode_utf8(text, next))) break;
        pos = next;
    }
    return pos;
}

std::size_t advance_chars(std::string_view text, std::size_t pos, std::size_t count, std::size_t limit) {
    // The cap is clamped to the text size; the loop stops when count runs out or the cap is
    // reached, whichever comes first.
    if (limit > text.size()) limit = text.size();
    while (count > 0 && pos < limit) {
        pos = next_char(text, pos);
        --count;
    }
    return pos;
}

std::size_t prefix_bytes(std::string_view text, std::size_t count) {
    return advance_chars(text, 0, count, text.size());
}

}  // namespace kelvo
