/*
 * Tests InputDecoder, which turns raw terminal bytes into KeyEvents. It handles single bytes,
 * UTF-8 characters, ESC-prefixed Alt keys, ESC O and CSI key sequences, SGR mouse reports and
 * bracketed paste. One table of byte strings, each with its expected events and the bytes left
 * pending, drives three checks: one read, two reads split at every position, and one byte per
 * read. Other tests cover flush_escape turning a lone waiting ESC into Esc, the paste size limit,
 * and random input that must never leave more than 64 bytes pending.
 */
#include "keys/input_decoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "keys/key_event_print.h"

namespace kelvo {
namespace {

using Events = std::vector<KeyEvent>;

KeyEvent named(KeyKind kind) { return KeyEvent::named(kind); }

// Joins key names with spaces, so a failing split case first shows a readable sequence of names
// before the exact event comparison.
std::string names(const Events& events) {
    std::string out;
    for (const KeyEvent& event : events) {
        if (!out.empty()) out += ' ';
        out += key_name(event);
    }
    return out;
}

struct DecodeCase {
    std::string bytes;
    Events expected;
    // Counts the bytes the decoder still holds, waiting for the rest of a sequence. For example,
    // "\x1b[1;5" leaves all 5 bytes held.
    std::size_t pending = 0;  // bytes left waiting afterwards
};

// Built once in a function-local static and shared by the tests below. Invalid UTF-8 bytes, NUL
// and 0x1c to 0x1f produce no event, and the bytes after them still decode. ESC followed by DEL or
// backspace is Ctrl-W, and ESC followed by CR or LF is NewLine. ESC followed by another control
// byte or an invalid byte drops both, so "\x1b\x01x" gives only x. A second ESC turns the first
// into Esc and itself waits. In ESC O, letters other than A to D, F, H and P to S are dropped with
// the O.
const std::vector<DecodeCase>& decode_cases() {
    // For CSI 1;m, the modifier bits are (m - 1) % 8: m = 5 gives Ctrl, m = 3 gives Alt, and
    // either makes Left or Right a word move, while Up ignores it. m = 9 wraps to 0 and m = 10 to
    // Shift only, both plain. Tilde codes map 1 and 7 to Home, 4 and 8 to End, 3 to Delete (its
    // modifier ignored), 11 to 15 to F1 to F5, 17 to 21 to F6 to F10, and 23 and 24 to F11 and
    // F12. Others, like 2, 16 and an oversized number, are consumed and dropped.
    static const std::vector<DecodeCase> cases = {
        // Single bytes.
        {"\r", {named(KeyKind::Enter)}},
        {"\n", {named(KeyKind::NewLine)}},
        {"\t", {named(KeyKind::Tab)}},
        {"\x08", {named(KeyKind::Backspace)}},
        {"\x7f", {named(KeyKind::Backspace)}},
        {"\x01", {KeyEvent::ctrl('a')}},
        {"\x17", {KeyEvent::ctrl('w')}},
        {"\x1a", {KeyEvent::ctrl('z')}},
        {std::string("\0", 1), {}},
        {"\x1c\x1d\x1e\x1f", {}},
        {" ~aZ", {KeyEvent::character(U' '), KeyEvent::character(U'~'), KeyEvent::character(U'a'),
                  KeyEvent::character(U'Z')}},
        {"\xc3\xa9", {KeyEvent::character(U'\u00e9')}},
        {"\xe2\x82\xac", {KeyEvent::character(U'\u20ac')}},
        {"\xf0\x9f\x98\x80", {KeyEvent::character(U'\U0001F600')}},
        {"\x80x", {KeyEvent::character(U'x')}},            // stray continuation byte
        {"\xc0\xafx", {KeyEvent::character(U'x')}},        // overlong form
        {"\xed\xa0\x80x", {KeyEvent::character(U'x')}},    // surrogate
        {"\xc3x", {KeyEvent::character(U'x')}},            // lead byte without continuation
        {"\xff\xfe", {}},
        // ESC and a second byte.
        {"\x1b", {}, 1},
        {"\x1b\x7f", {KeyEvent::ctrl('w')}},
        {"\x1b\x08", {KeyEvent::ctrl('w')}},
        {"\x1b\r", {named(KeyKind::NewLine)}},
        {"\x1b\n", {named(KeyKind::NewLine)}},
        {"\x1b\x1b", {named(KeyKind::Esc)}, 1},
        {"\x1b\x1b\x1b", {named(KeyKind::Esc), named(KeyKind::Esc)}, 1},
        {"\x1bx", {KeyEvent::alt(U'x')}},
        {"\x1bX", {KeyEvent::alt(U'X')}},
        {"\x1b ", {KeyEvent::alt(U' ')}},
        {"\x1b\xc3\xa9", {KeyEvent::alt(U'\u00e9')}},
        {"\x1b\xffx", {KeyEvent::character(U'x')}},
        {"\x1b\x01x", {KeyEvent::character(U'x')}},
        {std::string("\x1b\0x", 3), {KeyEvent::character(U'x')}},
        // ESC O.
        {"\x1bOA", {named(KeyKind::Up)}},
        {"\x1bOB", {named(KeyKind::Down)}},
        {"\x1bOC", {named(KeyKind::Right)}},
        {"\x1bOD", {named(KeyKind::Left)}},
        {"\x1bOF", {named(KeyKind::End)}},
        {"\x1bOH", {named(KeyKind::Home)}},
        {"\x1bOP", {KeyEvent::function(1)}},
        {"\x1bOQ", {KeyEvent::function(2)}},
        {"\x1bOR", {KeyEvent::function(3)}},
        {"\x1bOS", {KeyEvent::function(4)}},
        {"\x1bOxy", {KeyEvent::character(U'y')}},
        {"\x1bO", {}, 2},
        // CSI.
        {"\x1b[A", {named(KeyKind::Up)}},
        {"\x1b[B", {named(KeyKind::Down)}},
        {"\x1b[C", {named(KeyKind::Right)}},
        {"\x1b[D", {named(KeyKind::Left)}},
        {"\x1b[F", {named(KeyKind::End)}},
        {"\x1b[H", {named(KeyKind::Home)}},
        {"\x1b[Z", {named(KeyKind::BackTab)}},
        {"\x1b[1;5C", {named(KeyKind::WordRight)}},
        {"\x1b[1;3D", {named(KeyKind::WordLeft)}},
        {"\x1b[1;9C", {named(KeyKind::Right)}},   // (9 - 1) % 8 == 0: plain
        {"\x1b[1;10D", {named(KeyKind::Left)}},   // Shift only
        {"\x1b[1;2C", {named(KeyKind::Right)}},
        {"\x1b[1;0C", {named(KeyKind::Right)}},
        {"\x1b[1;+5C", {named(KeyKind::WordRight)}},
        {"\x1b[1;5A", {named(KeyKind::Up)}},
        {"\x1b[I", {named(KeyKind::FocusIn)}},
        {"\x1b[O", {named(KeyKind::FocusOut)}},
        {"\x1b[1I", {}},
        {"\x1b[1~", {named(KeyKind::Home)}},
        {"\x1b[7~", {named(KeyKind::Home)}},
        {"\x1b[4~", {named(KeyKind::End)}},
        {"\x1b[8~", {named(KeyKind::End)}},
        {"\x1b[3~", {named(KeyKind::Delete)}},
        {"\x1b[3;5~", {named(KeyKind::Delete)}},
        {"\x1b[5~", {named(KeyKind::PageUp)}},
        {"\x1b[6~", {named(KeyKind::PageDown)}},
        {"\x1b[11~", {KeyEvent::function(1)}},
        {"\x1b[15~", {KeyEvent::function(5)}},
        {"\x1b[17~", {KeyEvent::function(6)}},
        {"\x1b[21~", {KeyEvent::function(10)}},
        {"\x1b[23~", {KeyEvent::function(11)}},
        {"\x1b[24~", {KeyEvent::function(12)}},
        {"\x1b[+24~", {KeyEvent::function(12)}},
        {"\x1b[2~", {}},
        {"\x1b[16~", {}},
        {"\x1b[22~", {}},
        {"\x1b[25~", {}},
        {"\x1b[~", {}},
        {"\x1b[201~", {}},
        {"\x1b[99999999999999999999~x", {KeyEvent::character(U'x')}},
        {"\x1b[?1;2cx", {KeyEvent::character(U'x')}},
        {"\x1b[1;5", {}, 5},
        {"\x1b[", {}, 2},
        // A control sequence whose final byte is out of reach is dropped after ESC [.
        {"\x1b[" + std::string(62, '\x1c') + "A", {KeyEvent::character(U'A')}},
        {"\x1b[" + std::string(61, '\x1c') + "A", {named(KeyKind::Up)}},
        {"\x1b[" + std::string(61, '\x1c'), {}, 63},
        // SGR mouse.
        {"\x1b[<0;10;5M", {KeyEvent::mouse(MouseAction::Click, 9, 4)}},
        {"\x1b[<0;10;5m", {}},
        {"\x1b[<64;3;7M", {KeyEvent::mouse(MouseAction::WheelUp, 2, 6)}},
        {"\x1b[<65;1;1M", {KeyEvent::mouse(MouseAction::WheelDown, 0, 0)}},
        {"\x1b[<66;1;1M", {}},
        {"\x1b[<1;1;1M", {}},      // middle button
        {"\x1b[<2;1;1M", {}},      // right button
        {"\x1b[<32;1;1M", {}},     // motion with the left button
        {"\x1b[<16;4;2M", {KeyEvent::mouse(MouseAction::Click, 3, 1)}},  // with Ctrl
        {"\x1b[<0;0;5M", {}},
        {"\x1b[<0;5;0M", {}},
        {"\x1b[<0;5M", {}},
        {"\x1b[<0;+;5M", {}},
        {"\x1b[<0;x;5M", {KeyEvent::character(U';'), KeyEvent::character(U'5'), KeyEvent::character(U'M')}},
        // Mixed.
        {"a\x1b[Ab", {KeyEvent::character(U'a'), named(KeyKind::Up), KeyEvent::character(U'b')}},
        {"\x1b[200~a\r\nb\rc\x1b[201~x",
         {KeyEvent::paste("a\nb\nc"), KeyEvent::character(U'x')}},
        {"\x1b[200~\x1b[A\x1b[201~", {KeyEvent::paste("\x1b[A")}},
        {"\x1b[200~\x1b[20\x1b[201~", {KeyEvent::paste("\x1b[20")}},
        {"\x1b[200~\xff\xc3\x1b[201~", {KeyEvent::paste("\xEF\xBF\xBD\xEF\xBF\xBD")}},
        {"\x1b[200~\x1b[201~", {KeyEvent::paste("")}},
        {"\x1b[200~abc", {}},
    };
    // A held sequence is dropped once 64 bytes are held with no final byte, so ESC [ plus 62
    // filler bytes leaves the next A as a plain character. In SGR mouse reports only press (M)
    // counts: button 0, including with the Ctrl bit 16, is a click, and 64 and 65 are wheel
    // events. Coordinates become zero-based, so 10;5 gives 9,4. In "\x1b[<0;x;5M" the x ends the
    // sequence, and ;5M follow as characters. Paste turns CR LF and lone CR into LF, keeps escape
    // sequences verbatim and replaces invalid bytes with U+FFFD.
    return cases;
}

// Splitting at every position checks that any prefix of a sequence is held across reads and
// completed by the next. The bytes left pending must match the one-read case too.
TEST(InputDecoder, DecodesEachSequenceWholeAndSplitAtEveryByte) {
    for (const DecodeCase& c : decode_cases()) {
        SCOPED_TRACE(::testing::PrintToString(c.bytes));
        {
            InputDecoder decoder;
            EXPECT_EQ(decode_input(decoder, c.bytes), c.expected);
            EXPECT_EQ(decoder.pending_size(), c.pending);
        }
        for (std::size_t split = 1; split < c.bytes.size(); ++split) {
            SCOPED_TRACE("split at " + std::to_string(split));
            InputDecoder decoder;
            Events events = decode_input(decoder, c.bytes.substr(0, split));
            const Events rest = decode_input(decoder, c.bytes.substr(split));
            events.insert(events.end(), rest.begin(), rest.end());
            EXPECT_EQ(names(events), names(c.expected));
            EXPECT_EQ(events, c.expected);
            EXPECT_EQ(decoder.pending_size(), c.pending);
        }
    }
}

// One byte per read is the finest split. Pending bytes are not compared here, only the events.
TEST(InputDecoder, DecodesByteByByte) {
    for (const DecodeCase& c : decode_cases()) {
        SCOPED_TRACE(::testing::PrintToString(c.bytes));
        InputDecoder decoder;
        Events events;
        for (const char byte : c.bytes) {
            const Events some = decode_input(decoder, std::string(1, byte));
            events.insert(events.end(), some.begin(), some.end());
        }
        EXPECT_EQ(events, c.expected);
    }
}

// "\x1b[1;" is held, "5" extends it, and "D" completes 1;5D: modifier 5 means Ctrl, which makes
// Left into WordLeft. The four-byte emoji waits with its first two bytes held, and the next read's
// two bytes complete it before "!".
TEST(InputDecoder, UnfinishedSequencesWaitForTheirRest) {
    InputDecoder decoder;
    EXPECT_TRUE(decode_input(decoder, "\x1b[1;").empty());
    EXPECT_TRUE(decode_input(decoder, "5").empty());
    EXPECT_EQ(decode_input(decoder, "D"), Events{named(KeyKind::WordLeft)});
    EXPECT_EQ(decoder.pending_size(), 0u);

    EXPECT_TRUE(decode_input(decoder, "\xf0\x9f").empty());
    EXPECT_EQ(decoder.pending_size(), 2u);
    EXPECT_EQ(decode_input(decoder, "\x98\x80!"),
              (Events{KeyEvent::character(U'\U0001F600'), KeyEvent::character(U'!')}));
}

// flush_escape returns Esc only when exactly a lone ESC is held, and it clears that byte. With
// nothing held, or with ESC [ held, it returns nullopt and leaves the bytes as they are.
TEST(InputDecoder, LoneEscapeBecomesEscOnlyWhenFlushed) {
    InputDecoder decoder;
    EXPECT_EQ(flush_escape(decoder), std::nullopt);
    EXPECT_TRUE(decode_input(decoder, "\x1b").empty());
    EXPECT_EQ(flush_escape(decoder), named(KeyKind::Esc));
    EXPECT_EQ(decoder.pending_size(), 0u);
    EXPECT_EQ(flush_escape(decoder), std::nullopt);

    // ESC followed quickly by x is Alt-x.
    EXPECT_TRUE(decode_input(decoder, "\x1b").empty());
    EXPECT_EQ(decode_input(decoder, "x"), Events{KeyEvent::alt(U'x')});

    // Only a lone ESC is flushed, not an unfinished sequence.
    EXPECT_TRUE(decode_input(decoder, "\x1b[").empty());
    EXPECT_EQ(flush_escape(decoder), std::nullopt);
    EXPECT_EQ(decoder.pending_size(), 2u);

    // Two ESC bytes: one Esc now, the second waits.
    InputDecoder second;
    EXPECT_EQ(decode_input(second, "\x1b\x1b"), Events{named(KeyKind::Esc)});
    EXPECT_EQ(flush_escape(second), named(KeyKind::Esc));
}

// During a paste, a trailing ESC may begin the end marker, so flush_escape leaves it. When "[201~"
// arrives, it completes the marker rather than being read as keys.
TEST(InputDecoder, PasteEndMarkerIsNotFlushedAsEsc) {
    InputDecoder decoder;
    EXPECT_TRUE(decode_input(decoder, "\x1b[200~hello\x1b").empty());
    EXPECT_TRUE(decoder.paste_in_progress());
    EXPECT_EQ(flush_escape(decoder), std::nullopt);
    EXPECT_EQ(decode_input(decoder, "[201~"), Events{KeyEvent::paste("hello")});
    EXPECT_FALSE(decoder.paste_in_progress());
}

// The paste text grows over 100 reads, with each CR LF stored as LF, and no event appears until
// the end marker. The CR after the marker is an ordinary Enter. A CR ending one read is
// remembered, so an LF opening the next read does not add a second line break.
TEST(InputDecoder, PasteStaysInProgressAcrossReads) {
    InputDecoder decoder;
    std::string expected;
    EXPECT_TRUE(decode_input(decoder, "\x1b[200~").empty());
    for (int i = 0; i < 100; ++i) {
        const std::string piece = "line " + std::to_string(i) + "\r\n";
        EXPECT_TRUE(decode_input(decoder, piece).empty());
        expected += "line " + std::to_string(i) + "\n";
    }
    const Events events = decode_input(decoder, "\x1b[201~\r");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0], KeyEvent::paste(expected));
    EXPECT_EQ(events[1], named(KeyKind::Enter));
    // A CR at the end of one read and LF at the start of the next are still one line break.
    EXPECT_TRUE(decode_input(decoder, "\x1b[200~a\r").empty());
    EXPECT_EQ(decode_input(decoder, "\nb\x1b[201~"), Events{KeyEvent::paste("a\nb")});
}

// A 9 MiB paste arrives in 4096-byte reads, and after every read paste_size stays within
// kPasteLimit plus the end marker's length. The event holds exactly kPasteLimit bytes with cut
// set, and its name shows that limit as 8388608, which is 8 MiB. The z after the marker still
// decodes normally.
TEST(InputDecoder, LongPasteIsCutAtTheLimit) {
    const std::size_t nine_mib = 9 * 1024 * 1024;
    const std::string body(nine_mib, 'p');
    InputDecoder decoder;
    Events events;
    // Delivered in reads of the reader's size, as a terminal would.
    const std::string whole = std::string(kPasteStart) + body + std::string(kPasteEnd) + "z";
    for (std::size_t i = 0; i < whole.size(); i += 4096) {
        const Events some = decode_input(decoder, std::string_view(whole).substr(i, 4096));
        events.insert(events.end(), some.begin(), some.end());
        ASSERT_LE(decoder.paste_size(), kPasteLimit + kPasteEnd.size());
    }
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, KeyKind::Paste);
    EXPECT_EQ(events[0].text.size(), kPasteLimit);
    EXPECT_TRUE(events[0].cut);
    EXPECT_EQ(key_name(events[0]), "paste(8388608 chars)");
    EXPECT_EQ(events[1], KeyEvent::character(U'z'));
}

// cut is set only when bytes were actually dropped, not when the text reaches the limit exactly.
TEST(InputDecoder, PasteOfExactlyTheLimitIsNotCut) {
    InputDecoder decoder;
    const std::string whole = std::string(kPasteStart) + std::string(kPasteLimit, 'q') + std::string(kPasteEnd);
    const Events events = decode_input(decoder, whole);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].text.size(), kPasteLimit);
    EXPECT_FALSE(events[0].cut);
}

// With kPasteLimit - 1 bytes of r, the limit falls after the first byte of the three-byte euro
// sign. That byte is dropped too, so the text keeps only the r bytes and stays valid UTF-8.
TEST(InputDecoder, CutThroughACharacterDropsItsFirstBytes) {
    // The limit falls inside a three-byte character: the text ends before it, still valid.
    std::string body(kPasteLimit - 1, 'r');
    body += "\xe2\x82\xac tail";
    InputDecoder decoder;
    const Events events =
        decode_input(decoder, std::string(kPasteStart) + body + std::string(kPasteEnd));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(events[0].cut);
    EXPECT_EQ(events[0].text, std::string(kPasteLimit - 1, 'r'));
}

// Runs 300 rounds of up to 599 pieces, each either a terminal fragment or a random byte, fed in
// random chunks of 1 to 40 bytes. The fixed seed makes every run the same. After each chunk, no
// more than 64 bytes may be held and the paste buffer may not exceed the input size. The final
// flush_escape runs on whatever state is left.
TEST(InputDecoder, GarbageNeverCrashesOrPilesUp) {
    // Bytes that terminals send, mixed with random ones, in random chunk sizes.
    const std::vector<std::string> pieces = {"\x1b", "[", "O", "<", ";", "1", "200~", "201~", "M", "m",
                                             "\xc3", "\xe2\x82", "\xf0", "\r", "\n", "~", "\x7f", "a"};
    std::mt19937 random(12345);
    for (int round = 0; round < 300; ++round) {
        std::string input;
        const int length = static_cast<int>(random() % 600);
        for (int i = 0; i < length; ++i) {
            if (random() % 2 == 0) {
                input += pieces[random() % pieces.size()];
            } else {
                input += static_cast<char>(random() % 256);
            }
        }
        InputDecoder decoder;
        std::size_t at = 0;
        while (at < input.size()) {
            const std::size_t size = 1 + random() % 40;
            const Events events = decode_input(decoder, std::string_view(input).substr(at, size));
            for (const KeyEvent& event : events) {
                EXPECT_FALSE(key_name(event).empty());
                if (event.kind == KeyKind::Mouse) {
                    EXPECT_GE(event.column, 0);
                    EXPECT_GE(event.row, 0);
                }
            }
            at += size;
            ASSERT_LE(decoder.pending_size(), 64u);
            ASSERT_LE(decoder.paste_size(), input.size());
        }
        flush_escape(decoder);
    }
}

// Builds random inputs from a small alphabet of sequence bytes and splits each at every position,
// including before the first byte and after the last. The events and the bytes left pending must
// match a single read of the same input.
TEST(InputDecoder, EventsOfAWholeAndASplitInputAgreeOnRandomInput) {
    std::mt19937 random(777);
    // The NUL at the end of the array is one of the bytes too.
    static const char bytes[] = "\x1b[O<;0125~ACDIMmPxq\r\n\xc3\xa9\x80\x7f";
    const std::string alphabet(bytes, sizeof bytes);
    for (int round = 0; round < 500; ++round) {
        std::string input;
        const int length = static_cast<int>(random() % 80);
        for (int i = 0; i < length; ++i) input += alphabet[random() % alphabet.size()];
        InputDecoder whole;
        const Events expected = decode_input(whole, input);
        for (std::size_t split = 0; split <= input.size(); ++split) {
            InputDecoder decoder;
            Events events = decode_input(decoder, input.substr(0, split));
            const Events rest = decode_input(decoder, input.substr(split));
            events.insert(events.end(), rest.begin(), rest.end());
            ASSERT_EQ(events, expected) << ::testing::PrintToString(input) << " split at " << split;
            ASSERT_EQ(decoder.pending_size(), whole.pending_size());
        }
    }
}

}  // namespace
}  // namespace kelvo
