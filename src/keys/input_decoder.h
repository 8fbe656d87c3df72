// Turns the raw bytes the terminal sends in raw mode into KeyEvents. Bytes arrive in arbitrary
// chunks, so the decoder keeps an unfinished tail (and a paste in progress) between calls.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "keys/key_event.h"
#include "keys/paste_collector.h"

namespace kelvo {

class InputDecoder {
public:
    // Bytes waiting for the rest of a sequence (never more than a few dozen).
    std::size_t pending_size() const { return buffer_.size(); }
    bool paste_in_progress() const { return paste_.active(); }
    // Bytes held by a paste in progress (at most the paste limit plus a partial end marker).
    std::size_t paste_size() const { return paste_.held(); }

private:
    friend std::vector<KeyEvent> decode_input(InputDecoder& decoder, std::string_view bytes);
    friend std::optional<KeyEvent> flush_escape(InputDecoder& decoder);

    std::string buffer_;
    PasteCollector paste_;
};

// Adds the bytes and returns every event they complete, in order; an unfinished sequence at
// the end waits for the next call.
std::vector<KeyEvent> decode_input(InputDecoder& decoder, std::string_view bytes);

// For a wait that ended without new bytes: a lone ESC left waiting is the Esc key after all.
std::optional<KeyEvent> flush_escape(InputDecoder& decoder);

}  // namespace kelvo
