/*
 * Builds KeyEvents and renders them as names. Each factory sets kind and only the fields that kind
 * uses (ch, number, text and cut, or action and position), leaving the rest at their defaults.
 * key_name gives one readable name per kind, encoding characters back to UTF-8 and showing mouse
 * positions counted from 1. is_char and is_ctrl compare kind and character together, so a Ctrl or
 * Alt event never matches a plain character.
 */
#include "keys/key_event.h"

#include <string_view>
#include <utility>

namespace kelvo {
namespace {

// Picks one to four bytes by the code point's range. U+00E9 is under 0x800, so it gives 0xC0 |
// (0xE9 >> 6) = 0xC3, then 0x80 | (0xE9 & 0x3F) = 0xA9.
void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string utf8(char32_t c) {
    std::string out;
    append_utf8(out, c);
    return out;
}

// Characters of valid UTF-8 text: every byte that is not a continuation byte starts one.
std::size_t count_characters(const std::string& text) {
    std::size_t count = 0;
    for (const char byte : text) {
        // "é" (C3 A9) counts once, because A9 is a continuation byte.
        if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80) ++count;
    }
    return count;
}

// Built by appending: GCC 12 warns falsely about "literal" + std::string temporaries.
std::string joined(std::string_view a, std::string_view b, std::string_view c = {}) {
    std::string out;
    out.reserve(a.size() + b.size() + c.size());
    out.append(a).append(b).append(c);
    return out;
}

const char* mouse_action_name(MouseAction action) {
    switch (action) {
        case MouseAction::Click: return "click";
        case MouseAction::WheelUp: return "wheelup";
        case MouseAction::WheelDown: return "wheeldown";
    }
    // Reached only for a value outside the enum, since each listed action returns inside the
    // switch.
    return "click";
}

}  // namespace

KeyEvent KeyEvent::character(char32_t c) {
    KeyEvent event;
    event.kind = KeyKind::Char;
    event.ch = c;
    return event;
}

// Stores the letter, not the control byte: Ctrl-C is ctrl('c'), which key_name shows as "C-c".
KeyEvent KeyEvent::ctrl(char letter) {
    KeyEvent event;
    event.kind = KeyKind::Ctrl;
    event.ch = static_cast<char32_t>(letter);
    return event;
}

KeyEvent KeyEvent::alt(char32_t c) {
    KeyEvent event;
    event.kind = KeyKind::Alt;
    event.ch = c;
    return event;
}

KeyEvent KeyEvent::named(KeyKind kind) {
    KeyEvent event;
    event.kind = kind;
    return event;
}

KeyEvent KeyEvent::function(int number) {
    KeyEvent event;
    event.kind = KeyKind::Function;
    event.number = number;
    return event;
}

KeyEvent KeyEvent::paste(std::string text, bool cut) {
    KeyEvent event;
    event.kind = KeyKind::Paste;
    event.text = std::move(text);
    event.cut = cut;
    return event;
}

KeyEvent KeyEvent::mouse(MouseAction action, int column, int row) {
    KeyEvent event;
    event.kind = KeyKind::Mouse;
    event.action = action;
    event.column = column;
    event.row = row;
    return event;
}

std::string key_name(const KeyEvent& event) {
    switch (event.kind) {
        // Space is spelled out; every other character is written as its own UTF-8.
        case KeyKind::Char: return event.ch == U' ' ? "Space" : utf8(event.ch);
        case KeyKind::Ctrl: return joined("C-", utf8(event.ch));
        case KeyKind::Alt: return joined("A-", utf8(event.ch));
        case KeyKind::Enter: return "Enter";
        case KeyKind::NewLine: return "Newline";
        case KeyKind::Tab: return "Tab";
        case KeyKind::BackTab: return "BackTab";
        case KeyKind::Backspace: return "Backspace";
        case KeyKind::Delete: return "Delete";
        case KeyKind::Esc: return "Esc";
        case KeyKind::Up: return "Up";
        case KeyKind::Down: return "Down";
        case KeyKind::Left: return "Left";
        case KeyKind::Right: return "Right";
        case KeyKind::Home: return "Home";
        case KeyKind::End: return "End";
        case KeyKind::PageUp: return "PgUp";
        case KeyKind::PageDown: return "PgDn";
        // Word moves are named after the Alt-b and Alt-f keys.
        case KeyKind::WordLeft: return "A-b";
        case KeyKind::WordRight: return "A-f";
        case KeyKind::Function: return joined("F", std::to_string(event.number));
        // Counts characters of the pasted text, not bytes.
        case KeyKind::Paste: return joined("paste(", std::to_string(count_characters(event.text)), " chars)");
        case KeyKind::FocusIn: return "focus-in";
        case KeyKind::FocusOut: return "focus-out";
        case KeyKind::Mouse:
            // Positions are stored from 0 and shown from 1, so a click at column 9, row 4 reads
            // "click:10,5".
            return joined(mouse_action_name(event.action), joined(":", std::to_string(event.column + 1)),
                          joined(",", std::to_string(event.row + 1)));
    }
    // Reached only for a kind outside the enum.
    return "?";
}

bool is_char(const KeyEvent& key, char32_t c) { return key.kind == KeyKind::Char && key.ch == c; }

// For Ctrl events ch holds the letter, so the letter is compared after widening to char32_t.
bool is_ctrl(const KeyEvent& key, char letter) { return key.kind == KeyKind::Ctrl && key.ch == static_cast<char32_t>(letter); }

}  // namespace kelvo
