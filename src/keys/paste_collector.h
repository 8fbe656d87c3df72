// Collects the bytes of a bracketed paste until its end marker, keeping at most kPasteLimit of
// them, and turns them into the text of one Paste event.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "keys/key_event.h"

namespace kelvo {

inline constexpr std::string_view kPasteStart = "\x1b[200~";
inline constexpr std::string_view kPasteEnd = "\x1b[201~";
inline constexpr std::size_t kPasteLimit = 8 * 1024 * 1024;

// A paste's raw bytes as text: CR LF and lone CR become LF, invalid UTF-8 becomes U+FFFD.
// When the bytes were cut at the limit, a character split by the cut is dropped rather than
// replaced.
std::string paste_text(std::string_view bytes, bool cut);

class PasteCollector {
public:
    bool active() const { return active_; }
    void start();

    struct Step {
        std::size_t used = 0;   // bytes of the input taken by the paste, end marker included
        bool finished = false;  // the end marker was among them
    };
    // Takes the bytes that follow, up to and including the end marker. Everything is taken
    // when the marker is not there: a possible start of it is held until the next call.
    Step feed(std::string_view bytes);

    // The finished paste as an event; the collector is idle again afterwards.
    KeyEvent finish();

    // Bytes held so far (content and a possible partial end marker).
    std::size_t held() const { return content_.size() + marker_part_.size(); }

private:
    void keep(std::string_view bytes);

    bool active_ = false;
    bool cut_ = false;
    std::string content_;
    std::string marker_part_;
};

}  // namespace kelvo
