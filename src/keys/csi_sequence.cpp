/*
 * Decodes the body of an "ESC [" control sequence into a KeyEvent. decode_csi first sends SGR
 * mouse reports (a body starting with "<") and the parameterless focus reports to their own paths.
 * It then splits the rest into semicolon-separated numeric parameters and picks a key by the final
 * byte. The "~" keys are chosen by the first parameter, and the second (modifier) parameter turns
 * Left and Right into word moves. A sequence it does not recognise gives no event.
 */
#include "keys/csi_sequence.h"

#include <vector>

namespace kelvo {
namespace {

// A decimal parameter with an optional leading "+"; none when empty or not a number.
std::optional<long> parameter_value(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    // At most nine digits, so the value stays below 10^9: it fits a long even where long is 32
    // bits, and the later casts to int keep it.
    if (text.empty() || text.size() > 9) return std::nullopt;
    long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Empty text gives no parameters. Otherwise there is one entry per semicolon-separated field, with
// none for an empty or bad field: "1;;x" gives {1, none, none}.
std::vector<std::optional<long>> split_parameters(std::string_view text) {
    std::vector<std::optional<long>> values;
    if (text.empty()) return values;
    while (true) {
        const std::size_t semicolon = text.find(';');
        values.push_back(parameter_value(text.substr(0, semicolon)));
        if (semicolon == std::string_view::npos) break;
        text.remove_prefix(semicolon + 1);
    }
    return values;
}

// Terminals send modifier 1 + (Shift 1 | Alt 2 | Ctrl 4 | Meta 8); plain or Shift alone counts
// as no modifier.
bool has_modifier(const std::vector<std::optional<long>>& values) {
    if (values.size() < 2 || !values[1] || *values[1] == 0) return false;
    // For "1;5C" the second value is 5, so bits = 4 (Ctrl) and it counts. For "1;2C" bits = 1
    // (Shift alone) and it does not.
    const long bits = (*values[1] - 1) % 8;
    return bits != 0 && bits != 1;
}

// text is the part after "<": button;column;row, with both coordinates counted from 1. "0;10;5M"
// gives a click at column 9, row 4, counted from 0.
std::optional<KeyEvent> decode_mouse(std::string_view text, char final_byte) {
    if (final_byte != 'M') return std::nullopt;  // releases
    const std::vector<std::optional<long>> values = split_parameters(text);
    if (values.size() != 3 || !values[0] || !values[1] || !values[2]) return std::nullopt;
    const long button = *values[0];
    const long x = *values[1];
    const long y = *values[2];
    if (x < 1 || y < 1) return std::nullopt;
    const int column = static_cast<int>(x - 1);
    const int row = static_cast<int>(y - 1);
    // Bit 32 marks motion and bit 64 the wheel, whose low two bits give the direction. A press
    // whose low bits are not 0 (middle or right) yields nothing.
    if (button & 32) return std::nullopt;  // motion
    if (button & 64) {
        if ((button & 3) == 0) return KeyEvent::mouse(MouseAction::WheelUp, column, row);
        if ((button & 3) == 1) return KeyEvent::mouse(MouseAction::WheelDown, column, row);
        return std::nullopt;
    }
    if ((button & 3) == 0) return KeyEvent::mouse(MouseAction::Click, column, row);
    return std::nullopt;
}

std::optional<KeyEvent> decode_tilde(const std::vector<std::optional<long>>& values) {
    if (values.empty() || !values[0]) return std::nullopt;
    const long code = *values[0];
    switch (code) {
        case 1:
        case 7: return KeyEvent::named(KeyKind::Home);
        case 4:
        case 8: return KeyEvent::named(KeyKind::End);
        case 3: return KeyEvent::named(KeyKind::Delete);
        case 5: return KeyEvent::named(KeyKind::PageUp);
        case 6: return KeyEvent::named(KeyKind::PageDown);
        case 23: return KeyEvent::function(11);
        case 24: return KeyEvent::function(12);
        default: break;
    }
    // The code numbers skip 16 and 22: 11 to 15 give F1 to F5, and 17 to 21 give F6 to F10 (17 -
    // 11 = 6). 23 and 24 are caught above as F11 and F12.
    if (code >= 11 && code <= 15) return KeyEvent::function(static_cast<int>(code - 10));
    if (code >= 17 && code <= 21) return KeyEvent::function(static_cast<int>(code - 11));
    return std::nullopt;
}

}  // namespace

std::optional<KeyEvent> decode_csi(std::string_view parameters, char final_byte) {
    // The "<" prefix is tested before anything else, so a mouse body never reaches the key table
    // below.
    if (!parameters.empty() && parameters.front() == '<') return decode_mouse(parameters.substr(1), final_byte);
    if (final_byte == 'I' || final_byte == 'O') {
        // With parameters, 'I' or 'O' is not read as a focus report and yields nothing.
        if (!parameters.empty()) return std::nullopt;
        return KeyEvent::named(final_byte == 'I' ? KeyKind::FocusIn : KeyKind::FocusOut);
    }
    const std::vector<std::optional<long>> values = split_parameters(parameters);
    switch (final_byte) {
        case 'A': return KeyEvent::named(KeyKind::Up);
        case 'B': return KeyEvent::named(KeyKind::Down);
        case 'C': return KeyEvent::named(has_modifier(values) ? KeyKind::WordRight : KeyKind::Right);
        case 'D': return KeyEvent::named(has_modifier(values) ? KeyKind::WordLeft : KeyKind::Left);
        case 'F': return KeyEvent::named(KeyKind::End);
        case 'H': return KeyEvent::named(KeyKind::Home);
        case 'Z': return KeyEvent::named(KeyKind::BackTab);
        case '~': return decode_tilde(values);
        default: return std::nullopt;
    }
}

}  // namespace kelvo
