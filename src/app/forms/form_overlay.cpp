/*
 * Routes the keys, clicks and wheel turns of an open form: each goes to the form itself, and the
 * FormResult it returns is applied here. A save picks the save function by the kind of FormData
 * stored beside the form, and a refusal puts the form back with an error on the named field. F1,
 * Ctrl-T on the server form and Ctrl-B on a form with a folder field are caught before the form
 * sees the key. Each handler reads the overlay as a FormOverlay, so it must be called only while a
 * form is the open overlay.
 */
#include "app/forms/form_overlay.h"

#include "app/app_keys.h"
#include "app/forms/form_saving.h"
#include "app/browser/browser_actions.h"
#include "overloaded.h"

namespace kelvo {
namespace {

// One handler per kind of form data, so a new kind of form without a save function here does not
// compile; sort, search and filter also pass their data on because it names the page they act on.
FormOutcome save(App& app, const FormOverlay& overlay) {
    return std::visit(overloaded{
                          [&](const ServerFormData&) { return save_server_form(app, overlay); },
                          [&](const ToolServerFormData&) { return save_tool_server_form(app, overlay); },
                          [&](const ChatDetailsData&) { return save_chat_details_form(app, overlay); },
                          [&](const NewChatData&) { return save_new_chat_form(app, overlay); },
                          [&](const CloneChatData&) { return save_clone_chat_form(app, overlay); },
                          [&](const ModelNameData&) { return save_model_name_form(app, overlay); },
                          [&](const ExportData&) { return save_export_form(app, overlay); },
                          [&](const SaveCodeData&) { return save_code_form(app, overlay); },
                          [&](const SortFormData& sort) { return save_sort_form(app, overlay, sort); },
                          [&](const SearchPromptData& search) { return save_search_prompt(app, overlay, search); },
                          [&](const FilterPromptData& filter) { return save_filter_prompt(app, overlay, filter); },
                          [&](const SettingsFormData&) { return save_settings_form(app, overlay); },
                          [&](const FindFormData&) { return save_find_form(app, overlay); },
                      },
                      overlay.data);
}

// The form leaves the overlay while it is applied, so that what saving opens (a question, a
// new tab) is not overwritten; a refused form comes back with its message.
void save_form(App& app) {
    // Moved out before closing, so the form and its data outlive the overlay while the save runs.
    FormOverlay taken = std::move(*app.overlay.as<FormOverlay>());
    app.overlay.close();
    if (FormOutcome problem = save(app, taken)) {
        set_form_error(taken.form, problem->field, std::move(problem->message));
        // The refused form comes back only if saving opened nothing else; otherwise that overlay
        // stays and the form and its message are dropped.
        if (!app.overlay.open()) app.overlay.layer = std::move(taken);
    }
}

// A choice changed: the chat forms offer the models of the server chosen.
void changed(App& app, FormOverlay& overlay) {
    // Only the three chat forms react to a changed choice; in every other form a choice change
    // needs no follow-up.
    const bool chat_form = std::visit(overloaded{
                                          [](const ChatDetailsData&) { return true; },
                                          [](const NewChatData&) { return true; },
                                          [](const CloneChatData&) { return true; },
                                          [](const auto&) { return false; },
                                      },
                                      overlay.data);
    if (chat_form) chat_form_server_changed(app, overlay.form);
}

void apply(App& app, FormResult result) {
    switch (result) {
        case FormResult::KeepOpen: return;
        case FormResult::Save: save_form(app); return;
        case FormResult::Cancel: app.overlay.close(); return;
        // The overlay is still the form here, since form_key just handled it without closing
        // anything.
        case FormResult::Changed: changed(app, *app.overlay.as<FormOverlay>()); return;
    }
}

}  // namespace

void open_form(App& app, Form form, FormData data) {
    // The chat page leaves editing whenever a form opens.
    app.pages.chat.editing = false;
    app.overlay.layer = FormOverlay{std::move(form), std::move(data)};
}

void form_overlay_key(App& app, const KeyEvent& key) {
    FormOverlay& overlay = *app.overlay.as<FormOverlay>();
    // F1 opens the form help and the form never sees the key.
    if (key.kind == KeyKind::Function && key.number == 1) {
        open_help(app, HelpLayer::Form);
        return;
    }
    if (key.kind == KeyKind::Ctrl && key.ch == 't' && std::holds_alternative<ServerFormData>(overlay.data)) {
        // A previous message is cleared first, so only the result of this test shows.
        overlay.form.error.reset();
        if (FormOutcome problem = test_server_form(app, overlay)) {
            // Testing may have replaced the overlay; the message belongs to the form only.
            if (FormOverlay* still = app.overlay.as<FormOverlay>()) {
                set_form_error(still->form, problem->field, std::move(problem->message));
            }
        }
        return;
    }
    // On a form without a folder field, Ctrl-B falls through to the form as an ordinary key.
    if (key.kind == KeyKind::Ctrl && key.ch == 'b' && has_folder_field(overlay.form)) {
        overlay.form.error.reset();
        browse_for_form_folder(app);
        return;
    }
    apply(app, form_key(overlay.form, key));
}

void form_overlay_click(App& app, FormClickKind kind, int index) {
    FormOverlay& overlay = *app.overlay.as<FormOverlay>();
    // The meaning of index depends on kind; it is passed through unchanged.
    apply(app, form_click(overlay.form, kind, index));
}

void form_overlay_wheel(App& app, bool up) {
    FormOverlay& overlay = *app.overlay.as<FormOverlay>();
    apply(app, form_wheel(overlay.form, up));
}

}  // namespace kelvo
