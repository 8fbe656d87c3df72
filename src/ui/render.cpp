#include "ui/render.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <type_traits>
#include <vector>

#include "text/utf8.h"
#include "ui/palette.h"

namespace kelvo {
namespace {

// A frame can be most of a megabyte of escape sequences, so it is written through a raw pointer
// into space sized for an upper bound instead of many small appends.
constexpr std::size_t kMaxSgrBytes = 48;  // "\x1b[0;1;2;3;4;7;38;2;255;255;255;48;2;255;255;255m"
constexpr std::size_t kMaxRowStartBytes = 24;  // "\x1b[{row};1H"
constexpr std::size_t kFixedBytes = 96;        // cursor hide, clear, reset, cursor position and show
constexpr std::size_t kSlack = 8;              // number writes may touch one byte past their end

struct Decimal {
    char digits[4];
    std::uint8_t length;
};

constexpr std::array<Decimal, 256> make_decimals() {
    std::array<Decimal, 256> table{};
    for (int v = 0; v < 256; ++v) {
        Decimal& d = table[static_cast<std::size_t>(v)];
        if (v >= 100) {
            d = {{static_cast<char>('0' + v / 100), static_cast<char>('0' + v / 10 % 10),
                  static_cast<char>('0' + v % 10), 0}, 3};
        } else if (v >= 10) {
            d = {{static_cast<char>('0' + v / 10), static_cast<char>('0' + v % 10), 0, 0}, 2};
        } else {
            d = {{static_cast<char>('0' + v), 0, 0, 0}, 1};
        }
    }
    return table;
}

constexpr std::array<Decimal, 256> kDecimals = make_decimals();

char* put_byte_number(char* p, std::uint8_t value) {
    const Decimal& d = kDecimals[value];
    std::memcpy(p, d.digits, 4);
    return p + d.length;
}

char* put_literal(char* p, const char* text, std::size_t length) {
    std::memcpy(p, text, length);
    return p + length;
}

char* put_color(char* p, const Color& color, bool background, bool true_colour) {
    switch (color.kind()) {
        case Color::Kind::Default:
            return put_literal(p, background ? "49" : "39", 2);
        case Color::Kind::Basic: {
            const int i = color.index();
            if (i < 8) {
                *p++ = background ? '4' : '3';
                *p++ = static_cast<char>('0' + i);
            } else {
                p = put_literal(p, background ? "10" : "9", background ? 2 : 1);
                *p++ = static_cast<char>('0' + i - 8);
            }
            return p;
        }
        case Color::Kind::Indexed:
            p = put_literal(p, background ? "48;5;" : "38;5;", 5);
            return put_byte_number(p, color.index());
        case Color::Kind::Rgb:
            if (!true_colour) {
                p = put_literal(p, background ? "48;5;" : "38;5;", 5);
                return put_byte_number(p, nearest_palette_index(color.red(), color.green(), color.blue()));
            }
            p = put_literal(p, background ? "48;2;" : "38;2;", 5);
            p = put_byte_number(p, color.red());
            *p++ = ';';
            p = put_byte_number(p, color.green());
            *p++ = ';';
            return put_byte_number(p, color.blue());
    }
    return p;
}

char* put_sgr(char* p, const Style& style, bool true_colour) {
    p = put_literal(p, "\x1b[0", 3);
    if (style.bold) p = put_literal(p, ";1", 2);
    if (style.dim) p = put_literal(p, ";2", 2);
    if (style.italic) p = put_literal(p, ";3", 2);
    if (style.underline) p = put_literal(p, ";4", 2);
    if (style.reverse) p = put_literal(p, ";7", 2);
    *p++ = ';';
    p = put_color(p, style.fg, false, true_colour);
    *p++ = ';';
    p = put_color(p, style.bg, true, true_colour);
    *p++ = 'm';
    return p;
}

char* put_int(char* p, long long value) {
    return std::to_chars(p, p + 24, value).ptr;
}

// Every byte of a cell and of a style is part of its value, so they compare as bytes, which is
// much quicker than member by member.
static_assert(std::has_unique_object_representations_v<Cell>);
static_assert(std::has_unique_object_representations_v<Style>);

bool same_style(const Style& a, const Style& b) { return std::memcmp(&a, &b, sizeof(Style)) == 0; }

bool rows_equal(const Screen& a, const Screen& b, int row) {
    const auto ra = a.row(row);
    const auto rb = b.row(row);
    return std::memcmp(ra.data(), rb.data(), ra.size_bytes()) == 0;
}

}  // namespace

std::string sgr_sequence(const Style& style, bool true_colour) {
    char buf[kMaxSgrBytes + kSlack];
    return std::string(buf, put_sgr(buf, style, true_colour));
}

void append_frame(std::string& out, const Screen& next, const Screen* previous,
                  const std::optional<CursorPos>& cursor, bool true_colour) {
    const bool full = previous == nullptr || previous->width() != next.width() ||
                      previous->height() != next.height();
    // Rows to write, and an upper bound of their bytes: a style sequence per run of one style
    // and at most four bytes per character. The output is sized once for that and trimmed at the
    // end, so cells are written through a raw pointer without checks.
    std::vector<bool> changed(static_cast<std::size_t>(next.height()), true);
    std::size_t bound = kFixedBytes + kSlack;
    for (int r = 0; r < next.height(); ++r) {
        if (!full && rows_equal(next, *previous, r)) {
            changed[static_cast<std::size_t>(r)] = false;
            continue;
        }
        const auto cells = next.row(r);
        std::size_t runs = cells.empty() ? 0 : 1;
        for (std::size_t c = 1; c < cells.size(); ++c) runs += !same_style(cells[c].style, cells[c - 1].style);
        bound += kMaxRowStartBytes + runs * kMaxSgrBytes + cells.size() * 4;
    }
    const std::size_t base = out.size();
    out.resize(base + bound);
    char* p = out.data() + base;

    p = put_literal(p, "\x1b[?25l", 6);
    if (full) p = put_literal(p, "\x1b[0m\x1b[2J", 8);
    for (int r = 0; r < next.height(); ++r) {
        if (!changed[static_cast<std::size_t>(r)]) continue;
        p = put_literal(p, "\x1b[", 2);
        p = put_int(p, r + 1);
        p = put_literal(p, ";1H", 3);
        // Each row starts from an unknown style, so its first cell always sets one.
        const Style* current = nullptr;
        for (const Cell& cell : next.row(r)) {
            if (cell.is_right_half()) continue;
            if (current == nullptr || !same_style(cell.style, *current)) {
                p = put_sgr(p, cell.style, true_colour);
                current = &cell.style;
            }
            if (cell.ch < 0x80)
                *p++ = static_cast<char>(cell.ch);
            else
                p += encode_utf8(cell.ch, p);
        }
    }

    p = put_literal(p, "\x1b[0m", 4);
    if (cursor) {
        p = put_literal(p, "\x1b[", 2);
        p = put_int(p, static_cast<long long>(cursor->row) + 1);
        *p++ = ';';
        p = put_int(p, static_cast<long long>(cursor->column) + 1);
        p = put_literal(p, "H\x1b[?25h", 7);
    } else {
        p = put_literal(p, "\x1b[?25l", 6);
    }
    out.resize(static_cast<std::size_t>(p - out.data()));
}

std::string render_frame(const Screen& next, const Screen* previous, const std::optional<CursorPos>& cursor,
                         bool true_colour) {
    std::string out;
    append_frame(out, next, previous, cursor, true_colour);
    return out;
}

std::string FrameRenderer::render(Screen next, const std::optional<CursorPos>& cursor, bool true_colour) {
    std::string out = render_frame(next, previous(), cursor, true_colour);
    previous_ = std::move(next);
    return out;
}

}  // namespace kelvo
