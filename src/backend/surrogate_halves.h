// Some servers cut a reply between the two halves of a UTF-16 surrogate pair: one piece ends with
// "\ud83d" and the next starts with "\udc4d". Stream pieces are read keeping such lone halves as
// the three bytes each would take in UTF-8 (JsonParseOptions::keep_lone_surrogates); this joins a
// pair split between pieces into its one character, and turns any other lone half into U+FFFD.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kelvo {

class SurrogateHalves {
public:
    // The piece as valid UTF-8, ready to show. A high half at its very end is held back for the
    // next piece; one held from before is joined to a low half at this piece's start, or else
    // comes out as U+FFFD ahead of the piece.
    std::string take(std::string_view piece);

    // At the end of the stream: U+FFFD for a half still held, else nothing.
    std::string finish();

    // Whether the piece needs take() at all: false when nothing is held and it has no lone half.
    bool affects(std::string_view piece) const;

private:
    std::optional<char32_t> high_;
};

// The text with every lone half in its three-byte form replaced by U+FFFD: for texts that are
// shown on their own, such as a server's error message.
std::string without_lone_halves(std::string_view text);

}  // namespace kelvo
