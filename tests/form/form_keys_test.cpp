/*
 * Drives the form widget through form_key, form_click, form_wheel and set_form_error, then checks
 * the returned FormResult and the state left behind: focus, each field's selected flag and editor,
 * the popup's kind, narrowing, matches and highlight, and the error message. Table tests rebuild
 * their form for each case, so no case sees focus, a selection or an open list left by another.
 * The small forms built here put a text field after the field under test, so taking a list entry
 * has somewhere to move focus.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "form/form.h"
#include "form/form_fixtures.h"
#include "keys/key_event_print.h"

namespace kelvo {
namespace {

using testing::key;
using testing::look_labels;
using testing::server_form;
using testing::type;

// Both fields hold text so a replaced selection shows; the second field makes Enter on the first
// move on instead of saving.
Form two_text_fields() {
    Form form;
    form.fields.push_back(FormField::text("title", "Title", "", "abc"));
    form.fields.push_back(FormField::text("folder", "Folder", "", "/tmp"));
    form.focus_on(0);
    return form;
}

// Keys pressed in order on a fresh two_text_fields form, and the title text and cursor index they
// must leave.
struct SelectionCase {
    std::vector<KeyEvent> keys;
    std::string text;
    std::size_t cursor;
};

TEST(FormSelection, TypingReplacesDeletingEmptiesGoingLeftStartsOver) {
    // Field 0 starts with "abc" selected. Typing or pasting replaces it, every delete key empties
    // it, and a move drops the selection with the cursor at an end: Left, Home, Ctrl-A and Alt-b
    // give 0, Right and End give 3. In the last case Backspace at index 0 removes nothing.
    const std::vector<SelectionCase> cases = {
        {{KeyEvent::character('x')}, "x", 1},
        {{KeyEvent::character('x'), KeyEvent::character('y')}, "xy", 2},
        {{key(KeyKind::Backspace)}, "", 0},
        {{key(KeyKind::Delete)}, "", 0},
        {{KeyEvent::ctrl('k')}, "", 0},
        {{KeyEvent::ctrl('u')}, "", 0},
        {{KeyEvent::ctrl('w')}, "", 0},
        {{KeyEvent::paste("new")}, "new", 3},
        {{key(KeyKind::Left), KeyEvent::character('x')}, "xabc", 1},
        {{key(KeyKind::Home), KeyEvent::character('x')}, "xabc", 1},
        {{KeyEvent::ctrl('a'), KeyEvent::character('x')}, "xabc", 1},
        {{key(KeyKind::Right), KeyEvent::character('x')}, "abcx", 4},
        {{key(KeyKind::End), KeyEvent::character('x')}, "abcx", 4},
        {{KeyEvent::alt('b'), KeyEvent::character('x')}, "xabc", 1},
        {{key(KeyKind::Left), key(KeyKind::Backspace)}, "abc", 0},
    };
    for (const SelectionCase& c : cases) {
        Form form = two_text_fields();
        // Guards the premise: focus_on selects a text field's value.
        ASSERT_TRUE(form.fields[0].selected);
        for (const KeyEvent& k : c.keys) EXPECT_EQ(form_key(form, k), FormResult::KeepOpen);
        // The key list is printed so a failure names its case.
        EXPECT_EQ(form.text("title"), c.text) << ::testing::PrintToString(c.keys);
        EXPECT_EQ(form.fields[0].editor.cursor_index(), c.cursor) << ::testing::PrintToString(c.keys);
        // Whatever the key, the selection does not survive it.
        EXPECT_FALSE(form.fields[0].selected);
    }
}

// Tab clears the selection it leaves and selects field 1; coming back with BackTab selects "abc"
// again, so "q" replaces it whole.
TEST(FormSelection, ComesBackWhenTheFocusReturns) {
    Form form = two_text_fields();
    form_key(form, key(KeyKind::Tab));
    EXPECT_FALSE(form.fields[0].selected);
    EXPECT_TRUE(form.fields[1].selected);
    form_key(form, key(KeyKind::BackTab));
    EXPECT_TRUE(form.fields[0].selected);
    type(form, "q");
    EXPECT_EQ(form.text("title"), "q");
}

// Starting focus index, the key pressed, and the focus index expected afterwards.
struct MoveCase {
    int from;
    KeyEvent key;
    int to;
};

// Moves wrap over all eight stops: BackTab from 0 reaches Cancel at 7 and Tab from 7 returns to 0,
// while Up from Cancel reaches Save. On the buttons Left and Right both toggle between Save and
// Cancel. On fields 0 and 1 Enter moves on like Tab.
TEST(FormFocus, MovesWrapOverTheFieldsAndBothButtons) {
    // Fields 0 to 5, Save 6, Cancel 7.
    const std::vector<MoveCase> cases = {
        {0, key(KeyKind::Tab), 1},      {0, key(KeyKind::Down), 1},     {0, KeyEvent::ctrl('n'), 1},
        {1, key(KeyKind::BackTab), 0},  {1, key(KeyKind::Up), 0},       {1, KeyEvent::ctrl('p'), 0},
        {0, key(KeyKind::BackTab), 7},  {5, key(KeyKind::Tab), 6},      {6, key(KeyKind::Tab), 7},
        {7, key(KeyKind::Tab), 0},      {7, key(KeyKind::Up), 6},       {6, KeyEvent::ctrl('n'), 7},
        {2, key(KeyKind::Down), 3},     {2, key(KeyKind::BackTab), 1},  {4, key(KeyKind::Tab), 5},
        {4, key(KeyKind::Up), 3},       {0, key(KeyKind::Enter), 1},    {1, key(KeyKind::Enter), 2},
        {6, key(KeyKind::Left), 7},     {6, key(KeyKind::Right), 7},    {7, key(KeyKind::Right), 6},
    };
    for (const MoveCase& c : cases) {
        Form form = server_form();
        form.focus_on(c.from);
        // Every move keeps the form open; the messages name the starting index and key.
        EXPECT_EQ(form_key(form, c.key), FormResult::KeepOpen) << c.from << " " << key_name(c.key);
        EXPECT_EQ(form.focus, c.to) << c.from << " " << key_name(c.key);
    }
}

// Enter on field 0 moves focus to field 1; on field 1, the last, the same key returns Save.
TEST(FormKeys, EnterSavesOnlyOnTheLastField) {
    Form form = two_text_fields();
    EXPECT_EQ(form_key(form, key(KeyKind::Enter)), FormResult::KeepOpen);
    EXPECT_EQ(form.focus, 1);
    EXPECT_EQ(form_key(form, key(KeyKind::Enter)), FormResult::Save);
}

// Ctrl-S and F2 save from any focus, even the Cancel button; Enter and space press whichever
// button has focus; Esc cancels from fields and buttons alike when no list is open. F3 leaves the
// form open.
TEST(FormKeys, SaveAndCancelKeys) {
    struct Case {
        int focus;
        KeyEvent key;
        FormResult result;
    };
    const std::vector<Case> cases = {
        {0, KeyEvent::ctrl('s'), FormResult::Save},      {2, KeyEvent::function(2), FormResult::Save},
        {7, KeyEvent::ctrl('s'), FormResult::Save},      {6, key(KeyKind::Enter), FormResult::Save},
        {6, KeyEvent::character(' '), FormResult::Save}, {7, key(KeyKind::Enter), FormResult::Cancel},
        {7, KeyEvent::character(' '), FormResult::Cancel}, {6, key(KeyKind::Esc), FormResult::Cancel},
        {0, key(KeyKind::Esc), FormResult::Cancel},      {2, key(KeyKind::Esc), FormResult::Cancel},
        {4, key(KeyKind::Esc), FormResult::Cancel},      {0, KeyEvent::function(3), FormResult::KeepOpen},
    };
    for (const Case& c : cases) {
        Form form = server_form();
        form.focus_on(c.focus);
        EXPECT_EQ(form_key(form, c.key), c.result) << c.focus << " " << key_name(c.key);
    }
}

// Enter on the choice field opens its list; Ctrl-S both saves and closes that list.
TEST(FormKeys, SaveClosesAnOpenList) {
    Form form = server_form();
    form.focus_on(2);
    form_key(form, key(KeyKind::Enter));
    ASSERT_EQ(form.popup.kind, PopupKind::Choices);
    EXPECT_EQ(form_key(form, KeyEvent::ctrl('s')), FormResult::Save);
    EXPECT_EQ(form.popup.kind, PopupKind::None);
}

// Typing "ll" in the model field opens its suggestions, since llama3 and codellama contain it.
// set_form_error then moves focus to the named field, closes the list, clears the selection and
// stores the message, which the next key clears.
TEST(FormErrors, AFailedSaveFocusesTheFieldUntilTheNextKey) {
    Form form = server_form();
    form.focus_on(4);
    type(form, "ll");
    ASSERT_EQ(form.popup.kind, PopupKind::Suggestions);
    set_form_error(form, "name", "The server needs a name.");
    EXPECT_EQ(form.focus, 0);
    EXPECT_FALSE(form.fields[0].selected);
    EXPECT_EQ(form.popup.kind, PopupKind::None);
    EXPECT_EQ(form.error, "The server needs a name.");
    // Not selected: typing adds to the name instead of replacing it.
    type(form, "x");
    // The "x" lands after "home" because the cursor sits at the end of the unselected value.
    EXPECT_EQ(form.text("name"), "homex");
    EXPECT_EQ(form.error, std::nullopt);
}

// FocusOut and FocusIn leave the message in place; the next other key, here Right, clears it.
TEST(FormErrors, FocusReportsDoNotClearTheMessage) {
    Form form = server_form();
    set_form_error(form, "url", "Bad address.");
    form_key(form, key(KeyKind::FocusOut));
    form_key(form, key(KeyKind::FocusIn));
    EXPECT_EQ(form.error, "Bad address.");
    form_key(form, key(KeyKind::Right));
    EXPECT_EQ(form.error, std::nullopt);
}

// The api choice has two labels with 0 chosen: Left wraps to 1 and Right wraps back to 0, each
// returning Changed while focus stays on field 2. With a single label Right changes nothing and
// reports KeepOpen.
TEST(ChoiceField, LeftAndRightChooseInPlaceWrapping) {
    Form form = server_form();
    form.focus_on(2);
    EXPECT_EQ(form_key(form, key(KeyKind::Left)), FormResult::Changed);
    EXPECT_EQ(form.chosen("api"), 1);
    EXPECT_EQ(form_key(form, key(KeyKind::Right)), FormResult::Changed);
    EXPECT_EQ(form.chosen("api"), 0);
    EXPECT_EQ(form.focus, 2);

    Form single;
    single.fields.push_back(FormField::choice("server", "Server", "", {"only"}, 0));
    single.focus_on(0);
    EXPECT_EQ(form_key(single, key(KeyKind::Right)), FormResult::KeepOpen);
}

// A choice over every look label, then a text field that receives focus after a label is taken.
Form looks_form() {
    Form form;
    form.fields.push_back(FormField::choice("look", "Look", "", look_labels(), 0));
    form.fields.push_back(FormField::text("after", "After", "", ""));
    form.focus_on(0);
    return form;
}

// Typing on a choice field opens its list and narrows it: "gre" leaves the single match 11,
// highlighted at position 0. Enter takes the highlighted match, reports Changed, closes the list
// and moves to the next field.
TEST(ChoiceList, TypingNarrowsAndEnterTakesTheFirstMatch) {
    Form form = looks_form();
    type(form, "gre");
    EXPECT_EQ(form.popup.kind, PopupKind::Choices);
    EXPECT_EQ(form.popup.narrowing, "gre");
    EXPECT_EQ(form.popup.matches, (std::vector<int>{11}));
    EXPECT_EQ(form.popup.highlight, 0);
    EXPECT_EQ(form_key(form, key(KeyKind::Enter)), FormResult::Changed);
    EXPECT_EQ(form.chosen("look"), 11);
    EXPECT_EQ(form.popup.kind, PopupKind::None);
    EXPECT_EQ(form.focus, 1);
}

// "m" keeps six labels, listed as 10, 11, 12, 7, 8, 9 rather than in index order. The highlight
// stays within positions 0 to 5: Up at 0 stays 0, Down at 5 stays 5. Narrowing to "mx" empties the
// matches and drops the highlight; Backspace then widens back to six matches with the highlight at
// 0, then to all fifteen.
TEST(ChoiceList, MovesAreClampedAndBackspaceWidens) {
    Form form = looks_form();
    type(form, "m");
    EXPECT_EQ(form.popup.matches, (std::vector<int>{10, 11, 12, 7, 8, 9}));
    const std::vector<std::pair<KeyEvent, int>> moves = {
        {key(KeyKind::Up), 0},       {key(KeyKind::Down), 1},     {KeyEvent::ctrl('n'), 2},
        {key(KeyKind::End), 5},      {key(KeyKind::Down), 5},     {KeyEvent::ctrl('p'), 4},
        {key(KeyKind::Home), 0},     {key(KeyKind::PageDown), 5}, {key(KeyKind::PageUp), 0},
        {key(KeyKind::Left), 0},     {key(KeyKind::Delete), 0},
    };
    for (const auto& [k, highlight] : moves) {
        EXPECT_EQ(form_key(form, k), FormResult::KeepOpen);
        EXPECT_EQ(form.popup.highlight, highlight) << key_name(k);
    }
    type(form, "x");
    EXPECT_TRUE(form.popup.matches.empty());
    EXPECT_EQ(form.popup.highlight, std::nullopt);
    // Nothing to take: the list stays for another try.
    EXPECT_EQ(form_key(form, key(KeyKind::Enter)), FormResult::KeepOpen);
    EXPECT_EQ(form.popup.kind, PopupKind::Choices);
    form_key(form, key(KeyKind::Backspace));
    EXPECT_EQ(form.popup.narrowing, "m");
    EXPECT_EQ(form.popup.matches.size(), 6u);
    EXPECT_EQ(form.popup.highlight, 0);
    form_key(form, key(KeyKind::Backspace));
    EXPECT_EQ(form.popup.narrowing, "");
    EXPECT_EQ(form.popup.matches.size(), 15u);
}

// Opening with space starts the highlight on the chosen label, 4; Down makes it 5 and Tab takes
// it, reporting Changed. Reopening on 5 and taking 5 again reports KeepOpen, though focus still
// moves on to field 1.
TEST(ChoiceList, OpensOnTheChosenLabelAndTabTakesTheHighlight) {
    Form form = looks_form();
    form.fields[0].chosen = 4;
    form_key(form, KeyEvent::character(' '));
    EXPECT_EQ(form.popup.kind, PopupKind::Choices);
    EXPECT_EQ(form.popup.highlight, 4);
    form_key(form, key(KeyKind::Down));
    EXPECT_EQ(form_key(form, key(KeyKind::Tab)), FormResult::Changed);
    EXPECT_EQ(form.chosen("look"), 5);
    // Taking the same label again is no change.
    form.focus_on(0);
    form_key(form, key(KeyKind::Enter));
    EXPECT_EQ(form_key(form, key(KeyKind::Enter)), FormResult::KeepOpen);
    EXPECT_EQ(form.focus, 1);
}

// The first Esc only closes the list, leaving the chosen label at 0; the second, with no list
// open, cancels the form.
TEST(ChoiceList, EscClosesTheListThenTheForm) {
    Form form = looks_form();
    form_key(form, key(KeyKind::Enter));
    EXPECT_EQ(form_key(form, key(KeyKind::Esc)), FormResult::KeepOpen);
    EXPECT_EQ(form.popup.kind, PopupKind::None);
    EXPECT_EQ(form.chosen("look"), 0);
    EXPECT_EQ(form_key(form, key(KeyKind::Esc)), FormResult::Cancel);
}

// A paste neither opens the list on a closed choice field nor narrows an open one.
TEST(ChoiceList, IgnoresPastes) {
    Form form = looks_form();
    form_key(form, KeyEvent::paste("green"));
    EXPECT_EQ(form.popup.kind, PopupKind::None);
    form_key(form, key(KeyKind::Enter));
    form_key(form, KeyEvent::paste("green"));
    EXPECT_EQ(form.popup.narrowing, "");
}

// A suggest field with four suggestions and an optional starting value, followed by a text field
// for focus to move to.
Form model_form(std::string_view value = "") {
    Form form;
    form.fields.push_back(
        FormField::suggest("model", "Model", "", value, {"llama3", "mistral", "codellama", "llama3.1"}));
    form.fields.push_back(FormField::text("after", "After", "", ""));
    form.focus_on(0);
    return form;
}

// "lla" gives matches 0, 3, 2: llama3 and llama3.1, which start with the text, before codellama,
// which only contains it. Unlike a choice list nothing is highlighted at first. "llaz" matches
// nothing and closes the list, one Backspace reopens it, and clearing the text closes it again.
TEST(SuggestionList, OpensOnTheMatchesOfWhatIsTyped) {
    Form form = model_form();
    type(form, "lla");
    EXPECT_EQ(form.popup.kind, PopupKind::Suggestions);
    EXPECT_EQ(form.popup.matches, (std::vector<int>{0, 3, 2}));
    EXPECT_EQ(form.popup.highlight, std::nullopt);
    type(form, "z");
    EXPECT_EQ(form.popup.kind, PopupKind::None);  // nothing matches
    form_key(form, key(KeyKind::Backspace));
    EXPECT_EQ(form.popup.kind, PopupKind::Suggestions);
    for (int i = 0; i < 3; ++i) form_key(form, key(KeyKind::Backspace));
    EXPECT_EQ(form.popup.kind, PopupKind::None);  // empty text
}

// From no highlight Up jumps to the last of three matches, 2; the next three presses reach 0 and
// stay there. Down gives 1, and matches[1] is suggestion 3, so Enter writes "llama3.1", closes the
// list and moves focus, reporting KeepOpen rather than Changed.
TEST(SuggestionList, HighlightMovesAndTaking) {
    Form form = model_form();
    type(form, "lla");
    form_key(form, key(KeyKind::Up));
    EXPECT_EQ(form.popup.highlight, 2);  // none highlighted: Up starts from the last
    form_key(form, key(KeyKind::Up));
    form_key(form, KeyEvent::ctrl('p'));
    form_key(form, key(KeyKind::Up));
    EXPECT_EQ(form.popup.highlight, 0);
    form_key(form, key(KeyKind::Down));
    EXPECT_EQ(form.popup.highlight, 1);
    EXPECT_EQ(form_key(form, key(KeyKind::Enter)), FormResult::KeepOpen);
    EXPECT_EQ(form.text("model"), "llama3.1");
    EXPECT_EQ(form.popup.kind, PopupKind::None);
    EXPECT_EQ(form.focus, 1);

    // "mis" matches only mistral; Ctrl-N highlights it and Tab writes it into the field.
    Form tabbed = model_form();
    type(tabbed, "mis");
    form_key(tabbed, KeyEvent::ctrl('n'));
    EXPECT_EQ(tabbed.popup.highlight, 0);
    form_key(tabbed, key(KeyKind::Tab));
    EXPECT_EQ(tabbed.text("model"), "mistral");
}

// With nothing highlighted, Tab just moves on, keeping the typed "ll". When the suggest field is
// the only field, Enter saves, as on any last field.
TEST(SuggestionList, WithoutAHighlightEnterAndTabActAsInTheField) {
    Form form = model_form();
    type(form, "ll");
    EXPECT_EQ(form_key(form, key(KeyKind::Tab)), FormResult::KeepOpen);
    EXPECT_EQ(form.focus, 1);
    EXPECT_EQ(form.text("model"), "ll");

    Form last = model_form();
    last.fields.pop_back();
    type(last, "ll");
    EXPECT_EQ(form_key(last, key(KeyKind::Enter)), FormResult::Save);
}

// Esc closes the list but keeps the typed text; a second Esc cancels.
TEST(SuggestionList, EscClosesTheListThenTheForm) {
    Form form = model_form();
    type(form, "ll");
    EXPECT_EQ(form_key(form, key(KeyKind::Esc)), FormResult::KeepOpen);
    EXPECT_EQ(form.popup.kind, PopupKind::None);
    EXPECT_EQ(form.text("model"), "ll");
    EXPECT_EQ(form_key(form, key(KeyKind::Esc)), FormResult::Cancel);
}

// Left only moves the cursor, so the list stays. Typing "x" at index 1 makes "lxl", which no
// suggestion contains, so the list closes.
TEST(SuggestionList, OtherKeysEditAndTheListComesBack) {
    Form form = model_form();
    type(form, "ll");
    form_key(form, key(KeyKind::Left));
    EXPECT_EQ(form.popup.kind, PopupKind::Suggestions);
    type(form, "x");
    EXPECT_EQ(form.text("model"), "lxl");
    EXPECT_EQ(form.popup.kind, PopupKind::None);
}

// On empty text Ctrl-N, Ctrl-P and Enter all open the full list in the given order, 0 to 3,
// without moving focus.
TEST(SuggestField, CtrlNAndEnterOnEmptyTextOpenEverySuggestion) {
    for (const KeyEvent& k : {KeyEvent::ctrl('n'), KeyEvent::ctrl('p'), key(KeyKind::Enter)}) {
        Form form = model_form();
        EXPECT_EQ(form_key(form, k), FormResult::KeepOpen);
        EXPECT_EQ(form.popup.kind, PopupKind::Suggestions) << key_name(k);
        EXPECT_EQ(form.popup.matches, (std::vector<int>{0, 1, 2, 3}));
        EXPECT_EQ(form.focus, 0);
    }
    // With a value Enter moves on; with no suggestions it never opens an empty list.
    Form valued = model_form("llama3");
    form_key(valued, key(KeyKind::Enter));
    EXPECT_EQ(valued.focus, 1);
    // Being the only field, the bare one saves on Enter.
    Form bare;
    bare.fields.push_back(FormField::suggest("model", "Model", "", "", {}));
    bare.focus_on(0);
    EXPECT_EQ(form_key(bare, key(KeyKind::Enter)), FormResult::Save);
    EXPECT_EQ(form_key(bare, KeyEvent::ctrl('n')), FormResult::KeepOpen);
    EXPECT_EQ(bare.popup.kind, PopupKind::None);
}

// focus_on selects "mistral", so "co" replaces it; only codellama, index 2, contains "co".
TEST(SuggestField, SelectedValueIsReplacedByTyping) {
    Form form = model_form("mistral");
    type(form, "co");
    EXPECT_EQ(form.text("model"), "co");
    EXPECT_EQ(form.popup.matches, (std::vector<int>{2}));
}

// A long text field of two lines between two text fields, focused from the start.
Form prompt_form() {
    Form form;
    form.fields.push_back(FormField::text("title", "Title", "", "t"));
    form.fields.push_back(FormField::long_text("prompt", "Instructions", "", "one\ntwo", 4));
    form.fields.push_back(FormField::text("after", "After", "", ""));
    form.focus_on(1);
    return form;
}

// Unlike a text field, focusing leaves the long text unselected, and Enter inserts a line break.
// The cursor starts at the end, so "x" goes on a new third line and Down from there leaves for
// field 2. After refocusing on the third line, two presses of Up reach the first line and a third
// leaves for field 0.
TEST(LongTextField, EnterBreaksTheLineAndUpDownLeaveOnlyAtTheEdges) {
    Form form = prompt_form();
    EXPECT_FALSE(form.fields[1].selected);
    EXPECT_EQ(form_key(form, key(KeyKind::Enter)), FormResult::KeepOpen);
    type(form, "x");
    EXPECT_EQ(form.text("prompt"), "one\ntwo\nx");
    form_key(form, key(KeyKind::Down));
    EXPECT_EQ(form.focus, 2);

    form.focus_on(1);
    form_key(form, key(KeyKind::Up));
    form_key(form, key(KeyKind::Up));
    EXPECT_EQ(form.focus, 1);
    EXPECT_TRUE(form.fields[1].editor.is_on_first_line());
    form_key(form, key(KeyKind::Up));
    EXPECT_EQ(form.focus, 0);

    form.focus_on(1);
    EXPECT_EQ(form_key(form, key(KeyKind::Tab)), FormResult::KeepOpen);
    EXPECT_EQ(form.focus, 2);
    form.focus_on(1);
    EXPECT_EQ(form_key(form, key(KeyKind::BackTab)), FormResult::KeepOpen);
    EXPECT_EQ(form.focus, 0);
    form.focus_on(1);
    EXPECT_EQ(form_key(form, key(KeyKind::Esc)), FormResult::Cancel);
}

// Builder of a form focused on an empty field, the text pasted into it, and the error expected, or
// none.
struct PasteCase {
    Form (*make)();
    std::string pasted;
    std::size_t length;  // of the field's text afterwards
    std::optional<std::string> message;
};

// Empties the name so the resulting length counts only the pasted text, then focuses it.
Form focused_on_name() {
    Form form = server_form();
    form.fields[0].editor.clear();
    form.focus_on(0);
    return form;
}

// prompt_form already focuses the prompt; only its text is emptied.
Form focused_on_prompt() {
    Form form = prompt_form();
    form.fields[1].editor.clear();
    return form;
}

// The name field holds at most 4,096 and the prompt 20,000: exactly 4,096 fits silently, one more
// is cut with a message. Control characters are dropped and reported: the escape case keeps only
// "a" and "red", length 4, so each whole sequence goes, and "line\r\n" keeps "line\n". Tab and
// line feed raise no message, though the 5-byte "a\tb\nc" measures 8.
TEST(FormPaste, CutOrCleanedPastesSaySo) {
    const std::string cut_message = "The pasted text was cut to 4,096 characters, this field's limit.";
    const std::string clean_message = "Control characters in the pasted text were left out.";
    const std::vector<PasteCase> cases = {
        {focused_on_name, std::string(100000, 'a'), 4096, cut_message},
        {focused_on_name, std::string(4096, 'a'), 4096, std::nullopt},
        {focused_on_name, std::string(4097, 'a'), 4096, cut_message},
        {focused_on_name, "a\x1b[31mred\x1b[0m", 4, clean_message},
        {focused_on_name, "line\r\n", 5, clean_message},
        {focused_on_name, "a\x07" "b", 2, clean_message},
        {focused_on_name, "a\tb\nc", 8, std::nullopt},  // tabs and line feeds are expected
        {focused_on_name, "plain", 5, std::nullopt},
        {focused_on_prompt, std::string(30000, 'b'), 20000,
         "The pasted text was cut to 20,000 characters, this field's limit."},
        {focused_on_prompt, "x\r\ny", 3, clean_message},
    };
    for (const PasteCase& c : cases) {
        Form form = c.make();
        EXPECT_EQ(form_key(form, KeyEvent::paste(c.pasted)), FormResult::KeepOpen);
        // Measures whichever field is focused, since the builders focus different fields.
        EXPECT_EQ(form.fields[static_cast<std::size_t>(form.focus)].editor.length(), c.length) << c.pasted.size();
        EXPECT_EQ(form.error, c.message) << c.pasted.size();
    }
}

// 4,000 selected z's plus 200 pasted a's would pass 4,096, but the selection is replaced first, so
// all 200 stay and no cut message appears.
TEST(FormPaste, ASelectedValueIsReplacedBeforeMeasuringTheRoom) {
    Form form = server_form();
    form.fields[0].editor.set_text(std::string(4000, 'z'));
    form.focus_on(0);
    form_key(form, KeyEvent::paste(std::string(200, 'a')));
    EXPECT_EQ(form.text("name"), std::string(200, 'a'));
    EXPECT_EQ(form.error, std::nullopt);
}

// On the api choice (2), Save (6) and Cancel (7) a paste, even one with an escape byte, changes no
// focus, message, list or field text compared with the state taken before it.
TEST(FormPaste, DoesNothingOnChoicesAndButtons) {
    for (const int focus : {2, 6, 7}) {
        Form form = server_form();
        form.focus_on(focus);
        const Form before = form;
        EXPECT_EQ(form_key(form, KeyEvent::paste("x\x1b")), FormResult::KeepOpen);
        EXPECT_EQ(form.focus, focus);
        EXPECT_EQ(form.error, std::nullopt);
        EXPECT_EQ(form.popup.kind, PopupKind::None);
        for (std::size_t i = 0; i < form.fields.size(); ++i) {
            EXPECT_EQ(form.fields[i].editor.text(), before.fields[i].editor.text());
        }
    }
}

// Clicking a text field focuses and selects it. On the model field a first click only focuses and
// a second opens all four suggestions; entry 2 is qwen2.5-coder, and taking it moves focus to 5
// and reports KeepOpen.
TEST(FormMouse, ClickingFieldsFocusesAndOpensLists) {
    Form form = server_form();
    EXPECT_EQ(form_click(form, FormClickKind::Field, 1), FormResult::KeepOpen);
    EXPECT_EQ(form.focus, 1);
    EXPECT_TRUE(form.fields[1].selected);

    // The model field: the first click focuses it, the second opens every suggestion.
    form_click(form, FormClickKind::Field, 4);
    EXPECT_EQ(form.popup.kind, PopupKind::None);
    form_click(form, FormClickKind::Field, 4);
    EXPECT_EQ(form.popup.kind, PopupKind::Suggestions);
    EXPECT_EQ(form.popup.matches.size(), 4u);
    EXPECT_EQ(form_click(form, FormClickKind::PopupEntry, 2), FormResult::KeepOpen);
    EXPECT_EQ(form.text("model"), "qwen2.5-coder");
    EXPECT_EQ(form.focus, 5);

    // A choice opens at once; a second click closes it.
    form_click(form, FormClickKind::Field, 2);
    EXPECT_EQ(form.focus, 2);
    EXPECT_EQ(form.popup.kind, PopupKind::Choices);
    EXPECT_EQ(form.popup.highlight, 0);
    form_click(form, FormClickKind::Field, 2);
    EXPECT_EQ(form.popup.kind, PopupKind::None);
    form_click(form, FormClickKind::Field, 2);
    EXPECT_EQ(form_click(form, FormClickKind::PopupEntry, 1), FormResult::Changed);
    EXPECT_EQ(form.chosen("api"), 1);
    EXPECT_EQ(form.focus, 3);

    // A click on another field closes an open list.
    form_click(form, FormClickKind::Field, 5);
    form_click(form, FormClickKind::Field, 0);
    EXPECT_EQ(form.popup.kind, PopupKind::None);
    EXPECT_EQ(form.focus, 0);
}

// The buttons act wherever focus is. A PopupEntry with no list open and Field 42, past the six
// fields, are ignored, leaving focus on 0.
TEST(FormMouse, ButtonsPressAndStaleTargetsDoNothing) {
    Form form = server_form();
    EXPECT_EQ(form_click(form, FormClickKind::SaveButton, 0), FormResult::Save);
    EXPECT_EQ(form_click(form, FormClickKind::CancelButton, 0), FormResult::Cancel);
    EXPECT_EQ(form_click(form, FormClickKind::PopupEntry, 0), FormResult::KeepOpen);
    EXPECT_EQ(form_click(form, FormClickKind::Field, 42), FormResult::KeepOpen);
    EXPECT_EQ(form.focus, 0);
}

// On a suggestion list the wheel sets no highlight. On a choice field it does nothing until the
// list opens at 0; then two steps with false reach 2 and one with true comes back to 1.
TEST(FormMouse, TheWheelMovesOnlyInAChoiceList) {
    Form form = model_form();
    type(form, "ll");
    form_wheel(form, false);
    EXPECT_EQ(form.popup.highlight, std::nullopt);
    EXPECT_EQ(form.focus, 0);

    Form looks = looks_form();
    form_wheel(looks, false);
    EXPECT_EQ(looks.focus, 0);
    EXPECT_EQ(looks.popup.kind, PopupKind::None);
    form_key(looks, key(KeyKind::Enter));
    form_wheel(looks, false);
    form_wheel(looks, false);
    EXPECT_EQ(looks.popup.highlight, 2);
    form_wheel(looks, true);
    EXPECT_EQ(looks.popup.highlight, 1);
}

}  // namespace
}  // namespace kelvo
