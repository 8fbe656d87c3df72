#include "app/forms/form_overlay.h"

#include <type_traits>

#include "app/app_keys.h"
#include "app/forms/form_saving.h"
#include "app/browser/browser_actions.h"

namespace kelvo {
namespace {

FormOutcome save(App& app, const FormOverlay& overlay) {
    return std::visit(
        [&](const auto& data) -> FormOutcome {
            using Data = std::decay_t<decltype(data)>;
            if constexpr (std::is_same_v<Data, ServerFormData>) return save_server_form(app, overlay);
            if constexpr (std::is_same_v<Data, ChatDetailsData>) return save_chat_details_form(app, overlay);
            if constexpr (std::is_same_v<Data, NewChatData>) return save_new_chat_form(app, overlay);
            if constexpr (std::is_same_v<Data, CloneChatData>) return save_clone_chat_form(app, overlay);
            if constexpr (std::is_same_v<Data, ModelNameData>) return save_model_name_form(app, overlay);
            if constexpr (std::is_same_v<Data, ExportData>) return save_export_form(app, overlay);
            if constexpr (std::is_same_v<Data, SaveCodeData>) return save_code_form(app, overlay);
            if constexpr (std::is_same_v<Data, SettingsFormData>) return save_settings_form(app, overlay);
            if constexpr (std::is_same_v<Data, FindFormData>) return save_find_form(app, overlay);
            return save_table_form(app, overlay);
        },
        overlay.data);
}

// The form leaves the overlay while it is applied, so that what saving opens (a question, a
// new tab) is not overwritten; a refused form comes back with its message.
void save_form(App& app) {
    FormOverlay taken = std::move(*app.overlay.as<FormOverlay>());
    app.overlay.close();
    if (FormOutcome problem = save(app, taken)) {
        set_form_error(taken.form, problem->field, std::move(problem->message));
        if (!app.overlay.open()) app.overlay.layer = std::move(taken);
    }
}

void changed(App& app, FormOverlay& overlay) {
    const bool chat_form = std::holds_alternative<ChatDetailsData>(overlay.data) ||
                           std::holds_alternative<NewChatData>(overlay.data) ||
                           std::holds_alternative<CloneChatData>(overlay.data);
    if (chat_form) chat_form_server_changed(app, overlay.form);
}

void apply(App& app, FormResult result) {
    switch (result) {
        case FormResult::KeepOpen: return;
        case FormResult::Save: save_form(app); return;
        case FormResult::Cancel: app.overlay.close(); return;
        case FormResult::Changed: changed(app, *app.overlay.as<FormOverlay>()); return;
    }
}

}  // namespace

void open_form(App& app, Form form, FormData data) {
    app.editing = false;
    app.overlay.layer = FormOverlay{std::move(form), std::move(data)};
}

void form_overlay_key(App& app, const KeyEvent& key) {
    FormOverlay& overlay = *app.overlay.as<FormOverlay>();
    if (key.kind == KeyKind::Function && key.number == 1) {
        open_help(app, HelpContext::Form);
        return;
    }
    if (key.kind == KeyKind::Ctrl && key.ch == 't' && std::holds_alternative<ServerFormData>(overlay.data)) {
        overlay.form.error.reset();
        if (FormOutcome problem = test_server_form(app, overlay)) {
            // Testing may have replaced the overlay; the message belongs to the form only.
            if (FormOverlay* still = app.overlay.as<FormOverlay>()) {
                set_form_error(still->form, problem->field, std::move(problem->message));
            }
        }
        return;
    }
    if (key.kind == KeyKind::Ctrl && key.ch == 'b' && has_folder_field(overlay.form)) {
        overlay.form.error.reset();
        browse_for_form_folder(app);
        return;
    }
    apply(app, form_key(overlay.form, key));
}

void form_overlay_click(App& app, FormClickKind kind, int index) {
    FormOverlay& overlay = *app.overlay.as<FormOverlay>();
    apply(app, form_click(overlay.form, kind, index));
}

void form_overlay_wheel(App& app, bool up) {
    FormOverlay& overlay = *app.overlay.as<FormOverlay>();
    apply(app, form_wheel(overlay.form, up));
}

}  // namespace kelvo
