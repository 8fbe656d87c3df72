// The export forms: one chat, or every saved chat, in one of the four formats.
#include <sys/stat.h>
#include <unistd.h>

#include "app/forms/app_forms.h"
#include "app/forms/form_overlay.h"
#include "app/forms/form_saving.h"
#include "convo/export_names.h"
#include "store/environment.h"
#include "text/utf8.h"

namespace kelvo {
namespace {

bool is_folder(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The last folder used while it is still one, else HOME, else the current folder, else "/".
std::string default_folder(const App& app) {
    if (is_folder(app.last_folder)) return app.last_folder;
    if (std::optional<std::string> home = Environment::process().non_empty("HOME"); home && is_folder(*home)) {
        return *home;
    }
    char buffer[4096];
    if (::getcwd(buffer, sizeof buffer) != nullptr) return buffer;
    return "/";
}

FormField format_field() {
    std::vector<std::string> labels;
    for (ExportFormat format : kExportFormats) labels.push_back(export_format_label(format));
    return FormField::choice("format", "Format",
                             "Markdown and plain text are for reading; the chat file can be imported again.",
                             std::move(labels), 0);
}

std::string joined(const std::string& folder, const std::string& name) {
    return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

}  // namespace

void open_export_form(App& app) {
    if (app.current().chat.messages.empty()) {
        set_status(app, "Nothing to export yet.", StatusKind::Notice);
        return;
    }
    Form form;
    form.title = "Export chat";
    form.width = 78;
    form.fields.push_back(format_field());
    form.fields.push_back(FormField::text("folder", "Folder", "Where the file goes. Ctrl-B browses.", default_folder(app)));
    form.fields.push_back(FormField::text("name", "File name", "Without the extension; it follows the format.",
                                          title_file_stem(app.current().chat.title)));
    // Enter right away exports with what the form starts with.
    form.focus_on(form.save_button());
    open_form(app, std::move(form), ExportData{app.current().tab_id});
}

void open_export_all_form(App& app) {
    Form form;
    form.title = "Export all saved chats";
    form.width = 78;
    form.fields.push_back(format_field());
    form.fields.push_back(FormField::text("folder", "Folder",
                                          "Every saved chat becomes one file in this folder. Ctrl-B browses.",
                                          default_folder(app)));
    form.focus_on(form.save_button());
    open_form(app, std::move(form), ExportData{std::nullopt});
}

FormOutcome save_export_form(App& app, const FormOverlay& overlay) {
    const Form& form = overlay.form;
    const std::string folder(trim_white_space(form.text("folder")));
    if (folder.empty()) return FormProblem{"folder", "Type a folder."};
    std::string target = folder;
    if (std::get<ExportData>(overlay.data).tab_id) {
        const std::string name(trim_white_space(form.text("name")));
        if (name.empty()) return FormProblem{"name", "Type a file name."};
        if (name.find('/') != std::string::npos) {
            return FormProblem{"name", "The file name cannot contain a slash; use the Folder field."};
        }
        const int chosen = form.chosen("format");
        const ExportFormat format = kExportFormats[chosen >= 0 && chosen < 4 ? chosen : 0];
        target = joined(folder, export_file_name(name, format));
    }
    set_status(app, "Exporting chats is not available in this version yet; nothing was written to " + target + ".",
               StatusKind::Notice);
    return std::nullopt;
}

bool has_folder_field(const Form& form) { return form.field("folder") != nullptr; }

}  // namespace kelvo
