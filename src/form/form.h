// A form: a modal box over a page with a title, a column of labelled fields, a help text, an
// error line and the Save and Cancel buttons. This is the widget alone: what a form does when it
// is saved belongs to the application, which reads the fields back by their keys.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "edit/text_editor.h"
#include "keys/key_event.h"
#include "keys/key_table.h"

namespace kelvo {

// Long text fields hold at most this many characters.
inline constexpr std::size_t kLongTextLimit = 20000;
// One-line text fields: far more than any name, address or key needs, and a 100,000-character
// paste is cut here rather than kept whole in a field one row high.
inline constexpr std::size_t kTextFieldLimit = 4096;
// The form box is never narrower than this (unless the screen is).
inline constexpr int kFormMinWidth = 60;

enum class FieldKind {
    Text,      // one line
    LongText,  // several lines; Enter inserts a line break
    Choice,    // one of a list of labels
    Suggest,   // one line with a list of suggestions (model names)
};

struct FormField {
    std::string key;    // what the application finds the field by: "name", "url", "model", ...
    std::string label;  // shown left of the value
    std::string help;   // shown under the fields while the field has the focus
    FieldKind kind = FieldKind::Text;
    TextEditor editor;                     // Text, LongText and Suggest
    std::vector<std::string> choices;      // Choice: the labels
    int chosen = 0;                        // Choice: always one, clamped to the labels
    std::vector<std::string> suggestions;  // Suggest
    int rows = 1;                          // LongText: the rows it takes in the form
    bool secret = false;                   // drawn as one bullet per character (API keys)
    bool selected = false;                 // typing replaces the whole value

    static FormField text(std::string key, std::string label, std::string help, std::string_view value);
    static FormField long_text(std::string key, std::string label, std::string help, std::string_view value,
                               int rows);
    static FormField choice(std::string key, std::string label, std::string help, std::vector<std::string> choices,
                            int chosen);
    static FormField suggest(std::string key, std::string label, std::string help, std::string_view value,
                             std::vector<std::string> suggestions);
};

enum class PopupKind { None, Suggestions, Choices };

// The list open under the focused field, at most one.
struct FormPopup {
    PopupKind kind = PopupKind::None;
    std::string narrowing;             // Choices: what the user typed to narrow the list
    std::vector<int> matches;          // indexes into the field's choices or suggestions, in shown order
    std::optional<int> highlight;      // a position in `matches`; none while the user only types
    int scroll = 0;                    // first shown position, kept by the drawing
};

struct Form {
    std::string title;
    std::vector<FormField> fields;
    int focus = 0;  // a field, then fields.size() for Save and fields.size() + 1 for Cancel
    FormPopup popup;
    std::optional<std::string> error;  // of the last failed save, shown until the next key
    int width = kFormMinWidth;         // what the form asks for; the drawing widens it to 60
    // The first button's word, and Ctrl-S's in the hint row: what saving the form does.
    std::string save_label = "Save";

    int save_button() const { return static_cast<int>(fields.size()); }
    int cancel_button() const { return static_cast<int>(fields.size()) + 1; }
    bool on_button() const { return focus >= save_button(); }

    FormField* field(std::string_view key);
    const FormField* field(std::string_view key) const;
    int field_index(std::string_view key) const;  // -1 when no field has the key
    // The text of a text field, or "" when there is no such field. A reference, so views of it
    // (trimmed values) stay valid while the form lives.
    const std::string& text(std::string_view key) const;
    // The chosen index of a choice field, or 0.
    int chosen(std::string_view key) const;
    // Puts the focus on a field (or a button), selecting a text field that has a value.
    void focus_on(int index);
};

// What a key or a click did to a form.
enum class FormResult {
    KeepOpen,  // nothing for the application to do
    Save,      // check and apply the form; on failure call set_form_error and keep it open
    Cancel,    // close it without changes
    Changed,   // a choice changed in place; the application may react (refresh a model field)
};

FormResult form_key(Form& form, const KeyEvent& key);

// The keys of a form as its help lists them. What most of them do depends on the field that has
// the focus and the list open under it, so only the keys that do the same everywhere have an
// action here; form_key hands the rest to the field.
using FormAction = FormResult (*)(Form& form, const KeyEvent& key);
using FormKeyRow = KeyRow<FormAction>;
const std::vector<FormKeyRow>& form_keys();
const KeyList& form_key_list();

// The failed save's message, shown in the form on the field named by its key.
void set_form_error(Form& form, std::string_view field_key, std::string message);

// Where a click on a form lands; the drawing records these.
enum class FormClickKind { Field, SaveButton, CancelButton, PopupEntry };
struct FormClick {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 1;
    FormClickKind kind = FormClickKind::Field;
    int index = 0;  // Field: the field; PopupEntry: the position in the popup's matches
};

FormResult form_click(Form& form, FormClickKind kind, int index);

// The mouse wheel over the form: Up or Down in an open choice list, nothing otherwise.
FormResult form_wheel(Form& form, bool up);

// The list's entries that contain the text, in lower case: those starting with it first, each
// group in list order. An empty text matches everything in order.
std::vector<int> matching_entries(const std::vector<std::string>& entries, std::string_view text);

}  // namespace kelvo
