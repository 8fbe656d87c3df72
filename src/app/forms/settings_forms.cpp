// The forms of the Settings page: one field, key v, for a request default or the default
// instructions.
#include "app/forms/app_forms.h"
#include "app/forms/form_overlay.h"
#include "app/forms/form_saving.h"
#include "app/pages/settings/settings_rows.h"
#include "app/saving.h"

namespace kelvo {
namespace {

// The key of the single field every settings form has.
constexpr const char* kValueKey = "v";
constexpr int kSettingsFormWidth = 70;
constexpr int kInstructionRows = 6;

}  // namespace

void open_settings_form(App& app, int row) {
    const SettingsRow setting = settings_row(row);
    // A row with a menu gets no form here.
    if (settings_row_has_menu(setting)) return;
    Form form;
    form.title = std::string(settings_row_label(setting));
    form.width = kSettingsFormWidth;
    const std::string label(typed_setting_label(setting));
    const std::string help(settings_row_help(setting));
    const std::string value = typed_setting_text(setting, app.stored.data);
    // The default instructions get a field of six lines; every other setting gets one line.
    if (setting == SettingsRow::Instructions) {
        form.fields.push_back(FormField::long_text(kValueKey, label, help, value, kInstructionRows));
    } else {
        form.fields.push_back(FormField::text(kValueKey, label, help, value));
    }
    form.focus_on(0);
    // The setting is kept as an int, and save_settings_form reads it back through settings_row, so
    // this holds only while each setting's value equals its row index.
    open_form(app, std::move(form), SettingsFormData{static_cast<int>(setting)});
}

FormOutcome save_settings_form(App& app, const FormOverlay& overlay) {
    const auto& data = std::get<SettingsFormData>(overlay.data);
    if (std::optional<std::string> refusal =
            set_typed_setting(settings_row(data.row), overlay.form.text(kValueKey), app.stored.data)) {
        return FormProblem{kValueKey, std::move(*refusal)};
    }
    save_data_file(app);
    set_status(app, "Saved.", StatusKind::Done);
    return std::nullopt;
}

}  // namespace kelvo
