// The bar of views at the top of the Sessions and Models pages.
#include <algorithm>

#include "table/table_draw.h"
#include "text/width.h"

namespace kelvo {
namespace {

// Room kept free at the right end of the bar for the "v next view" hint and a margin.
constexpr int kHintRoom = 13;
constexpr int kHintWidth = 11;

// The first view drawn: the earliest from which the views up to the current one fit, counting
// 2 columns for the left marker when views are hidden to the left.
std::size_t first_view(const std::vector<int>& cells, std::size_t current, int room) {
    for (std::size_t start = 0; start < current; ++start) {
        int need = start > 0 ? 2 : 0;
        for (std::size_t i = start; i <= current; ++i) need += cells[i] + (i > start ? 1 : 0);
        if (need <= room) return start;
    }
    return current;
}

}  // namespace

void draw_view_bar(Screen& screen, const std::vector<std::string>& views, int current_view, const TableArea& area,
                   const TableStyles& styles, const GlyphSet& glyphs, std::vector<TableClick>& clicks) {
    if (views.empty() || area.width <= 0) return;
    const int x = area.x;
    const int y = area.y;
    const int right_edge = area.x + area.width;
    const int room = std::max(0, area.width - kHintRoom);
    const auto current = static_cast<std::size_t>(std::clamp(current_view, 0, static_cast<int>(views.size()) - 1));

    std::vector<int> cells;
    cells.reserve(views.size());
    for (const std::string& label : views) cells.push_back(static_cast<int>(text_width(label)) + 2);

    const std::size_t start = first_view(cells, current, room);
    int column = x;
    if (start > 0) {
        put_char(screen, x, y, glyphs.left_triangle, styles.dim);
        column = x + 2;
    }
    for (std::size_t i = start; i < views.size(); ++i) {
        const int cell = cells[i];
        const int after = i + 1 < views.size() ? 2 : 0;
        if (column + cell + after > x + room) {
            put_char(screen, column, y, glyphs.right_triangle, styles.normal);
            break;
        }
        const Style& style = i == current ? styles.current : styles.normal;
        for (int c = column; c < std::min(column + cell, right_edge); ++c) put_char(screen, c, y, U' ', style);
        const std::string label = fit_width(views[i], static_cast<std::size_t>(cell - 2), glyphs.ellipsis);
        put_text_until(screen, column + 1, y, right_edge, label, style);
        clicks.push_back(TableClick{column, y, cell, TableClickKind::View, static_cast<int>(i)});
        column += cell + 1;
    }

    if (area.width > kHintWidth) {
        const int hint = right_edge - kHintWidth;
        put_text(screen, hint, y, "v", styles.key);
        put_text(screen, hint + 2, y, "next view", styles.dim);
        clicks.push_back(TableClick{hint, y, kHintWidth, TableClickKind::NextView, 0});
    }
}

}  // namespace kelvo
