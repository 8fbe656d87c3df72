/*
 * Turns a key script into a list of steps. parse_key_script cuts the text at white space and hands
 * each token to read_token, which tries, in order: literal text, a mouse report, wait, space, a
 * named key, a function key, Ctrl, Alt and a single character. Each accepted token appends one or
 * more steps to the shared vector, and the first token that matches nothing ends the parse with
 * its message. Key names are compared in lower case, while typed characters keep the case they
 * were written in.
 */
#include "keys/key_script.h"
#include "text/ascii.h"

#include <array>
#include <optional>

#include "text/utf8.h"

namespace kelvo {
namespace {

// A prefix longer than the text never matches, because substr stops at the end of the text.
bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The token holds exactly one character after `skip` bytes: that character.
std::optional<char32_t> single_character(std::string_view token, std::size_t skip) {
    // A skip at or past the end means nothing is left, so "C-" or "a-" yields none here.
    if (skip >= token.size()) return std::nullopt;
    std::size_t pos = skip;
    const char32_t c = decode_utf8(token, pos);
    // Any bytes left after the first character refuse the token: for "C-ab" pos stops at 3 of 4.
    if (pos != token.size()) return std::nullopt;
    return c;
}

// A decimal number with an optional leading "+", from 1 to `high`.
std::optional<int> small_number(std::string_view text, int high) {
    // "+12" and "12" both give 12; "+" alone, "0", "-3" and "1x" give none.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    long long number = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        number = number * 10 + (c - '0');
        // Stopping as soon as the value passes `high` keeps the sum bounded, so "99999999999" with
        // high 12 stops at 99 instead of growing.
        if (number > high) return std::nullopt;
    }
    if (number < 1) return std::nullopt;
    return static_cast<int>(number);
}

struct NamedKey {
    const char* token;
    KeyKind kind;
};

// Several spellings map to one kind, and the first entry that matches wins. The check in
// read_token skips the entry whose token is empty, so that entry never matches.
constexpr std::array<NamedKey, 30> kNamedKeys{{
    {"enter", KeyKind::Enter},         {"return", KeyKind::Enter},      {"cr", KeyKind::Enter},
    {"nl", KeyKind::NewLine},          {"newline", KeyKind::NewLine},   {"tab", KeyKind::Tab},
    {"backtab", KeyKind::BackTab},     {"s-tab", KeyKind::BackTab},     {"shift-tab", KeyKind::BackTab},
    {"bs", KeyKind::Backspace},        {"backspace", KeyKind::Backspace}, {"del", KeyKind::Delete},
    {"delete", KeyKind::Delete},       {"esc", KeyKind::Esc},           {"escape", KeyKind::Esc},
    {"up", KeyKind::Up},               {"down", KeyKind::Down},         {"left", KeyKind::Left},
    {"right", KeyKind::Right},         {"home", KeyKind::Home},         {"end", KeyKind::End},
    {"pgup", KeyKind::PageUp},         {"pageup", KeyKind::PageUp},     {"pgdn", KeyKind::PageDown},
    {"pagedown", KeyKind::PageDown},   {"focusin", KeyKind::FocusIn},   {"focus-in", KeyKind::FocusIn},
    {"focusout", KeyKind::FocusOut},   {"focus-out", KeyKind::FocusOut}, {"", KeyKind::Char},
}};

// Mouse positions beyond any screen are refused rather than overflowing.
constexpr int kMaxMousePosition = 100000;

Status read_text_token(std::string_view token, std::vector<KeyScriptStep>& steps) {
    // Each character after the prefix becomes one Char press, so "text:hi" gives 'h' then 'i', and
    // "text:" alone adds no steps and still succeeds.
    std::size_t pos = 5;  // after "text:"
    while (pos < token.size()) {
        char32_t c = decode_utf8(token, pos);
        if (c == '\\') {
            // A backslash must be followed by s or a second backslash: "text:a\sb" gives 'a', ' ',
            // 'b'.
            if (pos >= token.size()) return fail("'" + std::string(token) + "' ends with a lone backslash");
            const std::size_t escape_start = pos;
            const char32_t escaped = decode_utf8(token, pos);
            if (escaped == 's') {
                c = ' ';
            } else if (escaped == '\\') {
                c = '\\';
            } else {
                return fail("bad escape \\" + std::string(token.substr(escape_start, pos - escape_start)) + " in '" +
                            std::string(token) + "' (use \\s for a space, \\\\ for a backslash)");
            }
        }
        steps.push_back(KeyScriptStep::press(KeyEvent::character(c)));
    }
    return {};
}

// The prefix is matched on `lower`, while the digits are read from `token`; both hold the same
// digits at the same offsets.
Result<KeyEvent> read_mouse_token(std::string_view token, const std::string& lower) {
    struct MousePrefix {
        const char* prefix;
        MouseAction action;
    };
    constexpr std::array<MousePrefix, 3> kPrefixes{
        {{"click:", MouseAction::Click}, {"wheelup:", MouseAction::WheelUp}, {"wheeldown:", MouseAction::WheelDown}}};
    for (const MousePrefix& mouse : kPrefixes) {
        const std::string_view prefix = mouse.prefix;
        if (!starts_with(lower, prefix)) continue;
        const std::string_view position = token.substr(prefix.size());
        const std::size_t comma = position.find(',');
        std::optional<int> column, row;
        // Without a comma both stay empty and the error below is returned, as it is for a zero or
        // a value above kMaxMousePosition.
        if (comma != std::string_view::npos) {
            column = small_number(position.substr(0, comma), kMaxMousePosition);
            row = small_number(position.substr(comma + 1), kMaxMousePosition);
        }
        if (!column || !row) {
            return fail("bad mouse position in '" + std::string(token) + "' (use " + std::string(prefix) +
                        "COLUMN,ROW, counted from 1)");
        }
        // The script counts from 1 and the event from 0, so "click:3,4" becomes column 2, row 3.
        return KeyEvent::mouse(mouse.action, *column - 1, *row - 1);
    }
    return fail("");
}

bool is_mouse_token(const std::string& lower) {
    return starts_with(lower, "click:") || starts_with(lower, "wheelup:") || starts_with(lower, "wheeldown:");
}

Status read_token(std::string_view token, std::vector<KeyScriptStep>& steps) {
    // Only these two spellings start literal text, and they are checked before lowering so the
    // text keeps its case.
    if (starts_with(token, "text:") || starts_with(token, "TEXT:")) return read_text_token(token, steps);
    const std::string lower = ascii_lower(token);
    if (is_mouse_token(lower)) {
        Result<KeyEvent> mouse = read_mouse_token(token, lower);
        if (!mouse) return fail(mouse.error());
        steps.push_back(KeyScriptStep::press(*mouse));
        return {};
    }
    if (lower == "wait") {
        steps.push_back(KeyScriptStep::pause());
        return {};
    }
    if (lower == "space" || lower == "spc") {
        steps.push_back(KeyScriptStep::press(KeyEvent::character(' ')));
        return {};
    }
    // Named keys come before the Ctrl and function checks, so "cr", "end" and "del" are never read
    // as anything else.
    for (const NamedKey& named : kNamedKeys) {
        if (*named.token != '\0' && lower == named.token) {
            steps.push_back(KeyScriptStep::press(KeyEvent::named(named.kind)));
            return {};
        }
    }
    // "f5" gives F5. "f13" and "fx" fail the number and fall through to end as unknown keys, and
    // "f" alone is the letter f.
    if (lower.size() > 1 && lower[0] == 'f') {
        if (std::optional<int> number = small_number(std::string_view(lower).substr(1), 12)) {
            steps.push_back(KeyScriptStep::press(KeyEvent::function(*number)));
            return {};
        }
    }
    // "^" is tested on the token itself; with any of the three prefixes the rest must be one
    // letter, so "C-X" gives Ctrl-x and "C-1" is refused.
    const std::size_t ctrl_prefix = starts_with(lower, "ctrl-") ? 5 : starts_with(lower, "c-") ? 2
                                    : starts_with(token, "^")   ? 1
                                                                : 0;
    if (ctrl_prefix != 0) {
        const std::optional<char32_t> letter = single_character(lower, ctrl_prefix);
        if (!letter || *letter < 'a' || *letter > 'z') {
            return fail("unknown key '" + std::string(token) + "' (Ctrl keys are C-a to C-z)");
        }
        steps.push_back(KeyScriptStep::press(KeyEvent::ctrl(static_cast<char>(*letter))));
        return {};
    }
    const std::size_t alt_prefix = starts_with(lower, "alt-") ? 4 : starts_with(lower, "a-") ? 2 : 0;
    if (alt_prefix != 0) {
        // The character is taken from `token`, so "A-X" presses Alt with 'X'; when it is not a
        // single character, as in "a-bc", the token falls through and ends as unknown.
        if (const std::optional<char32_t> c = single_character(token, alt_prefix)) {
            steps.push_back(KeyScriptStep::press(KeyEvent::alt(*c)));
            return {};
        }
    }
    // Any other single UTF-8 character is typed as is, for example "é" or "2".
    if (const std::optional<char32_t> c = single_character(token, 0)) {
        steps.push_back(KeyScriptStep::press(KeyEvent::character(*c)));
        return {};
    }
    return fail("unknown key '" + std::string(token) + "'");
}

bool is_separator(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

// An empty or all-blank script gives an empty list. The first token that fails stops the loop, and
// its message is returned as the failure.
Result<std::vector<KeyScriptStep>> parse_key_script(std::string_view script) {
    std::vector<KeyScriptStep> steps;
    std::size_t pos = 0;
    while (pos < script.size()) {
        while (pos < script.size() && is_separator(script[pos])) ++pos;
        const std::size_t start = pos;
        while (pos < script.size() && !is_separator(script[pos])) ++pos;
        // Only trailing white space can leave an empty token, and then nothing is left to read.
        if (pos == start) break;
        if (Status read = read_token(script.substr(start, pos - start), steps); !read) return fail(read.error());
    }
    return steps;
}

}  // namespace kelvo
