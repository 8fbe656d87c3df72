/*
 * Tests TextEditor, a single-line or multi-line text field that takes key events and keeps UTF-8
 * text with a cursor. Each case is written as text with one "|" marking the cursor: editor_at
 * builds the editor from that form, apply_key feeds the keys, and state_of renders the result in
 * the same form for comparison. After every case, run_cases also checks that length() equals the
 * code point count of text(), an invariant every edit must keep. Other tests check the EditResult
 * each key reports, the limit on code points, paste cleaning, and the line and column reported for
 * the cursor.
 */
#include "edit/text_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit/text_motion.h"

namespace kelvo {
namespace {

// States are written as the text with "|" where the cursor stands.
constexpr char kCursor = '|';

// The cursor is placed by setting the text, which leaves the cursor at the end, then pressing Left
// once for each code point after the marker. This relies on Left moving one code point at a time
// and crossing line breaks. Without a marker the cursor stays at the end. A limit of 0 sets no
// limit, as the typing cases show.
TextEditor editor_at(const std::string& state, EditorLines lines, std::size_t limit = 0) {
    const std::size_t at = state.find(kCursor);
    TextEditor editor(lines, limit);
    if (at == std::string::npos) {
        editor.set_text(state);
        return editor;
    }
    editor.set_text(state.substr(0, at) + state.substr(at + 1));
    for (std::size_t n = code_point_count(state.substr(at + 1)); n > 0; --n) {
        editor.apply_key(KeyEvent::named(KeyKind::Left));
    }
    return editor;
}

std::string state_of(const TextEditor& editor) {
    std::string state = editor.text();
    // cursor_offset is a byte offset into text(), so the marker lands between whole UTF-8
    // sequences.
    state.insert(editor.cursor_offset(), 1, kCursor);
    return state;
}

// Short builders for the key events used in the case tables.
KeyEvent ch(char32_t c) { return KeyEvent::character(c); }
KeyEvent ctrl(char c) { return KeyEvent::ctrl(c); }
KeyEvent alt(char32_t c) { return KeyEvent::alt(c); }
KeyEvent key(KeyKind kind) { return KeyEvent::named(kind); }
KeyEvent paste(std::string text) { return KeyEvent::paste(std::move(text)); }

const KeyEvent kUp = key(KeyKind::Up);
const KeyEvent kDown = key(KeyKind::Down);
const KeyEvent kLeft = key(KeyKind::Left);
const KeyEvent kRight = key(KeyKind::Right);
const KeyEvent kHome = key(KeyKind::Home);
const KeyEvent kEnd = key(KeyKind::End);
const KeyEvent kBackspace = key(KeyKind::Backspace);
const KeyEvent kDelete = key(KeyKind::Delete);
const KeyEvent kNewLine = key(KeyKind::NewLine);
const KeyEvent kWordLeft = key(KeyKind::WordLeft);
const KeyEvent kWordRight = key(KeyKind::WordRight);

struct SequenceCase {
    const char* name;
    std::string start;
    std::vector<KeyEvent> keys;
    std::string expected;
};

// Every case starts from a new editor, so cases do not affect each other.
void run_cases(const std::vector<SequenceCase>& cases, EditorLines lines, std::size_t limit = 0) {
    for (const auto& c : cases) {
        TextEditor editor = editor_at(c.start, lines, limit);
        for (const auto& k : c.keys) editor.apply_key(k);
        EXPECT_EQ(state_of(editor), c.expected) << c.name;
        EXPECT_EQ(editor.length(), code_point_count(editor.text())) << c.name;
    }
}

TEST(TextEditor, TypingAndMovingOnOneLine) {
    // Literals such as "\xE4\xB8\xAD" "b" are split in two because a hex escape would otherwise
    // take a following hex digit like b into itself. Control characters, including tab, newline,
    // escape, DEL and 0x85, are never typed, and keys with no editing meaning leave the state
    // alone.
    run_cases({
        {"typing appends", "|", {ch('h'), ch('i'), ch(' '), ch(U'\u00e9')}, "hi \xC3\xA9|"},
        {"typing in the middle", "ac|", {kLeft, ch('b')}, "ab|c"},
        {"wide and four-byte characters", "|", {ch(U'\u4E2D'), ch(U'\U0001F600'), kLeft, ch('x')},
         "\xE4\xB8\xAD" "x|\xF0\x9F\x98\x80"},
        {"control characters are not typed", "a|", {ch(U'\t'), ch(U'\n'), ch(0x1B), ch(0x7F), ch(0x85)}, "a|"},
        {"left stops at the start", "a|b", {kLeft, kLeft, kLeft}, "|ab"},
        {"right stops at the end", "a|b", {kRight, kRight, kRight}, "ab|"},
        {"right steps over a whole character", "|\xF0\x9F\x98\x80x", {kRight}, "\xF0\x9F\x98\x80|x"},
        {"home and end", "ab|cd", {kHome, ch('<'), kEnd, ch('>')}, "<abcd>|"},
        {"ctrl-a and ctrl-e", "ab|cd", {ctrl('a'), ch('<'), ctrl('e'), ch('>')}, "<abcd>|"},
        {"backspace", "abc|", {kBackspace, kBackspace}, "a|"},
        {"backspace at the start changes nothing", "|abc", {kBackspace}, "|abc"},
        {"backspace removes a whole emoji", "a\xF0\x9F\x98\x80|", {kBackspace}, "a|"},
        {"delete", "a|bc", {kDelete}, "a|c"},
        {"delete at the end changes nothing", "abc|", {kDelete}, "abc|"},
        {"delete removes a whole wide character", "|\xE4\xB8\xAD" "b", {kDelete}, "|b"},
        {"ctrl-u removes up to the cursor", "one t|wo", {ctrl('u')}, "|wo"},
        {"ctrl-k removes from the cursor", "one t|wo", {ctrl('k')}, "one t|"},
        {"other keys do nothing", "ab|",
         {key(KeyKind::Enter), key(KeyKind::Tab), key(KeyKind::Esc), key(KeyKind::PageUp), ctrl('x'),
          alt('x'), KeyEvent::function(2), key(KeyKind::FocusIn), KeyEvent::mouse(MouseAction::Click, 1, 1)},
         "ab|"},
    }, EditorLines::Single);
}

TEST(TextEditor, WordMovesAndDeletions) {
    // alt-b first skips white space, then moves to the start of the word; alt-f skips white space,
    // then moves to the end of the word. Only white space separates words, so "hello," is one
    // word. ctrl-w deletes from the cursor back to where alt-b would land, so "one tw|o" loses
    // "tw" and keeps "o".
    run_cases({
        {"alt-b to the start of the word", "one two|", {alt('b')}, "one |two"},
        {"alt-b from inside a word", "one tw|o", {alt('b')}, "one |two"},
        {"alt-b skips trailing spaces first", "one two  |", {alt('b')}, "one |two  "},
        {"alt-b twice", "one two|", {alt('b'), alt('b')}, "|one two"},
        {"alt-b at the start", "|one", {alt('b')}, "|one"},
        {"word-left key", "one two|", {kWordLeft}, "one |two"},
        {"alt-f to the end of the word", "|one two", {alt('f')}, "one| two"},
        {"alt-f skips leading spaces first", "one|   two three", {alt('f')}, "one   two| three"},
        {"alt-f at the end", "one|", {alt('f')}, "one|"},
        {"word-right key", "|one two", {kWordRight, kWordRight}, "one two|"},
        {"words are split by any Unicode white space",
         "a\xC2\xA0" "b\xE3\x80\x80" "c|", {alt('b'), alt('b')}, "a\xC2\xA0|b\xE3\x80\x80" "c"},
        {"punctuation is part of a word", "say hello, world.|", {alt('b'), alt('b')}, "say |hello, world."},
        {"ctrl-w removes the word before", "one two|", {ctrl('w')}, "one |"},
        {"ctrl-w with spaces after the word", "one two  |", {ctrl('w')}, "one |"},
        {"ctrl-w inside a word keeps the rest", "one tw|o", {ctrl('w')}, "one |o"},
        {"ctrl-w twice empties", "one two|", {ctrl('w'), ctrl('w')}, "|"},
        {"ctrl-w at the start", "|one", {ctrl('w')}, "|one"},
        {"ctrl-w over wide characters", "x \xE4\xB8\xAD\xE6\x96\x87|", {ctrl('w')}, "x |"},
    }, EditorLines::Single);
}

TEST(TextEditor, MultiLineEditing) {
    // Enter is never taken; line breaks come only from the NewLine key and ctrl-j. Up and down
    // keep the cursor's code point index within the line, clamped to the target line's length, and
    // the clamped value is what carries on. From "abc|d", down onto "x" gives index 1, and the
    // next down keeps 1, landing at "a|bcdef". After two wide characters the index is 2, so down
    // lands after "ab" even though the display columns differ.
    run_cases({
        {"new line key inserts a line break", "ab|", {kNewLine, ch('c')}, "ab\nc|"},
        {"ctrl-j inserts a line break", "a|b", {ctrl('j')}, "a\n|b"},
        {"enter is left to the caller", "ab|", {key(KeyKind::Enter)}, "ab|"},
        {"home and end stay on the line", "one\ntw|o\nthree", {kHome, ch('<'), kEnd, ch('>')},
         "one\n<two>|\nthree"},
        {"ctrl-u in the second line", "one\ntw|o", {ctrl('u')}, "one\n|o"},
        {"ctrl-u at a line start removes nothing", "one\n|two", {ctrl('u')}, "one\n|two"},
        {"ctrl-k keeps the line break", "o|ne\ntwo", {ctrl('k')}, "o|\ntwo"},
        {"ctrl-k at a line end removes nothing", "one|\ntwo", {ctrl('k')}, "one|\ntwo"},
        {"backspace joins lines", "one\n|two", {kBackspace}, "one|two"},
        {"delete joins lines", "one|\ntwo", {kDelete}, "one|two"},
        {"left and right cross lines", "a\n|b", {kLeft, kLeft, kRight, kRight}, "a\n|b"},
        {"alt-b crosses a line break", "one\n|two", {alt('b')}, "|one\ntwo"},
        {"ctrl-w crosses a line break", "one\n|two", {ctrl('w')}, "|two"},
        {"up keeps the code point count", "abcd\nab|cd", {kUp}, "ab|cd\nabcd"},
        {"up to a shorter line lands at its end", "ab\nabcd|", {kUp}, "ab|\nabcd"},
        {"up to an empty line", "\nabc|", {kUp}, "|\nabc"},
        {"down to a shorter line lands at its end", "abc|d\nx\nabcdef", {kDown}, "abcd\nx|\nabcdef"},
        {"down keeps the count from where it started", "abc|d\nx\nabcdef", {kDown, kDown},
         "abcd\nx\na|bcdef"},
        {"up on the first line does nothing", "ab|c\ndef", {kUp}, "ab|c\ndef"},
        {"down on the last line does nothing", "abc\nd|ef", {kDown}, "abc\nd|ef"},
        {"line moves count code points, not columns", "\xE4\xB8\xAD\xE6\x96\x87|\nabcd", {kDown},
         "\xE4\xB8\xAD\xE6\x96\x87\nab|cd"},
        {"up from a line of emoji", "abcd\n\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80|", {kUp}, "abc|d\n"
         "\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80"},
        {"down onto wide characters", "a|b\n\xE4\xB8\xAD\xE6\x96\x87", {kDown}, "ab\n\xE4\xB8\xAD|\xE6\x96\x87"},
        {"down into the empty last line", "ab|\n", {kDown}, "ab\n|"},
    }, EditorLines::Multi);
}

TEST(TextEditor, SingleLineRefusesLineBreaks) {
    // In a single line, a pasted line break becomes a space and a carriage return is dropped, so
    // "a\r\nb" leaves a single space between the letters.
    run_cases({
        {"new line key ignored", "ab|", {kNewLine, ctrl('j')}, "ab|"},
        {"up and down ignored", "ab|c", {kUp, kDown}, "ab|c"},
        {"a pasted line break becomes a space", "|", {paste("one\ntwo")}, "one two|"},
        {"pasted carriage returns are dropped", "x|", {paste("a\r\nb")}, "xa b|"},
    }, EditorLines::Single);
}

TEST(TextEditor, PastesAreCleaned) {
    // Cleaning drops carriage returns, escape sequences (including those ended by BEL or by ESC \)
    // and other control characters. It turns a tab into four spaces and invalid bytes into the
    // replacement character. The std::string built with length 8 keeps the bytes after the
    // embedded NUL, which a plain literal would cut off.
    run_cases({
        {"tab becomes four spaces", "|", {paste("a\tb")}, "a    b|"},
        {"inserted at the cursor", "ab|cd", {paste("XY")}, "abXY|cd"},
        {"line breaks stay", "|", {paste("a\nb\n")}, "a\nb\n|"},
        {"carriage returns dropped", "|", {paste("a\rb")}, "ab|"},
        {"colour sequences dropped", "|", {paste("\x1b[1;31mred\x1b[0m")}, "red|"},
        {"title and clipboard sequences dropped", "|", {paste("a\x1b]0;title\x07" "b\x1b]52;c;eA==\x1b\\c")},
         "abc|"},
        {"other control characters dropped", "|", {paste(std::string("a\x00\x01\x08\x7f" "b\xC2\x9B", 8))},
         "ab|"},
        {"invalid UTF-8 becomes the replacement character", "|", {paste("a\xFF")}, "a\xEF\xBF\xBD|"},
        {"a paste of nothing", "ab|", {paste("\x1b[2J")}, "ab|"},
    }, EditorLines::Multi);
}

TEST(TextEditor, Limit) {
    // With a limit of 5, each code point counts as one, whatever its width and whether or not it
    // is a line break. The cut happens after cleaning: the escape sequence vanishes, the tab
    // becomes four spaces, "a" fills the fifth place and "b" is cut. set_text does not cut, so a
    // seven-code-point text stays whole, takes no more input, and can still shrink.
    run_cases({
        {"typing stops at the limit", "abc|", {ch('d'), ch('e'), ch('f')}, "abcde|"},
        {"a wide character counts as one", "abcd|", {ch(U'\u4E2D'), ch('x')}, "abcd\xE4\xB8\xAD|"},
        {"a line break counts as one", "abcd|", {kNewLine, ch('x')}, "abcd\n|"},
        {"a paste is cut to the room left", "a|b", {paste("\xE4\xB8\xAD" "12345")}, "a\xE4\xB8\xAD" "12|b"},
        {"a paste is cut after cleaning", "|", {paste("\x1b[31m\tab")}, "    a|"},
        {"room opens again after deleting", "abcde|", {ch('f'), kBackspace, ch('g')}, "abcdg|"},
        {"a text set over the limit takes no more", "abcdefg|", {ch('h'), paste("i")}, "abcdefg|"},
        {"a text set over the limit can be shortened", "abcdefg|", {kBackspace}, "abcdef|"},
    }, EditorLines::Multi, 5);
}

TEST(TextEditor, MessageBoxLimitCutsAPaste) {
    // 199995 x's leave room for five code points, so the ten-digit paste keeps 0 to 4. The third
    // EditResult value reports the cut. It is also set for "z", which has no room at all, and
    // clear for an empty paste, which loses nothing.
    TextEditor editor(EditorLines::Multi, 200000);
    editor.set_text(std::string(200000 - 5, 'x'));
    // Changed, and cut: the caller tells the user what was left out.
    EXPECT_EQ(editor.apply_key(paste("0123456789")), (EditResult{true, true, true}));
    EXPECT_EQ(editor.length(), 200000U);
    EXPECT_EQ(editor.text().substr(editor.text().size() - 6), "x01234");
    EXPECT_EQ(editor.apply_key(paste("z")), (EditResult{true, false, true}));
    EXPECT_EQ(editor.apply_key(paste("")), (EditResult{true, false, false}));
}

TEST(TextEditor, NoLimitTakesLongPastes) {
    TextEditor editor(EditorLines::Single);
    // Without a limit, a single paste of 300000 code points is kept whole.
    editor.apply_key(paste(std::string(300000, 'y')));
    EXPECT_EQ(editor.length(), 300000U);
}

TEST(TextEditor, WhatKeysReport) {
    struct Case {
        const char* name;
        std::string start;
        EditorLines lines;
        KeyEvent key;
        EditResult expected;
    };
    // Results with two values leave the third, the paste-cut flag, at its default. The first value
    // says the editor took the key and the second that the text changed. A move with nowhere to go
    // still counts as taken, while up on the first line, down on the last line and keys with no
    // editing meaning do not, which leaves them to the caller.
    const EditResult unused{false, false};
    const EditResult used{true, false};
    const EditResult changed{true, true};
    const std::vector<Case> cases = {
        {"a character", "a|", EditorLines::Single, ch('b'), changed},
        {"a control character", "a|", EditorLines::Single, ch(U'\t'), unused},
        {"a character at the limit", "abcde|", EditorLines::Single, ch('f'), used},
        {"a move", "ab|", EditorLines::Single, kLeft, used},
        {"a move with nowhere to go", "|ab", EditorLines::Single, kLeft, used},
        {"backspace at the start", "|ab", EditorLines::Single, kBackspace, used},
        {"delete", "|ab", EditorLines::Single, kDelete, changed},
        {"ctrl-k with nothing after", "ab|", EditorLines::Single, ctrl('k'), used},
        {"ctrl-w", "ab|", EditorLines::Single, ctrl('w'), changed},
        {"new line in one line", "ab|", EditorLines::Single, kNewLine, unused},
        {"new line in several", "ab|", EditorLines::Multi, kNewLine, changed},
        {"up in one line", "ab|", EditorLines::Single, kUp, unused},
        {"up on the first line", "ab|\ncd", EditorLines::Multi, kUp, unused},
        {"up on the second line", "ab\ncd|", EditorLines::Multi, kUp, used},
        {"down on the last line", "ab\ncd|", EditorLines::Multi, kDown, unused},
        {"down on the first line", "ab|\ncd", EditorLines::Multi, kDown, used},
        {"enter", "ab|", EditorLines::Multi, key(KeyKind::Enter), unused},
        {"tab", "ab|", EditorLines::Multi, key(KeyKind::Tab), unused},
        {"escape", "ab|", EditorLines::Multi, key(KeyKind::Esc), unused},
        {"page down", "ab|", EditorLines::Multi, key(KeyKind::PageDown), unused},
        {"a page key", "ab|", EditorLines::Single, KeyEvent::function(1), unused},
        {"ctrl-s", "ab|", EditorLines::Single, ctrl('s'), unused},
        {"alt-1", "ab|", EditorLines::Single, alt('1'), unused},
        {"an empty paste", "ab|", EditorLines::Single, paste(""), used},
        {"a paste", "ab|", EditorLines::Single, paste("c"), changed},
    };
    for (const auto& c : cases) {
        TextEditor editor = editor_at(c.start, c.lines, 5);
        EXPECT_EQ(editor.apply_key(c.key), c.expected) << c.name;
    }
}

TEST(TextEditor, CursorPosition) {
    // CursorPosition is the line and then the display column; cursor_index counts code points from
    // the start of the text. Wide characters and emoji take two columns each and a combining mark
    // takes none, so "e" followed by a combining mark is at index 2 but column 1.
    struct Case {
        const char* name;
        std::string state;
        CursorPosition expected;
        std::size_t index;
    };
    const std::vector<Case> cases = {
        {"empty", "|", {0, 0}, 0},
        {"end of one line", "abc|", {0, 3}, 3},
        {"start of the second line", "abc\n|de", {1, 0}, 4},
        {"wide characters take two columns", "\xE4\xB8\xAD\xE6\x96\x87|x", {0, 4}, 2},
        {"emoji take two columns", "a\n\xF0\x9F\x98\x80|", {1, 2}, 3},
        {"combining marks take none", "e\xCC\x81|", {0, 1}, 2},
        {"third line", "a\n\nxy|z", {2, 2}, 5},
        {"after a trailing line break", "ab\n|", {1, 0}, 3},
    };
    for (const auto& c : cases) {
        const TextEditor editor = editor_at(c.state, EditorLines::Multi);
        EXPECT_EQ(editor.cursor_position(), c.expected) << c.name;
        EXPECT_EQ(editor.cursor_index(), c.index) << c.name;
    }
}

TEST(TextEditor, FirstAndLastLine) {
    // A trailing line break starts an empty last line, so "ab\n|" is on the second and last line,
    // not the first.
    struct Case {
        std::string state;
        bool first;
        bool last;
    };
    const std::vector<Case> cases = {
        {"|", true, true},
        {"ab|c", true, true},
        {"ab|\ncd", true, false},
        {"ab\n|cd", false, true},
        {"ab\n|cd\nef", false, false},
        {"ab\n|", false, true},
    };
    for (const auto& c : cases) {
        const TextEditor editor = editor_at(c.state, EditorLines::Multi);
        EXPECT_EQ(editor.is_on_first_line(), c.first) << c.state;
        EXPECT_EQ(editor.is_on_last_line(), c.last) << c.state;
    }
}

TEST(TextEditor, SetTextAndClear) {
    TextEditor editor(EditorLines::Multi);
    editor.set_text("one\ntwo");
    EXPECT_EQ(state_of(editor), "one\ntwo|");
    EXPECT_EQ(editor.cursor_position(), (CursorPosition{1, 3}));

    // Invalid bytes in set_text become the replacement character, just as in a paste, and count as
    // one code point, so two backspaces leave "a".
    editor.set_text("a\xFF" "b");
    EXPECT_EQ(editor.text(), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(editor.length(), 3U);
    editor.apply_key(kBackspace);
    editor.apply_key(kBackspace);
    EXPECT_EQ(state_of(editor), "a|");

    editor.move_to_start();
    EXPECT_EQ(editor.cursor_offset(), 0U);
    editor.move_to_end();
    // After the backspaces the text is "a", so its end is at byte offset 1.
    EXPECT_EQ(editor.cursor_offset(), 1U);

    editor.clear();
    EXPECT_TRUE(editor.empty());
    EXPECT_EQ(editor.length(), 0U);
    EXPECT_EQ(editor.cursor_position(), (CursorPosition{0, 0}));
}

}  // namespace
}  // namespace kelvo
