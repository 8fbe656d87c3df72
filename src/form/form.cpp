/*
 * Builds form fields and finds them again by key. The four factories share named for the common
 * parts and give the text kinds an editor with its line mode and its limit (kTextFieldLimit or
 * kLongTextLimit), filled with the value. Form's lookups search fields in order by key and give
 * null, -1, an empty string or 0 when no field matches. focus_on clears every selection and any
 * open list before moving the focus. matching_entries orders the entries of a list for the open
 * popup.
 */
#include "form/form.h"

#include <algorithm>
#include <utility>

#include "text/lower_case.h"

namespace kelvo {
namespace {

TextEditor editor_with(EditorLines lines, std::size_t limit, std::string_view value) {
    TextEditor editor(lines, limit);
    editor.set_text(value);
    return editor;
}

FormField named(std::string key, std::string label, std::string help, FieldKind kind) {
    FormField field;
    field.key = std::move(key);
    field.label = std::move(label);
    field.help = std::move(help);
    field.kind = kind;
    return field;
}

// Choice fields have no editor; the other three kinds keep their value in one.
bool holds_text(const FormField& field) { return field.kind != FieldKind::Choice; }

}  // namespace

FormField FormField::text(std::string key, std::string label, std::string help, std::string_view value) {
    FormField field = named(std::move(key), std::move(label), std::move(help), FieldKind::Text);
    field.editor = editor_with(EditorLines::Single, kTextFieldLimit, value);
    return field;
}

FormField FormField::long_text(std::string key, std::string label, std::string help, std::string_view value,
                               int rows) {
    FormField field = named(std::move(key), std::move(label), std::move(help), FieldKind::LongText);
    field.editor = editor_with(EditorLines::Multi, kLongTextLimit, value);
    // A row count of 0 or less becomes 1.
    field.rows = std::max(rows, 1);
    return field;
}

FormField FormField::choice(std::string key, std::string label, std::string help, std::vector<std::string> choices,
                            int chosen) {
    FormField field = named(std::move(key), std::move(label), std::move(help), FieldKind::Choice);
    field.choices = std::move(choices);
    // Three choices with chosen 5 give 2, and -1 gives 0; with no choices the upper bound is also
    // 0, so chosen is 0.
    field.chosen = std::clamp(chosen, 0, std::max(static_cast<int>(field.choices.size()) - 1, 0));
    return field;
}

FormField FormField::suggest(std::string key, std::string label, std::string help, std::string_view value,
                             std::vector<std::string> suggestions) {
    FormField field = named(std::move(key), std::move(label), std::move(help), FieldKind::Suggest);
    field.editor = editor_with(EditorLines::Single, kTextFieldLimit, value);
    field.suggestions = std::move(suggestions);
    return field;
}

FormField* Form::field(std::string_view key) {
    const int index = field_index(key);
    // The pointer points into fields and lasts only while fields is not resized.
    return index < 0 ? nullptr : &fields[static_cast<std::size_t>(index)];
}

const FormField* Form::field(std::string_view key) const {
    const int index = field_index(key);
    return index < 0 ? nullptr : &fields[static_cast<std::size_t>(index)];
}

// When keys repeat, the first field with the key wins.
int Form::field_index(std::string_view key) const {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].key == key) return static_cast<int>(i);
    }
    return -1;
}

const std::string& Form::text(std::string_view key) const {
    // A static empty string, so the reference returned for a missing or choice field stays valid.
    static const std::string none;
    const FormField* found = field(key);
    return found != nullptr && holds_text(*found) ? found->editor.text() : none;
}

int Form::chosen(std::string_view key) const {
    const FormField* found = field(key);
    // A missing field or one that is not a choice also gives 0, the same as the first choice.
    return found != nullptr && found->kind == FieldKind::Choice ? found->chosen : 0;
}

void Form::focus_on(int index) {
    for (FormField& each : fields) each.selected = false;
    // Any list open under the old field is closed.
    popup = FormPopup{};
    // Clamped to 0 through Cancel; with no fields, 0 is the Save button.
    focus = std::clamp(index, 0, cancel_button());
    // A button has no value to select.
    if (on_button()) return;
    FormField& now = fields[static_cast<std::size_t>(focus)];
    // A whole value is usually replaced rather than edited, so typing starts afresh.
    now.selected = (now.kind == FieldKind::Text || now.kind == FieldKind::Suggest) && !now.editor.empty();
}

std::vector<int> matching_entries(const std::vector<std::string>& entries, std::string_view text) {
    const std::string wanted = lower_case(text);
    std::vector<int> starting;
    std::vector<int> containing;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // lower_case is applied to each entry and the text, and an empty text is found at 0, so
        // every entry lands in starting. For "ll" over {"hello","llama","phi"}, "llama" starts
        // with it, "hello" contains it, and the result is {1, 0}.
        const std::size_t at = lower_case(entries[i]).find(wanted);
        if (at == 0) {
            starting.push_back(static_cast<int>(i));
        } else if (at != std::string::npos) {
            containing.push_back(static_cast<int>(i));
        }
    }
    starting.insert(starting.end(), containing.begin(), containing.end());
    return starting;
}

}  // namespace kelvo
