/*
 * Turns key events into edits of a UTF-8 text held with a byte-offset cursor and a stored
 * code-point count. apply_key sends each key kind to a few private steps (insert_char, paste,
 * erase, move_to and the two line moves), which find their offsets with the text_motion helpers on
 * text_ and cursor_. Each insertion and deletion updates length_ together with text_, and room()
 * compares length_ with limit_ so that typing and pasting stop at the limit. set_text repairs its
 * input with to_valid_utf8 before the motion helpers, which assume valid UTF-8, ever see it.
 */
#include "edit/text_editor.h"

#include <algorithm>
#include <limits>

#include "edit/text_motion.h"
#include "text/clean.h"
#include "text/utf8.h"
#include "text/width.h"

namespace kelvo {
namespace {

// The three results most keys give. cut is false in all of them; paste builds its own result so it
// can report a cut.
constexpr EditResult kUnused{false, false};
constexpr EditResult kUsed{true, false};
constexpr EditResult kChanged{true, true};

}  // namespace

// A limit of 0 is read by room() as no limit at all.
TextEditor::TextEditor(EditorLines lines, std::size_t limit) : limit_(limit), lines_(lines) {}

// Keys this editor has no use for return kUnused, so the caller can give them another meaning.
EditResult TextEditor::apply_key(const KeyEvent& key) {
    switch (key.kind) {
        case KeyKind::Char:
            // Typed control characters (a line break among them) are not text.
            return is_control_character(key.ch) ? kUnused : insert_char(key.ch);
        case KeyKind::NewLine:
            // In a one-line editor a new line is unused rather than turned into a space.
            return is_multi_line() ? insert_char(U'\n') : kUnused;
        case KeyKind::Ctrl:
            switch (key.ch) {
                case U'a': return move_to(line_start(text_, cursor_));
                case U'e': return move_to(line_end(text_, cursor_));
                case U'j': return is_multi_line() ? insert_char(U'\n') : kUnused;
                // Erases from the start of the word before the cursor up to the cursor: with "foo
                // bar" and the cursor at 7, word_start_before gives 4 and the text becomes "foo ".
                case U'w': return erase(word_start_before(text_, cursor_), cursor_);
                case U'u': return erase(line_start(text_, cursor_), cursor_);
                // line_end stops before the line break, so Ctrl+K never joins two lines; at the
                // end of a line the range is empty and the key only counts as used.
                case U'k': return erase(cursor_, line_end(text_, cursor_));
                default: return kUnused;
            }
        case KeyKind::Alt:
            if (key.ch == U'b') return move_to(word_start_before(text_, cursor_));
            if (key.ch == U'f') return move_to(word_end_after(text_, cursor_));
            return kUnused;
        case KeyKind::WordLeft:
            return move_to(word_start_before(text_, cursor_));
        case KeyKind::WordRight:
            return move_to(word_end_after(text_, cursor_));
        case KeyKind::Backspace:
            // At offset 0 previous_char returns 0, and erase sees an empty range and reports
            // kUsed.
            return erase(previous_char(text_, cursor_), cursor_);
        case KeyKind::Delete:
            return erase(cursor_, next_char(text_, cursor_));
        case KeyKind::Left:
            return move_to(previous_char(text_, cursor_));
        case KeyKind::Right:
            return move_to(next_char(text_, cursor_));
        case KeyKind::Home:
            return move_to(line_start(text_, cursor_));
        case KeyKind::End:
            return move_to(line_end(text_, cursor_));
        case KeyKind::Up:
            // move_line_up returns kUnused on the first line, so Up there is passed back to the
            // caller.
            return is_multi_line() ? move_line_up() : kUnused;
        case KeyKind::Down:
            return is_multi_line() ? move_line_down() : kUnused;
        case KeyKind::Paste:
            return paste(key.text);
        default:
            return kUnused;
    }
}

// The text is not cut to limit_, so length_ can end up above it; room() then gives 0 until enough
// is erased.
void TextEditor::set_text(std::string_view text) {
    text_ = to_valid_utf8(text);
    length_ = code_point_count(text_);
    cursor_ = text_.size();
}

void TextEditor::clear() {
    text_.clear();
    length_ = 0;
    cursor_ = 0;
}

// Counts code points in the bytes before the cursor: in "é" with the cursor at byte 2, the index
// is 1.
std::size_t TextEditor::cursor_index() const {
    return code_point_count(std::string_view(text_).substr(0, cursor_));
}

// line counts the '\n' bytes before the cursor; column adds char_width for each code point from
// the start of the cursor's line, and decode_utf8 moves pos forward by each character's byte
// length.
CursorPosition TextEditor::cursor_position() const {
    const std::string_view before = std::string_view(text_).substr(0, cursor_);
    CursorPosition at;
    at.line = static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    std::size_t pos = line_start(text_, cursor_);
    while (pos < cursor_) at.column += static_cast<std::size_t>(char_width(decode_utf8(before, pos)));
    return at;
}

bool TextEditor::is_on_first_line() const { return line_start(text_, cursor_) == 0; }

bool TextEditor::is_on_last_line() const { return line_end(text_, cursor_) == text_.size(); }

// At the limit the key still counts as used but changes nothing. The cursor moves forward by the
// encoded byte length, and length_ grows by one code point.
EditResult TextEditor::insert_char(char32_t cp) {
    if (room() == 0) return kUsed;
    const std::string bytes = utf8_encode(cp);
    text_.insert(cursor_, bytes);
    cursor_ += bytes.size();
    ++length_;
    return kChanged;
}

// Worked case: limit 10, length 8, pasting "hello" gives room 2, take 2 and cut true, so "he" goes
// in. With room 0 nothing goes in and changed is false; cut is true only when something was
// offered.
EditResult TextEditor::paste(std::string_view pasted) {
    std::string clean = clean_text(pasted);
    // A one-line editor turns each pasted line break into a space instead of refusing the paste.
    if (!is_multi_line()) std::replace(clean.begin(), clean.end(), '\n', ' ');
    const std::size_t count = code_point_count(clean);
    const std::size_t take = std::min(count, room());
    const bool cut = take < count;
    if (take == 0) return EditResult{true, false, cut};
    // prefix_bytes is only needed when the paste is cut; otherwise the whole cleaned string goes
    // in.
    const std::size_t bytes = take == count ? clean.size() : prefix_bytes(clean, take);
    text_.insert(cursor_, clean, 0, bytes);
    cursor_ += bytes;
    length_ += take;
    return EditResult{true, true, cut};
}

// An empty or reversed range changes nothing. length_ is lowered before the erase because the
// count is taken from the bytes that are about to be removed.
EditResult TextEditor::erase(std::size_t begin, std::size_t end) {
    if (begin >= end) return kUsed;
    length_ -= code_point_count(std::string_view(text_).substr(begin, end - begin));
    text_.erase(begin, end - begin);
    cursor_ = begin;
    return kChanged;
}

// Always reports used, even when the cursor does not move (Left at offset 0).
EditResult TextEditor::move_to(std::size_t pos) {
    cursor_ = pos;
    return kUsed;
}

// Line moves keep the number of code points from the line's start, not the screen column.
EditResult TextEditor::move_line_up() {
    // Worked case: "ab\nwxyz" with the cursor at 7 gives start 3, column 4 and above 0.
    // advance_chars stops at the limit 2 (the '\n'), so the cursor ends at the end of "ab".
    const std::size_t start = line_start(text_, cursor_);
    if (start == 0) return kUnused;
    const std::size_t column = code_point_count(std::string_view(text_).substr(start, cursor_ - start));
    // start - 1 is the line break that ends the line above, so line_start there finds that line's
    // start.
    const std::size_t above = line_start(text_, start - 1);
    cursor_ = advance_chars(text_, above, column, start - 1);
    return kUsed;
}

EditResult TextEditor::move_line_down() {
    const std::size_t end = line_end(text_, cursor_);
    if (end == text_.size()) return kUnused;
    const std::size_t start = line_start(text_, cursor_);
    const std::size_t column = code_point_count(std::string_view(text_).substr(start, cursor_ - start));
    // below is the first byte after the line break; the line end of below caps the move so a short
    // line puts the cursor at its end.
    const std::size_t below = end + 1;
    cursor_ = advance_chars(text_, below, column, line_end(text_, below));
    return kUsed;
}

std::size_t TextEditor::room() const {
    // length_ can exceed limit_ after set_text or set_limit, so the subtraction is guarded and
    // gives 0.
    if (limit_ == 0) return std::numeric_limits<std::size_t>::max();
    return limit_ > length_ ? limit_ - length_ : 0;
}

}  // namespace kelvo
