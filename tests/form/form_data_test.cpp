/*
 * Checks Form and FormField without drawing anything. It covers the factories that set up each
 * field kind and its editor, value lookups by key, and how moving focus selects the value of the
 * field it lands on. It also checks how matching_entries orders entries for typed text. Forms come
 * from the server_form fixture, whose field order fixes the indexes used here: 2 is the api
 * choice, 3 the key and 4 the model.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "form/form.h"
#include "form/form_fixtures.h"

namespace kelvo {
namespace {

using testing::look_labels;
using testing::server_form;

TEST(FormFields, FactoriesSetTheEditorAndClampTheChoice) {
    const FormField text = FormField::text("name", "Name", "", "home");
    EXPECT_EQ(text.kind, FieldKind::Text);
    EXPECT_EQ(text.editor.text(), "home");
    // The cursor starts after the initial value: index 4 for home.
    EXPECT_EQ(text.editor.cursor_index(), 4u);
    EXPECT_EQ(text.editor.limit(), kTextFieldLimit);
    EXPECT_FALSE(text.editor.is_multi_line());

    // A long text field is multi-line, has its own larger limit, and keeps the number of rows it
    // is drawn with, here 4.
    const FormField prompt = FormField::long_text("prompt", "Instructions", "", "a\nb", 4);
    EXPECT_EQ(prompt.kind, FieldKind::LongText);
    EXPECT_TRUE(prompt.editor.is_multi_line());
    EXPECT_EQ(prompt.editor.limit(), kLongTextLimit);
    EXPECT_EQ(prompt.rows, 4);

    const FormField model = FormField::suggest("model", "Model", "", "llama3", {"llama3"});
    EXPECT_EQ(model.kind, FieldKind::Suggest);
    EXPECT_EQ(model.editor.limit(), kTextFieldLimit);

    // The chosen index is clamped into the list: 5 becomes the last index, 1, and -2 becomes 0. An
    // empty list gives 0.
    EXPECT_EQ(FormField::choice("a", "A", "", {"x", "y"}, 5).chosen, 1);
    EXPECT_EQ(FormField::choice("a", "A", "", {"x", "y"}, -2).chosen, 0);
    EXPECT_EQ(FormField::choice("a", "A", "", {}, 3).chosen, 0);
}

TEST(FormFields, ValuesByKey) {
    Form form = server_form();
    // Field 2 is the api choice, so the value set here is what chosen("api") reads back.
    form.fields[2].chosen = 1;
    EXPECT_EQ(form.text("url"), "http://127.0.0.1:11434");
    EXPECT_EQ(form.text("key"), "sk-1234");
    EXPECT_EQ(form.chosen("api"), 1);
    EXPECT_EQ(form.field_index("model"), 4);
    // An unknown key gives -1, a null pointer or empty text rather than failing. A key of the
    // wrong kind gives the empty value for the asked type.
    EXPECT_EQ(form.field_index("nope"), -1);
    EXPECT_EQ(form.field("nope"), nullptr);
    EXPECT_EQ(form.text("nope"), "");
    EXPECT_EQ(form.text("api"), "");  // a choice has no text
    EXPECT_EQ(form.chosen("name"), 0);
}

// Landing on a text field that has a value selects it. An empty field or a choice is not selected,
// and leaving a field drops its selection.
TEST(FormFocus, SelectsOnlyTextFieldsThatHaveAValue) {
    Form form = server_form();
    EXPECT_TRUE(form.fields[0].selected);
    form.focus_on(4);  // the empty model field
    EXPECT_FALSE(form.fields[4].selected);
    EXPECT_FALSE(form.fields[0].selected);  // left behind
    form.focus_on(2);
    EXPECT_FALSE(form.fields[2].selected);
    form.focus_on(3);
    EXPECT_TRUE(form.fields[3].selected);
    // Focusing a button also clears the selection of the field that was left.
    form.focus_on(form.save_button());
    EXPECT_TRUE(form.on_button());
    EXPECT_FALSE(form.fields[3].selected);
    // An index past the end lands on the cancel button.
    form.focus_on(99);
    EXPECT_EQ(form.focus, form.cancel_button());
}

struct MatchCase {
    std::vector<std::string> entries;
    std::string text;
    std::vector<int> expected;
};

// Entries whose label starts with the text come first, then entries containing it elsewhere, each
// group in list order. Case is ignored, also for non-ASCII letters, but accents are not folded, so
// arg does not match är. For example, gre gives Green tea (1) and grey (3), then Mono green (0)
// and evergreen (2).
TEST(MatchingEntries, StartingOnesFirstThenTheRestInListOrder) {
    const std::vector<MatchCase> cases = {
        {{"Mono green", "Green tea", "evergreen", "grey", "blue"}, "gre", {1, 3, 0, 2}},
        {{"a", "b", "c"}, "", {0, 1, 2}},
        {{"Llama3", "LLAMA2", "codellama"}, "lLaMa", {0, 1, 2}},
        {{"Ärger", "der Ärger", "arg"}, "är", {0, 1}},
        {{"abc"}, "abcd", {}},
        {{}, "a", {}},
        {look_labels(), "gre", {11}},
        {look_labels(), "mono", {10, 11, 12}},
        {look_labels(), "li", {14}},
        {look_labels(), "er", {2, 8, 12}},
        {look_labels(), "M", {10, 11, 12, 7, 8, 9}},
    };
    for (const MatchCase& c : cases) {
        EXPECT_EQ(matching_entries(c.entries, c.text), c.expected) << "text: " << c.text;
    }
}

}  // namespace
}  // namespace kelvo
