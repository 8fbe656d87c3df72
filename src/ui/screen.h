// The grid of character cells every page draws into, and the drawing primitives. All drawing
// clips silently at the screen's edges and never fails.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/style.h"

namespace kelvo {

struct Cell {
    Cell() = default;
    constexpr Cell(char32_t code_point, const Style& cell_style) : ch(code_point), style(cell_style) {}

    // Code point 0 marks the right half of a double-width character standing in the cell to the
    // left; such a cell is never written out by itself.
    char32_t ch = U' ';
    Style style;
    // Fills the cell out to a whole number of code points with zeros, so that rows compare as
    // plain bytes (the frame output compares every row of every frame).
    std::uint8_t padding_[3] = {};

    bool is_right_half() const { return ch == 0; }
    friend bool operator==(const Cell&, const Cell&) = default;
};

class Screen {
public:
    Screen() = default;
    // A screen of spaces in the given style; negative sizes are taken as 0.
    Screen(int width, int height, const Style& fill = Style{});

    int width() const { return width_; }
    int height() const { return height_; }
    bool contains(int column, int row) const {
        return column >= 0 && row >= 0 && column < width_ && row < height_;
    }

    // Unchecked: the position must be inside the screen.
    Cell& at(int column, int row) { return cells_[index(column, row)]; }
    const Cell& at(int column, int row) const { return cells_[index(column, row)]; }

    std::span<Cell> row(int row) { return {cells_.data() + index(0, row), static_cast<std::size_t>(width_)}; }
    std::span<const Cell> row(int row) const {
        return {cells_.data() + index(0, row), static_cast<std::size_t>(width_)};
    }

    // Every cell becomes a space in the style.
    void fill(const Style& style);

private:
    std::size_t index(int column, int row) const {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(column);
    }

    int width_ = 0;
    int height_ = 0;
    std::vector<Cell> cells_;
};

// Writes one character, repairing any wide character it cuts in half. Zero-width characters are
// dropped; a wide character that would stick out past the last column becomes a space.
void put_char(Screen& screen, int column, int row, char32_t ch, const Style& style);

// Writes the text from the column on, skipping zero-width characters and stopping at the first
// character that would reach past the right edge. Returns the column after the last one drawn.
int put_text(Screen& screen, int column, int row, std::string_view text, const Style& style);

// Like put_text, but also stops before the column `limit` (exclusive).
int put_text_until(Screen& screen, int column, int row, int limit, std::string_view text, const Style& style);

// Draws the text so that it ends just before end_column (starting at column 0 at the earliest).
int put_text_right(Screen& screen, int end_column, int row, std::string_view text, const Style& style);

// Draws the text centred on the row, or from column 0 when it is wider than the screen.
int put_text_centered(Screen& screen, int row, std::string_view text, const Style& style);

// The screen as plain text: one line per row, right halves skipped, trailing white space removed,
// each line ended by a line feed.
std::string to_plain_text(const Screen& screen);

}  // namespace kelvo
