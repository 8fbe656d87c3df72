#include "backend/surrogate_halves.h"

#include <cstring>

#include "text/utf8.h"

namespace kelvo {
namespace {

// The half whose three-byte form starts at text[at], if one does. The lead byte 0xED followed by
// 0xA0 to 0xBF is never valid UTF-8, so a valid text has none.
std::optional<char32_t> half_at(std::string_view text, std::size_t at) {
    if (text.size() - at < 3) return std::nullopt;
    const auto b0 = static_cast<unsigned char>(text[at]);
    const auto b1 = static_cast<unsigned char>(text[at + 1]);
    const auto b2 = static_cast<unsigned char>(text[at + 2]);
    if (b0 != 0xED || b1 < 0xA0 || b1 > 0xBF || (b2 & 0xC0) != 0x80) return std::nullopt;
    return static_cast<char32_t>(0xD000 | ((b1 & 0x3F) << 6) | (b2 & 0x3F));
}

bool is_high(char32_t half) { return half < 0xDC00; }

char32_t joined(char32_t high, char32_t low) { return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00); }

}  // namespace

bool SurrogateHalves::affects(std::string_view piece) const {
    return high_.has_value() || std::memchr(piece.data(), 0xED, piece.size()) != nullptr;
}

std::string SurrogateHalves::take(std::string_view piece) {
    if (piece.empty()) return {};  // a held half waits for the next piece with text
    std::string out;
    out.reserve(piece.size() + 4);
    std::size_t i = 0;
    if (high_) {
        const std::optional<char32_t> low = half_at(piece, 0);
        if (low && !is_high(*low)) {
            append_utf8(out, joined(*high_, *low));
            i = 3;
        } else {
            out += kReplacementUtf8;
        }
        high_.reset();
    }
    while (i < piece.size()) {
        const std::size_t lead = piece.find('\xED', i);
        if (lead == std::string_view::npos) {
            out.append(piece.substr(i));
            break;
        }
        out.append(piece.substr(i, lead - i));
        const std::optional<char32_t> half = half_at(piece, lead);
        if (!half) {
            out += piece[lead];  // the lead byte of an ordinary character
            i = lead + 1;
            continue;
        }
        i = lead + 3;
        if (is_high(*half)) {
            if (i == piece.size()) {
                high_ = half;  // its partner may start the next piece
                break;
            }
            if (const std::optional<char32_t> low = half_at(piece, i); low && !is_high(*low)) {
                append_utf8(out, joined(*half, *low));
                i += 3;
                continue;
            }
        }
        out += kReplacementUtf8;
    }
    return out;
}

std::string SurrogateHalves::finish() {
    if (!high_) return {};
    high_.reset();
    return std::string(kReplacementUtf8);
}

std::string without_lone_halves(std::string_view text) {
    SurrogateHalves halves;
    std::string out = halves.take(text);
    out += halves.finish();
    return out;
}

}  // namespace kelvo
