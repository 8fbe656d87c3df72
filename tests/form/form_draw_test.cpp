/*
 * Draws forms onto an in-memory Screen and compares the plain text, cell styles, cursor position
 * and click targets with exact expectations. Every drawing goes through the draw helper, which
 * calls settle_form before draw_form with the same screen size. form_layout is queried on its own
 * to check box width, the label column and which fields are visible. Keys and typing go through
 * form_key and the type fixture, so each drawing reflects the form's own editing and popup state.
 */
#include "form/form_draw.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "form/form_fixtures.h"
#include "form/form_layout.h"
#include "ui/look.h"

namespace kelvo {
namespace {

using testing::key;
using testing::look_labels;
using testing::server_form;
using testing::type;

// A look whose roles all differ in colour, so that every role check means something.
constexpr int kLook = 13;

// Expected styles are taken from the same look that draw_form is given, so they match what it
// paints.
Style role(StyleRole r) { return style_for(kLook, r); }
// Most text inside the box lies on the dialog background. Its expected style is therefore the
// role's colours with the background replaced by the dialog's.
Style on_dialog(StyleRole r) { return role(r).with_bg(role(StyleRole::Dialog).bg); }

// One drawing: the screen, what draw_form returned (cursor and click targets) and the screen text
// split into rows.
struct Drawn {
    Screen screen;
    FormDrawing drawing;
    std::vector<std::string> rows;

    std::string text() const {
        std::string out;
        for (const std::string& row : rows) out += row + "\n";
        return out;
    }
};

// The glyph set defaults to ASCII, so borders read as + - | and secret values as *.
Drawn draw(Form& form, int width, int height, const GlyphSet& glyphs = GlyphSet::ascii()) {
    Drawn drawn{Screen(width, height), {}, {}};
    // settle_form runs with the same size first, so any state the form adjusts to the screen is in
    // place before drawing.
    settle_form(form, width, height);
    drawn.drawing = draw_form(drawn.screen, form, kLook, glyphs);
    const std::string text = to_plain_text(drawn.screen);
    std::size_t start = 0;
    // Rows are cut at each newline, so an empty screen row becomes an empty string, as the blank
    // rows in the expected texts show.
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        drawn.rows.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return drawn;
}

// Puts a newline after each expected row so the result compares directly with Drawn::text.
std::string lines(const std::vector<std::string>& rows) {
    std::string text;
    for (const std::string& row : rows) text += row + "\n";
    return text;
}

// The box is 12 rows high: a top border, six fields, a spacer, one help line, buttons, the hint
// and a bottom border. At height 20 that leaves (20 - 12) / 2 = 4 blank rows above it and 4 below.
TEST(DrawForm, ServerFormAtEightyColumns) {
    Form form = server_form();
    const Drawn drawn = draw(form, 80, 20);
    EXPECT_EQ(drawn.text(),
              lines({
                  "",
                  "",
                  "",
                  "",
                  " +- Edit server --------------------------------------------------------------+",
                  " |> Name              [home                                                ]  |",
                  " |  Address           [http://127.0.0.1:11434                              ]  |",
                  " |  Type              [Ollama                                             v]  |",
                  " |  API key           [*******                                             ]  |",
                  " |  Default model     [                                                   v]  |",
                  " |  Check certificate [Yes                                                v]  |",
                  " |                                                                            |",
                  " |  Any name you like, shown in lists.                                        |",
                  " |                            [ Save ]  [ Cancel ]                            |",
                  " |  Tab move  Enter next/open  Ctrl-S save  Esc cancel                        |",
                  " +----------------------------------------------------------------------------+",
                  "",
                  "",
                  "",
                  "",
              }));
    // The value box opens at column 22 and home fills columns 23 to 26. The cursor is at 27
    // because the editor's cursor starts at the end of the value.
    EXPECT_EQ(drawn.drawing.cursor, (CursorPos{27, 5}));

    const Screen& s = drawn.screen;
    EXPECT_EQ(s.at(2, 5).style, on_dialog(StyleRole::Accent));                // pointer
    EXPECT_EQ(s.at(4, 5).style, on_dialog(StyleRole::Normal).with_bold());    // focused label
    EXPECT_EQ(s.at(4, 6).style, on_dialog(StyleRole::Normal));                // another label
    EXPECT_EQ(s.at(22, 5).style, on_dialog(StyleRole::Border));               // [
    EXPECT_EQ(s.at(75, 5).style, on_dialog(StyleRole::Border));               // ]
    EXPECT_EQ(s.at(23, 5).style, role(StyleRole::ButtonFocused));             // selected "home"
    EXPECT_EQ(s.at(27, 5).style, role(StyleRole::FieldFocused));              // after it
    EXPECT_EQ(s.at(23, 6).style, role(StyleRole::Field));                     // unfocused value
    EXPECT_EQ(s.at(74, 7).style, role(StyleRole::Dim).with_bg(role(StyleRole::Field).bg));  // v
    EXPECT_EQ(s.at(4, 12).style, on_dialog(StyleRole::Dim));                  // help
    EXPECT_EQ(s.at(30, 13).style, role(StyleRole::Field));                    // Save, not focused
    EXPECT_EQ(s.at(4, 14).style, on_dialog(StyleRole::Dim));                  // hint
    EXPECT_EQ(s.at(3, 8).style, role(StyleRole::Dialog));                     // row filled in dialog
    EXPECT_TRUE(s.at(6, 4).style.bold);                                      // the title

    std::vector<FormClick> expected;
    // Each of the six field rows is one click target across the inside of the box, columns 2 to
    // 77, carrying the field's index. The two buttons follow in order.
    for (int i = 0; i < 6; ++i) expected.push_back(FormClick{2, 5 + i, 76, 1, FormClickKind::Field, i});
    // Save spans 8 columns from 30 and Cancel 10 from 40: 30 + 8 + 2 = 40, two spaces apart.
    expected.push_back(FormClick{30, 13, 8, 1, FormClickKind::SaveButton, 0});
    expected.push_back(FormClick{40, 13, 10, 1, FormClickKind::CancelButton, 0});
    ASSERT_EQ(drawn.drawing.clicks.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const FormClick& got = drawn.drawing.clicks[i];
        // std::tie compares all six members at once; the index is printed so a failing target can
        // be found.
        EXPECT_EQ(std::tie(got.x, got.y, got.width, got.height, got.kind, got.index),
                  std::tie(expected[i].x, expected[i].y, expected[i].width, expected[i].height, expected[i].kind,
                           expected[i].index))
            << i;
    }
}

// asked is form.width, screen is the screen width, and width is the expected box width.
struct WidthCase {
    int asked;
    int screen;
    int width;
};

// The asked width is raised to 60 and then limited by the screen. At 80 and 60 columns a
// one-column margin is kept on each side (60 on 60 gives 58). At 25 only one column is given up,
// and at 20 or 10 the box takes the whole width.
TEST(FormLayout, BoxWidthIsRaisedTo60AndCutToTheScreen) {
    const std::vector<WidthCase> cases = {
        {46, 80, 60}, {46, 60, 58}, {78, 80, 78}, {120, 80, 78}, {46, 25, 24}, {46, 20, 20}, {46, 10, 10},
    };
    for (const WidthCase& c : cases) {
        Form form = server_form();
        form.width = c.asked;
        EXPECT_EQ(form_layout(form, c.screen, 24).width, c.width) << c.asked << " on " << c.screen;
        const Drawn drawn = draw(form, c.screen, 24);
        // The top border row is found from the layout's y. The box must be centred: its first + at
        // (screen - width) / 2, for example (80 - 78) / 2 = 1, and its two corners width columns
        // apart.
        const std::string& top = drawn.rows[static_cast<std::size_t>(form_layout(form, c.screen, 24).y)];
        EXPECT_EQ(top.find('+'), static_cast<std::size_t>((c.screen - c.width) / 2)) << c.asked << " on " << c.screen;
        EXPECT_EQ(top.rfind('+') - top.find('+') + 1, static_cast<std::size_t>(c.width))
            << c.asked << " on " << c.screen;
    }
}

// The label has 41 characters, and a 60-wide box has an inside of 55. Half of that, rounded down,
// gives 27 columns for the label, which is cut with ~, and 26 for the value.
TEST(FormLayout, LabelColumnIsAtMostHalfTheInside) {
    Form form;
    form.width = 46;
    form.fields.push_back(FormField::text("a", "A label that goes on and on and on and on", "", "value"));
    const FormLayout layout = form_layout(form, 80, 24);
    EXPECT_EQ(layout.inner, 55);
    EXPECT_EQ(layout.label_width, 27);
    EXPECT_EQ(layout.value_width, 26);
    const Drawn drawn = draw(form, 80, 24);
    EXPECT_EQ(drawn.rows[10], "          |> A label that goes on and o~ [value                   ]  |");

    form.fields[0].label = "Ab";
    // A short label takes only its own 2 columns, so the value box grows to 51.
    EXPECT_EQ(form_layout(form, 80, 24).label_width, 2);
    EXPECT_EQ(form_layout(form, 80, 24).value_width, 51);
    // On a tiny screen the value box keeps its four columns.
    EXPECT_EQ(form_layout(form, 8, 24).value_width, 4);
}

// height is the screen height and focus the focused index; the rest are the expected visible field
// rows, the first visible field and the box height.
struct AreaCase {
    int height;
    int focus;
    int rows;
    int first;
    int box_height;
};

// Besides the fields, the box needs five rows (two borders, a spacer, the buttons, the hint) plus
// one per help line. At height 12 the box is 10 rows with room for 4 fields. Focus 3 fits from
// field 0, while focus 5 moves the window to start at 2.
TEST(FormLayout, FieldAreaShowsTheFocusedField) {
    // Six fields of one row; each help is one line.
    const std::vector<AreaCase> cases = {
        {24, 5, 6, 0, 12}, {12, 0, 4, 0, 10}, {12, 3, 4, 0, 10}, {12, 5, 4, 2, 10},
        {12, 6, 5, 1, 10},  // a button: the last fields, and no help
        {8, 5, 1, 5, 7},    // at least one row
        {5, 2, 1, 2, 5},    // the box is cut to the screen
    };
    for (const AreaCase& c : cases) {
        Form form = server_form();
        form.focus_on(c.focus);
        const FormLayout layout = form_layout(form, 80, c.height);
        EXPECT_EQ(layout.field_rows, c.rows) << c.height << " " << c.focus;
        EXPECT_EQ(layout.first_field, c.first) << c.height << " " << c.focus;
        EXPECT_EQ(layout.height, c.box_height) << c.height << " " << c.focus;
        // The box is centred vertically, rounding down.
        EXPECT_EQ(layout.y, (c.height - c.box_height) / 2);
    }
}

TEST(FormLayout, LongTextRowsAndAnErrorTakeRoom) {
    Form form;
    form.fields.push_back(FormField::text("title", "Title", "", ""));
    form.fields.push_back(FormField::long_text("prompt", "Instructions", "", "", 4));
    form.fields.push_back(FormField::text("c", "C", "", ""));
    form.focus_on(2);
    // With enough room, Title, the four-row prompt and C need 1 + 4 + 1 = 6 field rows.
    EXPECT_EQ(form_layout(form, 80, 24).field_rows, 6);
    // 5 fixed rows and the error leave 4: the long text and the focused field.
    form.error = "Bad.";
    const FormLayout layout = form_layout(form, 80, 12);
    EXPECT_EQ(layout.field_rows, 4);
    EXPECT_EQ(layout.first_field, 2);
}

// Help is word-wrapped to the inside of the box and kept to three lines, with the rest dropped.
// The field's error follows on one line, cut with ~.
TEST(DrawForm, HelpWrapsToThreeLinesAndTheErrorFollows) {
    Form form;
    form.title = "Name";
    form.width = 46;
    form.fields.push_back(FormField::text(
        "name", "Name",
        "one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen sixteen "
        "seventeen eighteen nineteen twenty twenty-one twenty-two twenty-three twenty-four twenty-five "
        "twenty-six twenty-seven twenty-eight twenty-nine thirty",
        ""));
    // The error is attached to the field by its key and is drawn below that field's help.
    set_form_error(form, "name", "The server needs a name, and this message is far too long to fit in the box.");
    const Drawn drawn = draw(form, 60, 16);
    EXPECT_EQ(drawn.text(),
              lines({
                  "",
                  "",
                  "",
                  " +- Name -------------------------------------------------+",
                  " |> Name [                                             ]  |",
                  " |                                                        |",
                  " |  one two three four five six seven eight nine ten      |",
                  " |  eleven twelve thirteen fourteen fifteen sixteen       |",
                  " |  seventeen eighteen nineteen twenty twenty-one         |",
                  " |  The server needs a name, and this message is far too~ |",
                  " |                  [ Save ]  [ Cancel ]                  |",
                  " |  Tab move  Enter next/open  Ctrl-S save  Esc cancel    |",
                  " +--------------------------------------------------------+",
                  "",
                  "",
                  "",
              }));
    // Row 9 is the error, drawn in the Bad role; row 6 is the first help line, drawn dim.
    EXPECT_EQ(drawn.screen.at(4, 9).style, on_dialog(StyleRole::Bad));
    EXPECT_EQ(drawn.screen.at(4, 6).style, on_dialog(StyleRole::Dim));
}

// The key's text never reaches the screen: each character shows as a bullet in the Unicode glyph
// set. At height 24 the box starts at row 6, so field 3 is on row 10. Seven bullets fill columns
// 23 to 29, and End leaves the cursor at 30.
TEST(DrawForm, SecretFieldsShowOnlyBullets) {
    Form form = server_form();
    form.focus_on(3);
    form_key(form, key(KeyKind::End));
    const Drawn drawn = draw(form, 80, 24, GlyphSet::unicode());
    EXPECT_EQ(drawn.text().find("sk-1234"), std::string::npos);
    EXPECT_NE(drawn.text().find("[\u2022\u2022\u2022\u2022\u2022\u2022\u2022 "), std::string::npos);
    EXPECT_EQ(drawn.drawing.cursor, (CursorPos{30, 10}));
}

// With a button focused there is no text cursor and no field pointer. The hint switches to button
// keys, and Save takes the Current role while Cancel keeps Field.
TEST(DrawForm, ButtonFocusedHasNoCursorAndItsHint) {
    Form form = server_form();
    form.focus_on(form.save_button());
    const Drawn drawn = draw(form, 80, 24);
    EXPECT_EQ(drawn.drawing.cursor, std::nullopt);
    const FormLayout layout = form_layout(form, 80, 24);
    // The hint is the second row from the box's bottom and the buttons are the third, counted from
    // layout.y and layout.height.
    const auto hint_row = static_cast<std::size_t>(layout.y + layout.height - 2);
    EXPECT_EQ(drawn.rows[hint_row], " |  Left/Right switch  Enter press  Ctrl-S save  Esc cancel                   |");
    const int buttons = layout.y + layout.height - 3;
    EXPECT_EQ(drawn.screen.at(30, buttons).style, role(StyleRole::Current));
    EXPECT_EQ(drawn.screen.at(40, buttons).style, role(StyleRole::Field));
    EXPECT_EQ(drawn.text().find('>'), std::string::npos);  // no pointer on any field
}

// A value wider than its box scrolls sideways so the cursor column stays inside it.
TEST(DrawForm, LongValuesScrollSoTheCursorStaysInside) {
    Form form;
    form.width = 24;
    form.fields.push_back(FormField::text("url", "Url", "", "http://192.168.1.20:8080/v1"));
    form.fields.push_back(FormField::suggest("model", "Model", "", "qwen2.5-coder:32b-instruct", {"x"}));
    form.focus_on(0);
    // Focusing selected the value; clearing it leaves only the cursor position to decide what is
    // drawn.
    form.fields[0].selected = false;
    // 28 wide: inner 23, labels 5, value boxes of 16 with 14 columns inside (13 beside the triangle).
    Drawn drawn = draw(form, 30, 9);
    // The value box opens at column 10, so its inside runs from 11 to 24. With the cursor at the
    // end, the last 13 characters fill 11 to 23 and the cursor sits on 24.
    EXPECT_EQ(drawn.rows[2], " |> Url   [.1.20:8080/v1 ]  |");
    // The unfocused suggestion field also shows its tail, since the factory put its cursor at the
    // end.
    EXPECT_EQ(drawn.rows[3], " |  Model [32b-instruct v]  |");
    EXPECT_EQ(drawn.drawing.cursor, (CursorPos{24, 2}));

    form_key(form, key(KeyKind::Home));
    drawn = draw(form, 30, 9);
    // After Home the start of the address shows and the cursor is on the first inside column, 11.
    EXPECT_EQ(drawn.rows[2], " |> Url   [http://192.168]  |");
    EXPECT_EQ(drawn.drawing.cursor, (CursorPos{11, 2}));

    // Wide characters count two columns each and are never cut in half at the left edge.
    form.fields[0].editor.set_text("\u4e2d\u6587\u4e2d\u6587\u4e2d\u6587\u4e2d\u6587xy");
    drawn = draw(form, 30, 9);
    EXPECT_EQ(drawn.rows[2], " |> Url   [ \u6587\u4e2d\u6587\u4e2d\u6587xy ]  |");
    EXPECT_EQ(drawn.drawing.cursor, (CursorPos{24, 2}));
}

// A long text field shows its rows count of lines, scrolled so the cursor's line is visible. With
// the cursor at the end of five lines, the last three show.
TEST(DrawForm, LongTextShowsTheRowsUpToTheCursor) {
    Form form;
    form.title = "Chat details";
    form.fields.push_back(FormField::text("title", "Title", "", "Notes"));
    form.fields.push_back(FormField::long_text("prompt", "Instructions", "", "one\ntwo\nthree\nfour\nfive", 3));
    form.focus_on(1);
    Drawn drawn = draw(form, 62, 12);
    EXPECT_EQ(drawn.text(),
              lines({
                  "",
                  " +- Chat details -------------------------------------------+",
                  " |  Title        [Notes                                  ]  |",
                  " |> Instructions [three                                  ]  |",
                  " |               [four                                   ]  |",
                  " |               [five                                   ]  |",
                  " |                                                          |",
                  " |                   [ Save ]  [ Cancel ]                   |",
                  " |  Tab move  Enter new line  Ctrl-S save  Esc cancel       |",
                  " +----------------------------------------------------------+",
                  "",
                  "",
              }));
    // The text starts at column 18, so the cursor after five is at 18 + 4 = 22, on row 5, the
    // third row of the field.
    EXPECT_EQ(drawn.drawing.cursor, (CursorPos{22, 5}));
    // Every row of the field is a click target of the field.
    int prompt_rows = 0;
    for (const FormClick& click : drawn.drawing.clicks) {
        if (click.kind == FormClickKind::Field && click.index == 1) ++prompt_rows;
    }
    EXPECT_EQ(prompt_rows, 3);

    // Four Up presses move from the fifth line to the first, and the window scrolls back to lines
    // one to three. The cursor column is held at the end of the shorter line one: 18 + 3 = 21.
    for (int i = 0; i < 4; ++i) form_key(form, key(KeyKind::Up));
    drawn = draw(form, 62, 12);
    EXPECT_EQ(drawn.rows[3], " |> Instructions [one                                    ]  |");
    EXPECT_EQ(drawn.rows[5], " |               [three                                  ]  |");
    EXPECT_EQ(drawn.drawing.cursor, (CursorPos{21, 3}));

    // A line wider than the box is fitted with the ellipsis, the cursor kept in the box.
    form.fields[1].editor.set_text(std::string(70, 'w'));
    drawn = draw(form, 62, 12);
    EXPECT_EQ(drawn.rows[3], " |> Instructions [" + std::string(38, 'w') + "~]  |");
    EXPECT_EQ(drawn.drawing.cursor, (CursorPos{56, 3}));
}

// Typing o on a focused choice opens its list under the field. The list is titled with the typed
// text, narrowed to the matching entries, and covers the rows beneath. The text cursor is hidden
// and the hint changes to list keys.
TEST(DrawForm, ChoiceListUnderTheFieldNarrowedByTyping) {
    Form form = server_form();
    form.focus_on(2);
    type(form, "o");
    const Drawn drawn = draw(form, 80, 20);
    EXPECT_EQ(drawn.rows[7], " |> Type              [Ollama                                             v]  |");
    EXPECT_EQ(drawn.rows[8], " |  API key           +- o ---------------+                                ]  |");
    EXPECT_EQ(drawn.rows[9], " |  Default model     | Ollama            |                               v]  |");
    EXPECT_EQ(drawn.rows[10], " |  Check certificate | OpenAI-compatible |                               v]  |");
    EXPECT_EQ(drawn.rows[11], " |                    +-------------------+                                   |");
    EXPECT_EQ(drawn.rows[14], " |  Type to narrow  Up/Down move  Enter choose  Esc close                     |");
    EXPECT_EQ(drawn.drawing.cursor, std::nullopt);

    const Screen& s = drawn.screen;
    const Style menu = role(StyleRole::Menu);
    const Style chosen = role(StyleRole::MenuSelected);
    // The highlighted entry's whole row uses MenuSelected. The first letter of each entry is
    // underlined because it is where the typed o matches.
    EXPECT_EQ(s.at(25, 8).style, role(StyleRole::Accent).with_bg(menu.bg));  // the narrowing text
    EXPECT_EQ(s.at(24, 9).style, chosen.with_underline());                    // O of Ollama
    EXPECT_EQ(s.at(25, 9).style, chosen);
    EXPECT_EQ(s.at(40, 9).style, chosen);                                     // the whole row
    EXPECT_EQ(s.at(24, 10).style, menu.with_underline());
    EXPECT_EQ(s.at(25, 10).style, menu);

    // The list entries are the last click targets, 19 columns across the list's inside, with
    // indexes 0 and 1.
    const FormClick& first = drawn.drawing.clicks[drawn.drawing.clicks.size() - 2];
    const FormClick& second = drawn.drawing.clicks.back();
    EXPECT_EQ(std::tie(first.x, first.y, first.width, first.kind, first.index),
              std::make_tuple(23, 9, 19, FormClickKind::PopupEntry, 0));
    EXPECT_EQ(std::tie(second.x, second.y, second.index), std::make_tuple(23, 10, 1));
}

// The list has 15 entries but room for 8 rows, so it scrolls to keep the highlight visible. End
// highlights the last entry, making scroll 15 - 8 = 7, and Home returns it to 0. The list may run
// past the bottom of the box.
TEST(DrawForm, ChoiceListScrollsToTheHighlightAndSaysNoMatch) {
    Form form;
    form.title = "Look";
    form.fields.push_back(FormField::choice("look", "Look", "", look_labels(), 0));
    form.focus_on(0);
    // Enter on a focused choice opens its list.
    form_key(form, key(KeyKind::Enter));
    form_key(form, key(KeyKind::End));
    Drawn drawn = draw(form, 60, 20);
    EXPECT_EQ(form.popup.scroll, 7);
    EXPECT_EQ(drawn.rows[8], " |> Look [Full color                                  v]  |");
    EXPECT_EQ(drawn.rows[9], " |       +---------------+                                |");
    EXPECT_EQ(drawn.rows[10], " |       | Autumn        | ]  [ Cancel ]                  |");
    EXPECT_EQ(drawn.rows[17], "         | Classic light |");
    EXPECT_EQ(drawn.rows[18], "         +---------------+");
    EXPECT_EQ(drawn.drawing.clicks.back().index, 14);
    // One field target, two buttons and one target per visible entry.
    EXPECT_EQ(drawn.drawing.clicks.size(), 1u + 2u + 8u);

    form_key(form, key(KeyKind::Home));
    drawn = draw(form, 60, 20);
    EXPECT_EQ(form.popup.scroll, 0);
    EXPECT_EQ(drawn.rows[10], " |       | Full color    | ]  [ Cancel ]                  |");

    // Text that matches nothing leaves a dim no match row, and no entry targets are added.
    type(form, "zz");
    drawn = draw(form, 60, 20);
    EXPECT_EQ(drawn.rows[9], " |       +- zz ----------+                                |");
    EXPECT_EQ(drawn.rows[10], " |       | no match      | ]  [ Cancel ]                  |");
    EXPECT_EQ(drawn.rows[11], " |  Type +---------------+n move  Enter choose  Esc close |");
    EXPECT_EQ(drawn.screen.at(11, 10).style, role(StyleRole::Dim).with_bg(role(StyleRole::Menu).bg));
    EXPECT_EQ(drawn.drawing.clicks.size(), 1u + 2u);
}

// The chosen entry is Winter, index 2. At height 18 the list cannot fit below the last field, so
// it opens above it. It is drawn over the box's top border, the fields and the title, and it
// starts at the first entry because the chosen one is already in view.
TEST(DrawForm, ListOpensAboveTheFieldWhenBelowIsOffTheScreen) {
    Form form;
    form.title = "Settings";
    for (const char* name : {"a", "b", "c", "d", "e", "f"}) {
        form.fields.push_back(FormField::text(name, name, "", ""));
    }
    form.fields.push_back(FormField::choice("look", "Look", "", look_labels(), 2));
    form.focus_on(6);
    form_key(form, key(KeyKind::Enter));
    const Drawn drawn = draw(form, 60, 18);
    EXPECT_EQ(drawn.text(),
              lines({
                  "         +---------------+",
                  "         | Full color    |",
                  "         | Blue/teal     |",
                  " +- Setti| Winter        |--------------------------------+",
                  " |  a    | Harbor        |                             ]  |",
                  " |  b    | Dusk          |                             ]  |",
                  " |  c    | Wendle        |                             ]  |",
                  " |  d    | Spring        |                             ]  |",
                  " |  e    | Autumn        |                             ]  |",
                  " |  f    +---------------+                             ]  |",
                  " |> Look [Winter                                      v]  |",
                  " |                                                        |",
                  " |                  [ Save ]  [ Cancel ]                  |",
                  " |  Type to narrow  Up/Down move  Enter choose  Esc close |",
                  " +--------------------------------------------------------+",
                  "",
                  "",
                  "",
              }));
}

// A suggestion matches anywhere in an entry, ignoring case, and the matched characters are
// underlined. LLA marks columns 24 to 26 of llama3 and 28 to 30 of codellama, with the entry that
// starts with the text listed first. After Down the first suggestion is highlighted while the
// field still shows the typed LLA.
TEST(DrawForm, SuggestionListUnderlinesWhatIsTyped) {
    Form form = server_form();
    form.focus_on(4);
    type(form, "LLA");
    form_key(form, key(KeyKind::Down));
    const Drawn drawn = draw(form, 80, 20);
    EXPECT_EQ(drawn.rows[9], " |> Default model     [LLA                                                v]  |");
    EXPECT_EQ(drawn.rows[10], " |  Check certificate +---------------+                                   v]  |");
    EXPECT_EQ(drawn.rows[11], " |                    | llama3        |                                       |");
    EXPECT_EQ(drawn.rows[12], " |  Used by chats on t| codellama     |                                       |");
    EXPECT_EQ(drawn.rows[13], " |                    +---------------+ [ Cancel ]                            |");
    EXPECT_EQ(drawn.drawing.cursor, std::nullopt);
    const Screen& s = drawn.screen;
    const Style chosen = role(StyleRole::MenuSelected);
    const Style menu = role(StyleRole::Menu);
    for (int c = 24; c < 27; ++c) EXPECT_EQ(s.at(c, 11).style, chosen.with_underline()) << c;
    EXPECT_EQ(s.at(27, 11).style, chosen);
    EXPECT_EQ(s.at(24, 12).style, menu);
    for (int c = 28; c < 31; ++c) EXPECT_EQ(s.at(c, 12).style, menu.with_underline()) << c;
}

// focus is the focused index, popup the open list kind, width the room for the hint, and hint the
// expected text.
struct HintCase {
    int focus;
    PopupKind popup;
    int width;
    std::string hint;
};

// Each state has a long hint and a shorter one used when the long one does not fit. For example,
// the field hint is 8 + 2 + 15 + 2 + 11 + 2 + 10 = 50 columns, so at 49 the short form appears.
// Focus 6 and 7 are the Save and Cancel buttons of the six-field form.
TEST(FormHint, LongWhenItFitsElseShort) {
    const std::vector<HintCase> cases = {
        {0, PopupKind::None, 50, "Tab move  Enter next/open  Ctrl-S save  Esc cancel"},
        {0, PopupKind::None, 49, "Tab move  Enter next  ^S save  Esc cancel"},
        {2, PopupKind::Choices, 53, "Type to narrow  Up/Down move  Enter choose  Esc close"},
        {2, PopupKind::Choices, 52, "Type to narrow  Enter choose  Esc close"},
        {4, PopupKind::Suggestions, 47, "Up/Down highlight  Enter or Tab take  Esc close"},
        {4, PopupKind::Suggestions, 46, "Up/Down  Enter takes  Esc close"},
        {6, PopupKind::None, 55, "Left/Right switch  Enter press  Ctrl-S save  Esc cancel"},
        {7, PopupKind::None, 54, "Left/Right  Enter press  Esc cancel"},
        {1, PopupKind::None, 49, "Tab move  Enter new line  Ctrl-S save  Esc cancel"},
        {1, PopupKind::None, 48, "Tab move  Enter line  ^S save  Esc cancel"},
    };
    for (const HintCase& c : cases) {
        Form form = server_form();
        // Field 1 is replaced by a long text so that focus 1 gives the Enter new line hint.
        form.fields[1] = FormField::long_text("prompt", "Instructions", "", "", 4);
        form.focus_on(c.focus);
        // The popup kind is set directly, without opening a list, because only the hint text is
        // compared.
        form.popup.kind = c.popup;
        EXPECT_EQ(form_hint(form, c.width), c.hint) << c.focus << " " << c.width;
    }
}

// A form that does something other than save names it on its button and in the hint, and the
// buttons stay centred with their click targets under the words.
TEST(DrawForm, TheFirstButtonSaysWhatTheFormDoes) {
    Form form;
    form.title = "Find in every chat";
    form.fields.push_back(FormField::text("text", "Text", "", "river"));
    // save_label renames the first button, and the Ctrl-S part of the hint uses the same word in
    // lowercase.
    form.save_label = "Find";
    form.focus_on(0);
    const Drawn drawn = draw(form, 80, 12);
    const std::string text = drawn.text();
    const std::size_t buttons = text.find("[ Find ]  [ Cancel ]");
    ASSERT_NE(buttons, std::string::npos) << text;
    EXPECT_EQ(text.find("[ Save ]"), std::string::npos) << text;
    EXPECT_NE(text.find("Ctrl-S find  Esc cancel"), std::string::npos) << text;

    // Click target 0 is the text field, so targets 1 and 2 are the buttons.
    const FormClick& find = drawn.drawing.clicks[1];
    const FormClick& cancel = drawn.drawing.clicks[2];
    EXPECT_EQ(find.kind, FormClickKind::SaveButton);
    EXPECT_EQ(cancel.kind, FormClickKind::CancelButton);
    // The save target's span on its row reads exactly the button text.
    EXPECT_EQ(drawn.rows[static_cast<std::size_t>(find.y)].substr(static_cast<std::size_t>(find.x),
                                                                   static_cast<std::size_t>(find.width)),
              "[ Find ]");
    EXPECT_EQ(cancel.x, find.x + find.width + 2);
    const std::string& row = drawn.rows[static_cast<std::size_t>(find.y)];
    // The gaps from the left border to the first [ and from the last ] to the right border may
    // differ by at most one column, so the button pair is centred.
    const std::size_t left = row.find('[') - row.find('|') - 1;
    const std::size_t right = row.rfind('|') - row.rfind(']') - 1;
    EXPECT_LE(left > right ? left - right : right - left, 1u) << row;
}

}  // namespace
}  // namespace kelvo
