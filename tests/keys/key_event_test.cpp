/*
 * Tests key_name, the text form of each KeyEvent, and pins the numeric values of several KeyKind
 * enumerators. Ctrl and Alt keys print with C- and A- prefixes, the word moves print as A-b and
 * A-f, mouse positions print one-based, and a paste prints its length.
 */
#include "keys/key_event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvo {
namespace {

// The paste "ab\xc3\xa9\n" is 5 bytes but named as 4 chars, so the length counts code points.
// Space is the only printable character given a word name, and zero-based mouse position 119,39
// prints as 120,40.
TEST(KeyName, NamesEveryKind) {
    struct Case {
        KeyEvent event;
        std::string name;
    };
    const std::vector<Case> cases = {
        {KeyEvent::character(U'q'), "q"},
        {KeyEvent::character(U'Q'), "Q"},
        {KeyEvent::character(U' '), "Space"},
        {KeyEvent::character(U'\u00e9'), "\xc3\xa9"},
        {KeyEvent::character(U'\U0001F600'), "\xf0\x9f\x98\x80"},
        {KeyEvent::ctrl('w'), "C-w"},
        {KeyEvent::alt(U'x'), "A-x"},
        {KeyEvent::alt(U'X'), "A-X"},
        {KeyEvent::alt(U'\u20ac'), "A-\xe2\x82\xac"},
        {KeyEvent::named(KeyKind::Enter), "Enter"},
        {KeyEvent::named(KeyKind::NewLine), "Newline"},
        {KeyEvent::named(KeyKind::Tab), "Tab"},
        {KeyEvent::named(KeyKind::BackTab), "BackTab"},
        {KeyEvent::named(KeyKind::Backspace), "Backspace"},
        {KeyEvent::named(KeyKind::Delete), "Delete"},
        {KeyEvent::named(KeyKind::Esc), "Esc"},
        {KeyEvent::named(KeyKind::Up), "Up"},
        {KeyEvent::named(KeyKind::Down), "Down"},
        {KeyEvent::named(KeyKind::Left), "Left"},
        {KeyEvent::named(KeyKind::Right), "Right"},
        {KeyEvent::named(KeyKind::Home), "Home"},
        {KeyEvent::named(KeyKind::End), "End"},
        {KeyEvent::named(KeyKind::PageUp), "PgUp"},
        {KeyEvent::named(KeyKind::PageDown), "PgDn"},
        {KeyEvent::named(KeyKind::WordLeft), "A-b"},
        {KeyEvent::named(KeyKind::WordRight), "A-f"},
        {KeyEvent::function(1), "F1"},
        {KeyEvent::function(12), "F12"},
        {KeyEvent::paste("ab\xc3\xa9\n"), "paste(4 chars)"},
        {KeyEvent::paste(""), "paste(0 chars)"},
        {KeyEvent::named(KeyKind::FocusIn), "focus-in"},
        {KeyEvent::named(KeyKind::FocusOut), "focus-out"},
        {KeyEvent::mouse(MouseAction::Click, 0, 0), "click:1,1"},
        {KeyEvent::mouse(MouseAction::WheelUp, 9, 4), "wheelup:10,5"},
        {KeyEvent::mouse(MouseAction::WheelDown, 119, 39), "wheeldown:120,40"},
    };
    for (const Case& c : cases) EXPECT_EQ(key_name(c.event), c.name);
}

// Adding, removing or reordering kinds ahead of any of these five enumerators changes its number
// and fails here.
TEST(KeyEvent, KindNumbersAreFixed) {
    // Other tables refer to the kinds by these numbers.
    EXPECT_EQ(static_cast<int>(KeyKind::Char), 0);
    EXPECT_EQ(static_cast<int>(KeyKind::Esc), 9);
    EXPECT_EQ(static_cast<int>(KeyKind::WordRight), 19);
    EXPECT_EQ(static_cast<int>(KeyKind::Paste), 21);
    EXPECT_EQ(static_cast<int>(KeyKind::Mouse), 24);
}

}  // namespace
}  // namespace kelvo
