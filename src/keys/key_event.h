// One decoded input event: a key, a paste, a focus change or a mouse report, with the short name
// that key scripts accept and crash reports log.
#pragma once

#include <cstdint>
#include <string>

namespace kelvo {

// The numbers are fixed: other tables refer to kinds by them.
enum class KeyKind : std::uint8_t {
    Char = 0,
    Ctrl = 1,
    Alt = 2,
    Enter = 3,
    NewLine = 4,
    Tab = 5,
    BackTab = 6,
    Backspace = 7,
    Delete = 8,
    Esc = 9,
    Up = 10,
    Down = 11,
    Left = 12,
    Right = 13,
    Home = 14,
    End = 15,
    PageUp = 16,
    PageDown = 17,
    WordLeft = 18,
    WordRight = 19,
    Function = 20,
    Paste = 21,
    FocusIn = 22,
    FocusOut = 23,
    Mouse = 24,
};

enum class MouseAction : std::uint8_t { Click, WheelUp, WheelDown };

struct KeyEvent {
    KeyKind kind = KeyKind::Char;
    // Char and Alt: the character; Ctrl: the lower-case letter 'a' to 'z'.
    char32_t ch = 0;
    // Function: 1 to 12.
    int number = 0;
    // Paste: the pasted text (valid UTF-8, line breaks as LF), and whether it was cut short.
    std::string text;
    bool cut = false;
    // Mouse: what happened and where, counted from 0.
    MouseAction action = MouseAction::Click;
    int column = 0;
    int row = 0;

    static KeyEvent character(char32_t c);
    static KeyEvent ctrl(char letter);
    static KeyEvent alt(char32_t c);
    // A kind without payload (Enter, Tab, Up, FocusIn, ...).
    static KeyEvent named(KeyKind kind);
    static KeyEvent function(int number);
    static KeyEvent paste(std::string text, bool cut = false);
    static KeyEvent mouse(MouseAction action, int column, int row);

    bool operator==(const KeyEvent&) const = default;
};

// Whether the key is the character c typed, or Ctrl with the (lower-case) letter.
bool is_char(const KeyEvent& key, char32_t c);
bool is_ctrl(const KeyEvent& key, char letter);

// The event's short name: "x", "Space", "C-w", "A-x", "Enter", "F5", "paste(12 chars)",
// "click:1,1", ...
std::string key_name(const KeyEvent& event);

}  // namespace kelvo
