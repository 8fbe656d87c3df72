#include "text/clean.h"

#include "text/utf8.h"

namespace kelvo {
namespace {

constexpr char32_t kEscape = 0x1B;
constexpr char32_t kBell = 0x07;

bool is_plain_ascii(unsigned char b) { return b >= 0x20 && b < 0x7F; }

// Skips an escape sequence whose escape was at pos - 1; returns the position after it.
std::size_t skip_escape(std::string_view text, std::size_t pos) {
    if (pos >= text.size()) return pos;
    const char32_t kind = decode_utf8(text, pos);
    if (kind == U']') {
        // Operating-system command (window title and the like): ends at BEL, or at ESC and the
        // character after it (the string terminator ESC \).
        while (pos < text.size()) {
            const char32_t cp = decode_utf8(text, pos);
            if (cp == kBell) break;
            if (cp == kEscape) {
                if (pos < text.size()) decode_utf8(text, pos);
                break;
            }
        }
    } else if (kind == U'[') {
        // Control sequence: parameters, then one final character from '@' to '~'.
        while (pos < text.size()) {
            const char32_t cp = decode_utf8(text, pos);
            if (cp >= 64 && cp <= 126) break;
        }
    }
    return pos;
}

}  // namespace

std::string clean_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        // Copy runs of printable ASCII in one go; they are nearly all of any real text.
        std::size_t run = pos;
        while (run < text.size() && is_plain_ascii(static_cast<unsigned char>(text[run]))) ++run;
        if (run > pos) {
            out.append(text.substr(pos, run - pos));
            pos = run;
            if (pos >= text.size()) break;
        }
        const char32_t cp = decode_utf8(text, pos);
        if (cp == U'\t') {
            out.append("    ");
        } else if (cp == U'\n') {
            out.push_back('\n');
        } else if (cp == kEscape) {
            pos = skip_escape(text, pos);
        } else if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) {
            // Carriage return and every other control character are dropped.
        } else {
            append_utf8(out, cp);
        }
    }
    return out;
}

}  // namespace kelvo
