// Forms shaped like the application's, for the form widget's tests.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "form/form.h"
#include "keys/key_event.h"
#include "ui/look_names.h"

namespace kelvo::testing {

// Builds the labels in look index order, 0 to kLookCount - 1, so a label's position in the choice
// list equals its look number.
inline std::vector<std::string> look_labels() {
    std::vector<std::string> labels;
    for (int look = 0; look < kLookCount; ++look) labels.emplace_back(look_info(look).label);
    return labels;
}

// Same as a text field with a fixed help line, except that secret is set.
inline FormField secret_field(std::string key, std::string label, std::string_view value) {
    FormField field = FormField::text(std::move(key), std::move(label), "Only if the server wants one.", value);
    field.secret = true;
    return field;
}

// name, url, api, key, model, tls: the server form's fields.
inline Form server_form() {
    Form form;
    form.title = "Edit server";
    form.width = 78;
    form.fields.push_back(FormField::text("name", "Name", "Any name you like, shown in lists.", "home"));
    form.fields.push_back(FormField::text("url", "Address", "Where it is.", "http://127.0.0.1:11434"));
    form.fields.push_back(FormField::choice("api", "Type", "Ollama or OpenAI.", {"Ollama", "OpenAI-compatible"}, 0));
    form.fields.push_back(secret_field("key", "API key", "sk-1234"));
    form.fields.push_back(FormField::suggest("model", "Default model", "Used by chats on this server.", "",
                                             {"llama3", "mistral", "qwen2.5-coder", "codellama"}));
    form.fields.push_back(FormField::choice("tls", "Check certificate", "For https:// servers.", {"Yes", "No"}, 0));
    // Focusing last leaves field 0 focused; the tests count fields 0 to 5, then the Save and
    // Cancel buttons as 6 and 7.
    form.focus_on(0);
    return form;
}

inline KeyEvent key(KeyKind kind) { return KeyEvent::named(kind); }

// Feeds each character as a typed key; returns the last result.
inline FormResult type(Form& form, std::string_view text) {
    // Starts at KeepOpen so an empty text returns it without calling form_key.
    FormResult result = FormResult::KeepOpen;
    // The cast keeps bytes above 127 from reaching character() as negative values.
    for (const char c : text) result = form_key(form, KeyEvent::character(static_cast<unsigned char>(c)));
    return result;
}

}  // namespace kelvo::testing
