// Colours and styles that a screen cell carries.
#pragma once

#include <cstdint>

namespace kelvo {

class Color {
public:
    enum class Kind : std::uint8_t {
        Default,  // the terminal's own foreground or background
        Basic,    // the 16 palette colours: 0 to 7 normal, 8 to 15 bright
        Indexed,  // the xterm 256-colour palette
        Rgb,      // a true colour
    };

    constexpr Color() = default;

    static constexpr Color default_color() { return Color(); }
    // Indexes above 15 are taken as 15.
    static constexpr Color basic(std::uint8_t index) {
        return Color(Kind::Basic, index > 15 ? std::uint8_t{15} : index, 0, 0);
    }
    static constexpr Color indexed(std::uint8_t index) { return Color(Kind::Indexed, index, 0, 0); }
    static constexpr Color rgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
        return Color(Kind::Rgb, red, green, blue);
    }
    // 0xRRGGBB, the way colour tables are written.
    static constexpr Color rgb_hex(std::uint32_t value) {
        return rgb(static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
                   static_cast<std::uint8_t>(value));
    }

    constexpr Kind kind() const { return kind_; }
    // The palette index of a Basic or Indexed colour.
    constexpr std::uint8_t index() const { return a_; }
    constexpr std::uint8_t red() const { return a_; }
    constexpr std::uint8_t green() const { return b_; }
    constexpr std::uint8_t blue() const { return c_; }

    // Unused payload bytes are always zero, so comparing all members compares kind and payload.
    friend constexpr bool operator==(const Color&, const Color&) = default;

private:
    constexpr Color(Kind kind, std::uint8_t a, std::uint8_t b, std::uint8_t c)
        : kind_(kind), a_(a), b_(b), c_(c) {}

    Kind kind_ = Kind::Default;
    std::uint8_t a_ = 0;
    std::uint8_t b_ = 0;
    std::uint8_t c_ = 0;
};

struct Style {
    bool bold = false;
    bool dim = false;
    bool italic = false;
    bool underline = false;
    bool reverse = false;
    Color fg;
    Color bg;

    // Builders, so look tables read as Style{}.with_bold().with_fg(...) (designated initializers
    // that leave members out draw warnings).
    static constexpr Style colors(Color fg, Color bg = Color()) {
        Style s;
        s.fg = fg;
        s.bg = bg;
        return s;
    }
    constexpr Style with_bold() const { Style s = *this; s.bold = true; return s; }
    constexpr Style with_dim() const { Style s = *this; s.dim = true; return s; }
    constexpr Style with_italic() const { Style s = *this; s.italic = true; return s; }
    constexpr Style with_underline() const { Style s = *this; s.underline = true; return s; }
    constexpr Style with_reverse() const { Style s = *this; s.reverse = true; return s; }
    constexpr Style with_fg(Color color) const { Style s = *this; s.fg = color; return s; }
    constexpr Style with_bg(Color color) const { Style s = *this; s.bg = color; return s; }

    friend constexpr bool operator==(const Style&, const Style&) = default;
};

}  // namespace kelvo
