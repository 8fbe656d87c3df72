// The editable text behind the message box and every text field of a form: a text with a cursor
// that takes one key at a time. It draws nothing; the drawing code asks it for the text and where
// the cursor stands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "keys/key_event.h"

namespace kelvo {

// One-line editors (form fields) never hold a line break; multi-line ones (the message box, the
// instructions) do, and move between lines with Up and Down.
enum class EditorLines : std::uint8_t { Single, Multi };

// What a key did. A key that was not used has no meaning to the editor in its present state
// (a page key, Up on the first line, a new line in a one-line field), so the caller may give it
// another one. Keys of the editor that can do nothing at the moment (Backspace at the start, a
// character at the limit) still count as used.
struct EditResult {
    bool used = false;
    bool changed = false;  // the text changed, not only the cursor
    bool cut = false;      // a paste did not fit and only its start went in (or none of it)

    bool operator==(const EditResult&) const = default;
};

// Where the cursor is for drawing: the number of line breaks before it, and the display width of
// the characters between the start of its line and the cursor.
struct CursorPosition {
    std::size_t line = 0;
    std::size_t column = 0;

    bool operator==(const CursorPosition&) const = default;
};

class TextEditor {
public:
    // limit: the most code points the text may hold; 0 means no limit.
    explicit TextEditor(EditorLines lines = EditorLines::Single, std::size_t limit = 0);

    EditResult apply_key(const KeyEvent& key);

    // Replaces the whole text (invalid UTF-8 repaired, nothing else changed, not cut to the limit)
    // and puts the cursor at its end.
    void set_text(std::string_view text);
    void clear();

    // The text as UTF-8.
    const std::string& text() const { return text_; }
    bool empty() const { return text_.empty(); }
    // Number of code points in the text.
    std::size_t length() const { return length_; }

    // The cursor as a byte offset into text(), and as the number of code points before it.
    std::size_t cursor_offset() const { return cursor_; }
    std::size_t cursor_index() const;
    CursorPosition cursor_position() const;
    bool is_on_first_line() const;
    bool is_on_last_line() const;

    void move_to_start() { cursor_ = 0; }
    void move_to_end() { cursor_ = text_.size(); }

    std::size_t limit() const { return limit_; }
    void set_limit(std::size_t limit) { limit_ = limit; }
    EditorLines lines() const { return lines_; }
    bool is_multi_line() const { return lines_ == EditorLines::Multi; }

private:
    EditResult insert_char(char32_t cp);
    EditResult paste(std::string_view pasted);
    // Removes the bytes from begin to end and leaves the cursor at begin.
    EditResult erase(std::size_t begin, std::size_t end);
    EditResult move_to(std::size_t pos);
    EditResult move_line_up();
    EditResult move_line_down();
    std::size_t room() const;

    std::string text_;
    std::size_t cursor_ = 0;  // always on a character boundary
    std::size_t length_ = 0;
    std::size_t limit_ = 0;
    EditorLines lines_ = EditorLines::Single;
};

}  // namespace kelvo
