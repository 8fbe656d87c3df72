// Styles by role: drawing code names what a piece of text is (a heading, the highlighted row, a
// dialog's border) and the look in force decides its colours.
#pragma once

#include <cstdint>

#include "ui/look_names.h"
#include "ui/style.h"

namespace kelvo {

// The numbers are the roles' identities; keep the order.
enum class StyleRole : std::uint8_t {
    Normal,         // ordinary text; the whole screen is filled with it first
    Dim,            // secondary text, labels of key hints, explanations
    Heading,        // table, section and reply headings
    Title,          // titles of dialogs and forms
    Key,            // key names in hints and help
    Accent,         // emphasised words in bars and lists
    Good,           // success, healthy states
    Bad,            // errors, failed states
    Warn,           // warnings
    Info,           // notices
    Border,         // lines of boxes and rules
    Selected,       // the highlighted row of a list
    SelectedCell,   // the current column's cell in the highlighted row; the highlighted setting
    Current,        // the current tab, page, view, column heading or form button
    Tab,            // the other tabs
    Field,          // an input field
    FieldFocused,   // the input field being edited
    Dialog,         // the inside of a dialog or form box
    Menu,           // entries of an open menu
    MenuSelected,   // the highlighted menu entry
    ButtonFocused,  // the highlighted button
    BadgeBad,       // a short label on a red ground
    BadgeWarn,      // a short label on a yellow ground
    BadgeInfo,      // a short label on a quiet ground
    BadgeGood,      // a short label marked as good
    Strong,         // bold accent text
    Speaker,        // the name line of a message in a conversation
    Code,           // code text inside replies
    SpeakerWarn,    // a name line in the warning colour
    AccentText,     // accent-coloured plain text
    Faint,          // the faintest text
    SplashName,     // the program's name on the splash screen
    SplashByline,   // the line naming the maker on the splash screen
};

inline constexpr int kStyleRoleCount = 33;

// The style of a role in a look (0 to 14; anything else is drawn as full, an unknown role as
// normal). A table lookup, cheap enough to call for every cell.
Style style_for(int look, StyleRole role);

// The role's colours on a dialog's background: text inside boxes drawn over the page.
Style on_dialog(int look, StyleRole role);

}  // namespace kelvo
