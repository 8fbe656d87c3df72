/*
 * Turns key presses, wheel turns and clicks into changes to a form's focus, field values and open
 * list, and tells the caller whether to keep the form open, save, cancel or report a changed
 * choice. form_key clears the message and takes the focused field's one-key selected flag. It then
 * tries the bound rows of form_keys, then the buttons, then an open list that belongs to the
 * focused field's kind, and last the field's own handler. A list that reaches that last step is
 * closed first. Focus stops run from the fields to the save button and then the cancel button, and
 * wrap at both ends.
 */
#include "form/form.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "edit/text_motion.h"
#include "form/form_popup.h"
#include "text/clean.h"
#include "text/digit_groups.h"
#include "text/utf8.h"

namespace kelvo {
namespace {


// Printable means a Char key whose code point is not a control character; only such keys type,
// replace a selection or narrow a choice list.
bool is_printable(const KeyEvent& key) { return key.kind == KeyKind::Char && !is_control_character(key.ch); }

// The keys that move between fields wherever the focus may move freely.
bool is_next_key(const KeyEvent& key) {
    return key.kind == KeyKind::Tab || key.kind == KeyKind::Down || is_ctrl(key, 'n');
}
bool is_previous_key(const KeyEvent& key) {
    return key.kind == KeyKind::BackTab || key.kind == KeyKind::Up || is_ctrl(key, 'p');
}

// There are cancel_button() + 1 stops. The double modulo keeps a negative step in range: with 5
// stops and focus 0, step -1 gives ((-1 % 5) + 5) % 5 = 4, the cancel button. It always returns
// KeepOpen, so callers can return it directly.
FormResult move_focus(Form& form, int step) {
    const int stops = form.cancel_button() + 1;
    form.focus_on(((form.focus + step) % stops + stops) % stops);
    return FormResult::KeepOpen;
}

// Enter on a one-line field: the last field saves, any other moves on.
FormResult enter_on_line(Form& form) {
    // The last field is the stop just before the save button.
    if (form.focus == form.save_button() - 1) return FormResult::Save;
    return move_focus(form, 1);
}

// Takes the entry at this position of the open list into the focused field and moves on.
FormResult take_popup_entry(Form& form, int position) {
    // matches holds indices into the field's choices or suggestions, so position is first mapped
    // to entry. A choice reports Changed only when a different entry is taken; a suggestion
    // replaces the text but yields KeepOpen. Focus moves on either way, and move_focus's result is
    // dropped. The focus must be on a field and position must be within matches.
    FormField& field = form.fields[static_cast<std::size_t>(form.focus)];
    const int entry = form.popup.matches[static_cast<std::size_t>(position)];
    FormResult result = FormResult::KeepOpen;
    if (form.popup.kind == PopupKind::Choices) {
        if (field.chosen != entry) result = FormResult::Changed;
        field.chosen = entry;
    } else {
        field.editor.set_text(field.suggestions[static_cast<std::size_t>(entry)]);
    }
    move_focus(form, 1);
    return result;
}

// Control characters other than tab and line feed, which the editor's cleaning drops.
bool has_dropped_controls(std::string_view text) {
    // decode_utf8 advances pos past each code point, which is what ends the loop.
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char32_t cp = decode_utf8(text, pos);
        if (is_control_character(cp) && cp != U'\t' && cp != U'\n') return true;
    }
    return false;
}

// A paste changes the text silently otherwise: tell when it was cut or cleaned.
std::optional<std::string> paste_notice(const TextEditor& editor, std::string_view pasted) {
    // A limit of 0 means no limit. room is guarded so it cannot wrap below zero when the text is
    // already over the limit. Example: limit 10, length 8, five clean characters pasted: room is
    // 2, 5 > 2, so the cut notice is returned. Only one notice comes back, and the cut notice wins
    // over the control one.
    const std::size_t limit = editor.limit();
    if (limit != 0) {
        const std::size_t room = limit > editor.length() ? limit - editor.length() : 0;
        if (code_point_count(clean_text(pasted)) > room) {
            return "The pasted text was cut to " + group_digits(limit) + " characters, this field's limit.";
        }
    }
    if (has_dropped_controls(pasted)) return std::string("Control characters in the pasted text were left out.");
    return std::nullopt;
}

bool empties_selection(const KeyEvent& key) {
    return key.kind == KeyKind::Backspace || key.kind == KeyKind::Delete || is_ctrl(key, 'k') ||
           is_ctrl(key, 'u') || is_ctrl(key, 'w');
}

bool goes_to_start(const KeyEvent& key) {
    return key.kind == KeyKind::Left || key.kind == KeyKind::Home || is_ctrl(key, 'a');
}

// Edits a field's text. A selected value is replaced by what is typed or pasted, emptied by the
// deleting keys, and left with the cursor at its start by the keys that go left.
EditResult edit_text(Form& form, FormField& field, const KeyEvent& key, bool selected) {
    // When selected, typing or pasting clears the value and then falls through, so the new text
    // replaces it. The deleting keys and the left-going keys return without reaching apply_key.
    // After a delete, had_text decides whether the result counts as a change.
    TextEditor& editor = field.editor;
    if (selected) {
        if (is_printable(key) || key.kind == KeyKind::Paste) {
            editor.clear();
        } else if (empties_selection(key)) {
            const bool had_text = !editor.empty();
            editor.clear();
            return EditResult{true, had_text};
        } else if (goes_to_start(key)) {
            editor.move_to_start();
            return EditResult{true, false};
        }
    }
    // The notice is worked out before apply_key, on the text as it stands after any selection was
    // cleared. form_key has already reset the error, so a paste with nothing to report leaves no
    // message.
    if (key.kind == KeyKind::Paste) form.error = paste_notice(editor, key.text);
    return editor.apply_key(key);
}

// Up and Down count as next and previous keys here, so in a one-line field they move the focus.
FormResult text_field_key(Form& form, FormField& field, const KeyEvent& key, bool selected) {
    if (is_next_key(key)) return move_focus(form, 1);
    if (is_previous_key(key)) return move_focus(form, -1);
    if (key.kind == KeyKind::Enter) return enter_on_line(form);
    if (key.kind == KeyKind::Esc) return FormResult::Cancel;
    edit_text(form, field, key, selected);
    return FormResult::KeepOpen;
}

// Only Tab and Shift-Tab always leave a long text field. Enter inserts a line break, and Up or
// Down leave only from the first or last line; otherwise they reach the editor. No selection is
// honoured here, though form_key has already cleared the flag.
FormResult long_text_key(Form& form, FormField& field, const KeyEvent& key) {
    switch (key.kind) {
        case KeyKind::Tab: return move_focus(form, 1);
        case KeyKind::BackTab: return move_focus(form, -1);
        case KeyKind::Esc: return FormResult::Cancel;
        case KeyKind::Enter: field.editor.apply_key(KeyEvent::named(KeyKind::NewLine)); return FormResult::KeepOpen;
        case KeyKind::Up:
            if (field.editor.is_on_first_line()) return move_focus(form, -1);
            break;
        case KeyKind::Down:
            if (field.editor.is_on_last_line()) return move_focus(form, 1);
            break;
        default: break;
    }
    edit_text(form, field, key, false);
    return FormResult::KeepOpen;
}

FormResult choice_field_key(Form& form, FormField& field, const KeyEvent& key) {
    // Left and Right step through the choices and wrap. The zero check avoids a modulo by zero.
    // With a single choice the step lands on the same index, so the result is KeepOpen, not
    // Changed.
    const int count = static_cast<int>(field.choices.size());
    if (key.kind == KeyKind::Left || key.kind == KeyKind::Right) {
        if (count == 0) return FormResult::KeepOpen;
        const int before = field.chosen;
        const int step = key.kind == KeyKind::Right ? 1 : -1;
        field.chosen = ((field.chosen + step) % count + count) % count;
        return field.chosen == before ? FormResult::KeepOpen : FormResult::Changed;
    }
    // Space is tested before the printable case, so it opens the full list rather than narrowing
    // it by a space.
    if (key.kind == KeyKind::Enter || (key.kind == KeyKind::Char && key.ch == U' ')) {
        open_choice_list(form, field, "");
        return FormResult::KeepOpen;
    }
    if (is_printable(key)) {
        open_choice_list(form, field, utf8_encode(key.ch));
        return FormResult::KeepOpen;
    }
    if (is_next_key(key)) return move_focus(form, 1);
    if (is_previous_key(key)) return move_focus(form, -1);
    if (key.kind == KeyKind::Esc) return FormResult::Cancel;
    return FormResult::KeepOpen;
}

// refresh: open the list on the text's matches even when the key changed nothing (the list was
// open before it).
FormResult suggest_field_key(Form& form, FormField& field, const KeyEvent& key, bool selected, bool refresh) {
    // These are tested before is_next_key, which also matches Ctrl-N, so in a suggest field they
    // open the list instead of moving focus.
    if (is_ctrl(key, 'n') || is_ctrl(key, 'p')) {
        open_all_suggestions(form, field);
        return FormResult::KeepOpen;
    }
    if (key.kind == KeyKind::Enter) {
        // An empty field with suggestions opens them all on Enter; otherwise Enter acts as on a
        // one-line field.
        if (field.editor.empty() && !field.suggestions.empty()) {
            open_all_suggestions(form, field);
            return FormResult::KeepOpen;
        }
        return enter_on_line(form);
    }
    if (is_next_key(key)) return move_focus(form, 1);
    if (is_previous_key(key)) return move_focus(form, -1);
    if (key.kind == KeyKind::Esc) return FormResult::Cancel;
    const EditResult edit = edit_text(form, field, key, selected);
    if (edit.changed || refresh) open_matching_suggestions(form, field);
    return FormResult::KeepOpen;
}

// Left and Right swap between the two buttons, whichever one has the focus.
FormResult button_key(Form& form, const KeyEvent& key) {
    if (key.kind == KeyKind::Left || key.kind == KeyKind::Right) {
        form.focus = form.focus == form.save_button() ? form.cancel_button() : form.save_button();
        return FormResult::KeepOpen;
    }
    if (key.kind == KeyKind::Enter || (key.kind == KeyKind::Char && key.ch == U' ')) {
        return form.focus == form.save_button() ? FormResult::Save : FormResult::Cancel;
    }
    if (is_next_key(key)) return move_focus(form, 1);
    if (is_previous_key(key)) return move_focus(form, -1);
    if (key.kind == KeyKind::Esc) return FormResult::Cancel;
    return FormResult::KeepOpen;
}

FormResult choice_list_key(Form& form, FormField& field, const KeyEvent& key) {
    FormPopup& popup = form.popup;
    // last is -1 when nothing matches, and highlight then does nothing. With no highlight, Down
    // gives -1 + 1 = 0 and Up gives 1 - 1 = 0, so both start at the first entry. Clamping stops at
    // the ends instead of wrapping.
    const int last = static_cast<int>(popup.matches.size()) - 1;
    const auto highlight = [&](int position) {
        if (last >= 0) popup.highlight = std::clamp(position, 0, last);
    };
    switch (key.kind) {
        case KeyKind::Down: highlight(popup.highlight.value_or(-1) + 1); return FormResult::KeepOpen;
        case KeyKind::Up: highlight(popup.highlight.value_or(1) - 1); return FormResult::KeepOpen;
        case KeyKind::Home:
        case KeyKind::PageUp: highlight(0); return FormResult::KeepOpen;
        case KeyKind::End:
        case KeyKind::PageDown: highlight(last); return FormResult::KeepOpen;
        // Esc closes only the list; the next Esc reaches choice_field_key and cancels the form.
        case KeyKind::Esc: popup = FormPopup{}; return FormResult::KeepOpen;
        case KeyKind::Enter:
        case KeyKind::Tab:
            return popup.highlight ? take_popup_entry(form, *popup.highlight) : FormResult::KeepOpen;
        case KeyKind::Backspace:
            if (!popup.narrowing.empty()) {
                std::string narrowing = popup.narrowing;
                // previous_char finds where the last code point starts, so Backspace removes a
                // whole UTF-8 character. On an empty narrowing it does nothing.
                narrowing.erase(previous_char(narrowing, narrowing.size()));
                open_choice_list(form, field, std::move(narrowing));
            }
            return FormResult::KeepOpen;
        default: break;
    }
    if (is_ctrl(key, 'n')) return choice_list_key(form, field, KeyEvent::named(KeyKind::Down));
    if (is_ctrl(key, 'p')) return choice_list_key(form, field, KeyEvent::named(KeyKind::Up));
    // Space narrows here, since the list's own cases do not handle it.
    if (is_printable(key)) {
        std::string narrowing = popup.narrowing;
        append_utf8(narrowing, key.ch);
        open_choice_list(form, field, std::move(narrowing));
    }
    return FormResult::KeepOpen;
}

FormResult suggestion_list_key(Form& form, FormField& field, const KeyEvent& key, bool selected) {
    FormPopup& popup = form.popup;
    const int last = static_cast<int>(popup.matches.size()) - 1;
    if (key.kind == KeyKind::Down || is_ctrl(key, 'n')) {
        // With no highlight, Down starts at the first entry and Up at the last, unlike the choice
        // list. Neither wraps.
        if (last >= 0) popup.highlight = popup.highlight ? std::min(*popup.highlight + 1, last) : 0;
        return FormResult::KeepOpen;
    }
    if (key.kind == KeyKind::Up || is_ctrl(key, 'p')) {
        if (last >= 0) popup.highlight = popup.highlight ? std::max(*popup.highlight - 1, 0) : last;
        return FormResult::KeepOpen;
    }
    // Enter or Tab with nothing highlighted falls through. The list closes and the key goes to the
    // field, so Enter moves on or saves and Tab moves focus.
    if ((key.kind == KeyKind::Enter || key.kind == KeyKind::Tab) && popup.highlight) {
        return take_popup_entry(form, *popup.highlight);
    }
    if (key.kind == KeyKind::Esc) {
        popup = FormPopup{};
        return FormResult::KeepOpen;
    }
    // Any other key closes the list and is handled as a field key with refresh set. The list then
    // reopens on the current matches even when the key changed nothing.
    popup = FormPopup{};
    return suggest_field_key(form, field, key, selected, true);
}

}  // namespace

const std::vector<FormKeyRow>& form_keys() {
    using namespace bind;
    // Only the save row binds keys and an action; the other rows have no keys and a null action
    // and carry only hint text. Saving closes any open list first.
    static const std::vector<FormKeyRow> rows = {
        {{}, nullptr, "Tab  Down  Enter",
         "Next field; Enter on the last text field saves. Tab from the last field reaches the buttons."},
        {{}, nullptr, "Shift-Tab  Up", "Previous field."},
        {{ctrl('s'), fn(2)},
         [](Form& form, const KeyEvent&) {
             form.popup = FormPopup{};
             return FormResult::Save;
         },
         "Ctrl-S  F2", "Save from any field."},
        {{}, nullptr, "[ Save ] [ Cancel ]",
         "Enter or Space presses the button that is highlighted; Left and Right move between them."},
        {{}, nullptr, "Left Right", "Change a choice without opening it."},
        {{}, nullptr, "Enter on a choice", "Open its menu; type to narrow it."},
        {{}, nullptr, "Ctrl-N  Ctrl-P", "Move down and up in a menu or a list of suggestions."},
        // These two the application's forms handle before the form has the key.
        {{}, nullptr, "Ctrl-B", "Browse for a folder, where the field is a folder."},
        {{}, nullptr, "Ctrl-T", "In the server form: test the connection with what is typed."},
        {{}, nullptr, "Esc", "Close an open menu; a second Esc cancels the form."},
    };
    return rows;
}

const KeyList& form_key_list() { return key_list_of<form_keys>(); }

FormResult form_key(Form& form, const KeyEvent& key) {
    // Focus changes and mouse reports are not typing: they leave the message alone.
    if (key.kind == KeyKind::FocusIn || key.kind == KeyKind::FocusOut || key.kind == KeyKind::Mouse) {
        return FormResult::KeepOpen;
    }
    // Every other key clears the message, so an error lasts until the next real key.
    form.error.reset();
    // An out-of-range focus is passed back through focus_on before it is used as an index.
    if (form.focus < 0 || form.focus > form.cancel_button()) form.focus_on(form.focus);

    bool selected = false;
    FormField* field = nullptr;
    if (!form.on_button()) {
        field = &form.fields[static_cast<std::size_t>(form.focus)];
        // The selected flag is consumed on every key, including bound rows, so a selection lasts
        // for exactly one key.
        selected = std::exchange(field->selected, false);
    }
    // Bound rows come first, so Ctrl-S and F2 work from the buttons and from an open list.
    if (const FormKeyRow* row = row_for(form_keys(), key)) return row->action(form, key);
    if (field == nullptr) return button_key(form, key);

    // An open list is handled only when its kind fits the focused field. Any other list falls to
    // the reset below.
    switch (form.popup.kind) {
        case PopupKind::Choices:
            if (field->kind == FieldKind::Choice) return choice_list_key(form, *field, key);
            break;
        case PopupKind::Suggestions:
            if (field->kind == FieldKind::Suggest) return suggestion_list_key(form, *field, key, selected);
            break;
        case PopupKind::None: break;
    }
    form.popup = FormPopup{};
    switch (field->kind) {
        case FieldKind::Text: return text_field_key(form, *field, key, selected);
        case FieldKind::LongText: return long_text_key(form, *field, key);
        case FieldKind::Choice: return choice_field_key(form, *field, key);
        case FieldKind::Suggest: return suggest_field_key(form, *field, key, selected, false);
    }
    return FormResult::KeepOpen;
}

FormResult form_wheel(Form& form, bool up) {
    // Only an open choice list scrolls with the wheel, one entry per turn as with Up and Down. A
    // suggestion list ignores it.
    if (form.popup.kind != PopupKind::Choices || form.on_button()) return FormResult::KeepOpen;
    FormField& field = form.fields[static_cast<std::size_t>(form.focus)];
    return choice_list_key(form, field, KeyEvent::named(up ? KeyKind::Up : KeyKind::Down));
}

void set_form_error(Form& form, std::string_view field_key, std::string message) {
    // An unknown key still sets the message and closes the list, but leaves the focus where it
    // was. Clearing selected means the next key edits at the cursor instead of replacing the
    // value.
    const int index = form.field_index(field_key);
    if (index >= 0) {
        form.focus_on(index);
        form.fields[static_cast<std::size_t>(index)].selected = false;
    }
    form.popup = FormPopup{};
    form.error = std::move(message);
}

FormResult form_click(Form& form, FormClickKind kind, int index) {
    // A click clears the message just as a key does.
    form.error.reset();
    switch (kind) {
        case FormClickKind::SaveButton: form.popup = FormPopup{}; return FormResult::Save;
        case FormClickKind::CancelButton: form.popup = FormPopup{}; return FormResult::Cancel;
        case FormClickKind::PopupEntry:
            // A click on an entry is ignored unless a list is open, the focus is on a field and
            // the index falls within the matches.
            if (form.popup.kind == PopupKind::None || form.on_button() || index < 0 ||
                index >= static_cast<int>(form.popup.matches.size())) {
                return FormResult::KeepOpen;
            }
            return take_popup_entry(form, index);
        case FormClickKind::Field: break;
    }
    // Only a field index is accepted here; the buttons come through their own click kinds.
    if (index < 0 || index >= form.save_button()) return FormResult::KeepOpen;
    FormField& field = form.fields[static_cast<std::size_t>(index)];
    const bool was_focused = form.focus == index;
    // Clicking a focused choice whose list is open closes the list. Any other click on a choice
    // focuses it and opens the full list. A click on a suggest field that already has the focus
    // opens all its suggestions, and any other click only moves the focus.
    if (field.kind == FieldKind::Choice && was_focused && form.popup.kind == PopupKind::Choices) {
        form.popup = FormPopup{};
    } else if (field.kind == FieldKind::Choice) {
        if (!was_focused) form.focus_on(index);
        open_choice_list(form, field, "");
    } else if (field.kind == FieldKind::Suggest && was_focused) {
        open_all_suggestions(form, field);
    } else if (!was_focused) {
        form.focus_on(index);
    }
    return FormResult::KeepOpen;
}

}  // namespace kelvo
