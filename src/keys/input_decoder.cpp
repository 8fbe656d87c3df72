/*
 * Splits a byte stream from the terminal into KeyEvents. decode_input puts any held tail in front
 * of the new bytes and repeatedly asks decode_one what the front amounts to. Each answer gives the
 * bytes used, the event if any, and whether a bracketed paste starts; zero bytes used means wait.
 * While a paste is active, bytes go to the PasteCollector instead until it reports the paste
 * finished. The unfinished rest stays in buffer_ for the next call, and flush_escape turns a lone
 * held ESC into the Esc key.
 */
#include "keys/input_decoder.h"

#include <algorithm>

#include "keys/csi_sequence.h"
#include "keys/utf8_sequence.h"

namespace kelvo {
namespace {

constexpr unsigned char kEsc = 0x1B;
// How far after "ESC [" the final byte of a control sequence is looked for.
constexpr std::size_t kCsiSpan = 62;

// What the bytes at the front of the input amount to.
struct Decoded {
    std::size_t used = 0;  // 0: unfinished, wait for more bytes
    std::optional<KeyEvent> event;
    bool starts_paste = false;
};

Decoded consumed(std::size_t used) { return Decoded{used, std::nullopt, false}; }
Decoded produced(std::size_t used, KeyEvent event) { return Decoded{used, std::move(event), false}; }
Decoded unfinished() { return Decoded{}; }

unsigned char byte_at(std::string_view bytes, std::size_t i) { return static_cast<unsigned char>(bytes[i]); }

Decoded decode_csi_at(std::string_view bytes) {
    // Final bytes are 0x40 to 0x7E, and the lower parameter bytes are skipped. The search stops 62
    // bytes past "ESC [", so input without a final byte is never held indefinitely.
    const std::size_t limit = std::min(bytes.size(), 2 + kCsiSpan);
    for (std::size_t i = 2; i < limit; ++i) {
        const unsigned char b = byte_at(bytes, i);
        if (b < 64 || b > 126) continue;
        const std::string_view whole = bytes.substr(0, i + 1);
        // The paste start marker is itself a control sequence, so it is matched here by its whole
        // text before decode_csi would see it.
        if (whole == kPasteStart) return Decoded{whole.size(), std::nullopt, true};
        return Decoded{whole.size(), decode_csi(bytes.substr(2, i - 2), static_cast<char>(b)), false};
    }
    // With fewer than 64 bytes and no final byte yet, more may still arrive. Once 64 bytes are
    // present without one, only "ESC [" is dropped, and the bytes after it are decoded afresh.
    if (bytes.size() < 2 + kCsiSpan) return unfinished();
    return consumed(2);  // no final byte in reach: not a sequence
}

Decoded decode_ss3_at(std::string_view bytes) {
    if (bytes.size() < 3) return unfinished();
    switch (bytes[2]) {
        case 'A': return produced(3, KeyEvent::named(KeyKind::Up));
        case 'B': return produced(3, KeyEvent::named(KeyKind::Down));
        case 'C': return produced(3, KeyEvent::named(KeyKind::Right));
        case 'D': return produced(3, KeyEvent::named(KeyKind::Left));
        case 'F': return produced(3, KeyEvent::named(KeyKind::End));
        case 'H': return produced(3, KeyEvent::named(KeyKind::Home));
        case 'P': return produced(3, KeyEvent::function(1));
        case 'Q': return produced(3, KeyEvent::function(2));
        case 'R': return produced(3, KeyEvent::function(3));
        case 'S': return produced(3, KeyEvent::function(4));
        // An unknown SS3 letter is dropped together with its ESC O.
        default: return consumed(3);
    }
}

Decoded decode_escape_at(std::string_view bytes) {
    if (bytes.size() < 2) return unfinished();  // a lone ESC: flush_escape decides
    const unsigned char next = byte_at(bytes, 1);
    if (next == 0x08 || next == 0x7F) return produced(2, KeyEvent::ctrl('w'));  // Alt-Backspace
    if (next == '\n' || next == '\r') return produced(2, KeyEvent::named(KeyKind::NewLine));
    // ESC ESC uses only the first ESC, so the second starts the next decode and may itself begin a
    // sequence.
    if (next == kEsc) return produced(1, KeyEvent::named(KeyKind::Esc));
    if (next == 'O') return decode_ss3_at(bytes);
    if (next == '[') return decode_csi_at(bytes);
    if (next >= 32 && next <= 126) return produced(2, KeyEvent::alt(next));
    // Alt with a non-ASCII character: the UTF-8 after ESC is decoded, and an incomplete one waits
    // for more bytes instead of being dropped.
    if (next >= 0x80) {
        const std::string_view rest = bytes.substr(1);
        const key_bytes::Utf8Sequence sequence = key_bytes::utf8_sequence(rest);
        if (sequence.length != 0) return produced(1 + sequence.length, KeyEvent::alt(sequence.code_point));
        if (key_bytes::utf8_incomplete(rest, sequence)) return unfinished();
    }
    // Anything else, such as other control bytes or bad UTF-8, drops the ESC and the byte after it
    // without an event.
    return consumed(2);
}

Decoded decode_one(std::string_view bytes) {
    const unsigned char b = byte_at(bytes, 0);
    switch (b) {
        case '\r': return produced(1, KeyEvent::named(KeyKind::Enter));
        case '\n': return produced(1, KeyEvent::named(KeyKind::NewLine));
        case '\t': return produced(1, KeyEvent::named(KeyKind::Tab));
        case 0x08:
        case 0x7F: return produced(1, KeyEvent::named(KeyKind::Backspace));
        case kEsc: return decode_escape_at(bytes);
        default: break;
    }
    // Remaining Ctrl letters map by adding 96, so byte 3 gives 'c'. Bytes 8, 9, 10 and 13 never
    // get here because the switch above claims them.
    if (b >= 1 && b <= 26) return produced(1, KeyEvent::ctrl(static_cast<char>(b + 96)));
    if (b >= 32 && b <= 126) return produced(1, KeyEvent::character(b));
    if (b >= 0x80) {
        const key_bytes::Utf8Sequence sequence = key_bytes::utf8_sequence(bytes);
        if (sequence.length != 0) return produced(sequence.length, KeyEvent::character(sequence.code_point));
        if (key_bytes::utf8_incomplete(bytes, sequence)) return unfinished();
    }
    return consumed(1);  // NUL, 28 to 31, and bytes that cannot start a character
}

}  // namespace

std::vector<KeyEvent> decode_input(InputDecoder& decoder, std::string_view bytes) {
    std::vector<KeyEvent> events;
    // Work on the new bytes directly unless an unfinished tail must go in front of them: a
    // large paste is then never copied into the buffer.
    std::string joined;
    std::string_view input = bytes;
    if (!decoder.buffer_.empty()) {
        joined = std::move(decoder.buffer_);
        joined.append(bytes);
        input = joined;
    }
    decoder.buffer_.clear();

    std::size_t i = 0;
    while (i < input.size()) {
        if (decoder.paste_.active()) {
            // The collector takes what it can from here. When it reports the end, the collected
            // text becomes one paste event and key decoding resumes with the bytes after it.
            const PasteCollector::Step step = decoder.paste_.feed(input.substr(i));
            i += step.used;
            if (step.finished) events.push_back(decoder.paste_.finish());
            continue;
        }
        Decoded decoded = decode_one(input.substr(i));
        // An unfinished sequence stops the loop, and it and everything after it are kept.
        if (decoded.used == 0) break;
        i += decoded.used;
        // Bytes after the marker in this same chunk go to the collector on the next pass.
        if (decoded.starts_paste) decoder.paste_.start();
        if (decoded.event) events.push_back(std::move(*decoded.event));
    }
    // input may view joined, a local, so the tail is copied into buffer_ before returning.
    decoder.buffer_.assign(input.substr(i));
    return events;
}

std::optional<KeyEvent> flush_escape(InputDecoder& decoder) {
    // Only a buffer holding exactly one ESC qualifies. An unfinished "ESC [" or UTF-8 tail is left
    // to wait.
    if (decoder.buffer_.size() != 1 || byte_at(decoder.buffer_, 0) != kEsc) return std::nullopt;
    decoder.buffer_.clear();
    return KeyEvent::named(KeyKind::Esc);
}

}  // namespace kelvo
