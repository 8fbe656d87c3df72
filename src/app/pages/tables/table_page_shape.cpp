/*
 * Builds the PageShape shared by the table pages, wiring the generic table handlers to the whole
 * content area of the frame layout; only the key list and help texts vary per page.
 */
#include "app/pages/tables/table_page_shape.h"

#include "app/pages/tables/table_page_draw.h"
#include "app/pages/tables/table_page_keys.h"

namespace kelvo {
namespace {

TableArea table_area(const FrameLayout& layout) {
    // The table gets everything from the content's top left down to content_bottom, with no room
    // kept for other panels.
    return TableArea{layout.content_x, layout.content_y, layout.content_width, layout.content_bottom};
}

}  // namespace

PageShape table_page_shape(const KeyList& (*keys)(), std::string_view help_title, std::string_view help_introduction) {
    return PageShape{
        table_page_key,
        table_page_wheel,
        [](App& app, const FrameLayout& layout) { prepare_table_page_content(app, table_area(layout)); },
        [](const App& app, Screen& screen, const FrameLayout& layout, std::vector<ClickTarget>& targets) {
            draw_table_page_content(app, screen, table_area(layout), targets);
            return std::optional<CursorPos>();
        },
        [](const App& app) {
            TablePageLine line = table_page_line(app);
            return std::optional<PageLine>(PageLine{std::move(line.text), line.role});
        },
        keys,
        help_title,
        help_introduction,
    };
}

}  // namespace kelvo
