// libFuzzer entry for the terminal input decoder: any bytes give events, never a crash, and the
// bytes give the same events however they are cut into reads (the decoder keeps an unfinished
// tail between calls). A lone ESC at the end waits for flush_escape, which the program calls
// when a wait ends without new bytes; it is called here once after the last read.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "keys/input_decoder.h"

namespace {

using kelvo::KeyEvent;

// Decodes the pieces in order, then flushes as at the end of a wait.
std::vector<KeyEvent> decode_pieces(const std::vector<std::string_view>& pieces) {
    kelvo::InputDecoder decoder;
    std::vector<KeyEvent> events;
    for (std::string_view piece : pieces) {
        std::vector<KeyEvent> more = kelvo::decode_input(decoder, piece);
        events.insert(events.end(), more.begin(), more.end());
        // The unfinished tail is never more than a few dozen bytes.
        if (decoder.pending_size() > 64) __builtin_trap();
    }
    if (std::optional<KeyEvent> esc = kelvo::flush_escape(decoder)) events.push_back(*esc);
    return events;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<KeyEvent> whole = decode_pieces({bytes});
    // An invalid byte in a paste becomes U+FFFD, three bytes.
    for (const KeyEvent& event : whole) {
        if (event.kind == kelvo::KeyKind::Paste && event.text.size() > 3 * bytes.size()) __builtin_trap();
    }

    // Split in two at every byte for short inputs, at one chosen byte for long ones.
    if (size <= 64) {
        for (std::size_t cut = 1; cut < size; ++cut) {
            if (decode_pieces({bytes.substr(0, cut), bytes.substr(cut)}) != whole) __builtin_trap();
        }
    } else {
        const std::size_t cut = (static_cast<std::size_t>(data[0]) << 8 | data[1]) % size;
        if (decode_pieces({bytes.substr(0, cut), bytes.substr(cut)}) != whole) __builtin_trap();
    }

    // One byte per read, as a slow terminal line gives them.
    if (size <= 4096) {
        std::vector<std::string_view> singles;
        for (std::size_t i = 0; i < size; ++i) singles.push_back(bytes.substr(i, 1));
        if (decode_pieces(singles) != whole) __builtin_trap();
    }
    return 0;
}
