/*
 * Checks that parse_key_script turns a script of whitespace-separated tokens into steps, and that
 * each refused token gives its exact error sentence. Accepted scripts are rendered by names() as
 * one string of step names, so a whole script can be compared in a single check. Refused scripts
 * are checked on their error() text word for word.
 */
#include <gtest/gtest.h>

#include "keys/key_script.h"

namespace kelvo {
namespace {

// Joins the steps with single spaces. A wait step is written as "wait" and any other step by
// key_name of its key, so an empty list gives an empty string. For example, the steps for "2 Down"
// give "2 Down".
std::string names(const std::vector<KeyScriptStep>& steps) {
    std::string text;
    for (const KeyScriptStep& step : steps) {
        if (!text.empty()) text += ' ';
        text += step.wait ? "wait" : key_name(step.key);
    }
    return text;
}

TEST(KeyScript, TokensBecomeSteps) {
    struct Case {
        std::string script;
        std::string steps;
    };
    const std::vector<Case> cases = {
        {"2 Down Enter", "2 Down Enter"},
        {"a text:hello Enter wait", "a h e l l o Enter wait"},
        {"  \t\n ", ""},
        {"text:", ""},
        {"TEXT:Hi", "H i"},
        {"text:a\\sb", "a Space b"},
        {"text:a\\\\b", "a \\ b"},
        {"text:é", "é"},
        {"RETURN cr nl NEWLINE tab s-tab Shift-Tab backtab", "Enter Enter Newline Newline Tab BackTab BackTab BackTab"},
        {"bs del esc escape up down left right home end", "Backspace Delete Esc Esc Up Down Left Right Home End"},
        {"pgup PageUp pgdn pagedown space spc", "PgUp PgUp PgDn PgDn Space Space"},
        {"focusin focus-out", "focus-in focus-out"},
        {"F1 f12 f+5", "F1 F12 F5"},
        {"^c C-C ctrl-c ^A", "C-c C-c C-c C-a"},
        {"a-X alt-é A-1", "A-X A-é A-1"},
        {"Q q ? é", "Q q ? é"},
        {"f", "f"},
        {"click:+3,+4 wheelup:1,1 WheelDown:10,20", "click:3,4 wheelup:1,1 wheeldown:10,20"},
    };
    for (const Case& c : cases) {
        auto steps = parse_key_script(c.script);
        // ASSERT stops the loop at the first script that fails, so the error shown belongs to that
        // script.
        ASSERT_TRUE(steps) << c.script << ": " << steps.error();
        EXPECT_EQ(names(*steps), c.steps) << c.script;
    }
    // Positions are written counted from 1 but stored counted from 0, so click:+3,+4 becomes a
    // Click at column 2, row 3.
    auto click = parse_key_script("click:+3,+4");
    ASSERT_TRUE(click);
    EXPECT_EQ((*click)[0].key, KeyEvent::mouse(MouseAction::Click, 2, 3));
}

TEST(KeyScript, RefusedTokens) {
    struct Case {
        std::string script;
        std::string message;
    };
    // Each refusal quotes the whole token. Ctrl tokens add the allowed range. Mouse tokens repeat
    // their action name in lower case in the usage hint, as WheelUp:1,x shows. A position too
    // large for a number is refused like any other bad position.
    const std::vector<Case> cases = {
        {"Enter bogus", "unknown key 'bogus'"},
        {"a-enter", "unknown key 'a-enter'"},
        {"F13", "unknown key 'F13'"},
        {"F0", "unknown key 'F0'"},
        {"Text:hi", "unknown key 'Text:hi'"},
        {"ctrl-", "unknown key 'ctrl-' (Ctrl keys are C-a to C-z)"},
        {"c-1", "unknown key 'c-1' (Ctrl keys are C-a to C-z)"},
        {"^ab", "unknown key '^ab' (Ctrl keys are C-a to C-z)"},
        {"click:0,5", "bad mouse position in 'click:0,5' (use click:COLUMN,ROW, counted from 1)"},
        {"click:3", "bad mouse position in 'click:3' (use click:COLUMN,ROW, counted from 1)"},
        {"WheelUp:1,x", "bad mouse position in 'WheelUp:1,x' (use wheelup:COLUMN,ROW, counted from 1)"},
        {"wheeldown:1,2,3", "bad mouse position in 'wheeldown:1,2,3' (use wheeldown:COLUMN,ROW, counted from 1)"},
        {"click:99999999999,1", "bad mouse position in 'click:99999999999,1' (use click:COLUMN,ROW, counted from 1)"},
        {"text:ab\\", "'text:ab\\' ends with a lone backslash"},
        {"text:a\\xb", "bad escape \\x in 'text:a\\xb' (use \\s for a space, \\\\ for a backslash)"},
    };
    for (const Case& c : cases) {
        auto steps = parse_key_script(c.script);
        // A script that parses stops the test here, before error() is read.
        ASSERT_FALSE(steps) << c.script;
        EXPECT_EQ(steps.error(), c.message) << c.script;
    }
}

}  // namespace
}  // namespace kelvo
