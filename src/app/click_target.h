// Clickable areas of the last drawn frame and what a left click on each does.
#pragma once

#include <string>
#include <variant>

#include "ui/page.h"
#include "form/form.h"
#include "keys/key_event.h"

namespace kelvo {

struct ClickGoToPage {
    Page page;
};
struct ClickGoToChat {
    std::size_t index;
};
struct ClickGoToView {
    std::string view;  // "" is the Sessions page's view "All", else a server id
};
struct ClickSortColumn {
    int column;
};
struct ClickTableRow {
    int row;  // position in the visible order
};
struct ClickListRow {
    int row;  // a Checks or Settings row
};
struct ClickMessageBox {};
struct ClickReplayKey {
    KeyEvent key;
};
struct ClickFormPart {
    FormClickKind kind = FormClickKind::Field;
    int index = 0;
};
struct ClickMenuEntry {
    int index = 0;
};
struct ClickBrowserEntry {
    int position = 0;  // in the file browser's listed entries
};
struct ClickNothing {};  // the area outside an open dialog

using ClickAction = std::variant<ClickGoToPage, ClickGoToChat, ClickGoToView, ClickSortColumn, ClickTableRow,
                                 ClickListRow, ClickMessageBox, ClickReplayKey, ClickFormPart, ClickMenuEntry,
                                 ClickBrowserEntry, ClickNothing>;

struct ClickTarget {
    int column = 0;
    int row = 0;
    int width = 0;
    int height = 0;
    ClickAction action;

    bool contains(int x, int y) const { return x >= column && x < column + width && y >= row && y < row + height; }
};

}  // namespace kelvo
