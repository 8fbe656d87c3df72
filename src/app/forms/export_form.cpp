// The export forms: one chat, or every saved chat, in one of the four formats.
#include "app/exchange/export_actions.h"
#include "app/forms/app_forms.h"
#include "app/forms/form_overlay.h"
#include "app/forms/form_saving.h"
#include "exchange/export_names.h"
#include "store/path_parts.h"
#include "text/utf8.h"

namespace kelvo {
namespace {

// The labels follow the order of kExportFormats, so the index of the choice maps back to a format
// in chosen_format; the choice starts on the first format.
FormField format_field() {
    std::vector<std::string> labels;
    for (ExportFormat format : kExportFormats) labels.push_back(export_format_label(format));
    return FormField::choice("format", "Format",
                             "Markdown and plain text are for reading; the chat file can be imported again.",
                             std::move(labels), 0);
}

ExportFormat chosen_format(const Form& form) {
    const int chosen = form.chosen("format");
    // Any index outside 0 to 3, such as -1, falls back to the first format; the literal 4 has to
    // stay equal to the number of entries in kExportFormats.
    return kExportFormats[chosen >= 0 && chosen < 4 ? chosen : 0];
}

}  // namespace

void open_export_form(App& app) {
    // A chat with no messages gets a notice instead of a form.
    if (app.current().chat.messages.empty()) {
        set_status(app, "Nothing to export yet.", StatusKind::Notice);
        return;
    }
    Form form;
    form.title = "Export chat";
    form.width = 78;
    form.fields.push_back(format_field());
    form.fields.push_back(FormField::text("folder", "Folder", "Where the file goes. Ctrl-B browses.", default_export_folder(app)));
    // The file name starts as a stem made from the chat's title.
    form.fields.push_back(FormField::text("name", "File name", "Without the extension; it follows the format.",
                                          title_file_stem(app.current().chat.title)));
    // Enter right away exports with what the form starts with.
    form.focus_on(form.save_button());
    // The tab id in ExportData is the chat that save_export_form exports, and its presence is what
    // tells this form apart from the export of all chats.
    open_form(app, std::move(form), ExportData{app.current().tab_id});
}

void open_export_all_form(App& app) {
    Form form;
    form.title = "Export all saved chats";
    form.width = 78;
    form.fields.push_back(format_field());
    form.fields.push_back(FormField::text("folder", "Folder",
                                          "Every saved chat becomes one file in this folder. Ctrl-B browses.",
                                          default_export_folder(app)));
    form.focus_on(form.save_button());
    // No tab id and no name field: each saved chat becomes its own file in the folder.
    open_form(app, std::move(form), ExportData{std::nullopt});
}

FormOutcome save_export_form(App& app, const FormOverlay& overlay) {
    const Form& form = overlay.form;
    const std::string_view folder = trim_white_space(form.text("folder"));
    // A folder of only spaces is refused too, since it is trimmed first.
    if (folder.empty()) return FormProblem{"folder", "Type a folder."};
    const ExportFormat format = chosen_format(form);
    const std::optional<std::uint64_t> tab_id = std::get<ExportData>(overlay.data).tab_id;
    if (!tab_id) {
        // The export of all chats has no name field, so nothing past this point applies to it.
        export_all_chats(app, folder, format);
        return std::nullopt;
    }
    const std::string name(trim_white_space(form.text("name")));
    if (name.empty()) return FormProblem{"name", "Type a file name."};
    // A name such as "work/notes" would reach into a subfolder, so the folder must go in its own
    // field.
    if (name.find('/') != std::string::npos) {
        return FormProblem{"name", "The file name cannot contain a slash; use the Folder field."};
    }
    // export_file_name adds the format's extension to the typed name, and the folder goes through
    // typed_export_path before joining.
    export_chat(app, *tab_id, format, join_path(typed_export_path(folder), export_file_name(name, format)));
    return std::nullopt;
}

// Matches the export forms ("folder") and the save-code form ("path"); form_overlay_key uses it to
// decide whether Ctrl-B opens the folder browser.
bool has_folder_field(const Form& form) { return form.field("folder") != nullptr || form.field("path") != nullptr; }

}  // namespace kelvo
