// Drawing the content area of the Sessions, Servers and Models pages, and the line that
// describes the shown rows (placed by the page frame).
#pragma once

#include <string>
#include <vector>

#include "app/app.h"
#include "table/table_draw.h"
#include "ui/look.h"
#include "ui/screen.h"

namespace kelvo {

// Stores the scroll positions of the page's table in its state for the content area, before
// drawing.
void prepare_table_page_content(App& app, const TableArea& content);

// Builds the page's table and draws it into the content area with its bar of views, recording
// the click targets.
void draw_table_page_content(const App& app, Screen& screen, const TableArea& content,
                             std::vector<ClickTarget>& targets);

// The line below the table: the search or filter in force (role info), else the page's own line
// (role dim). Empty text on other pages.
struct TablePageLine {
    std::string text;
    StyleRole role = StyleRole::Dim;
};
TablePageLine table_page_line(const App& app);

}  // namespace kelvo
