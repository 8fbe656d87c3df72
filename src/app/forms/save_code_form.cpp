// The form for saving one of the chat's code blocks to a file.
#include "app/exchange/export_actions.h"
#include "app/forms/app_forms.h"
#include "app/forms/form_overlay.h"
#include "app/forms/form_saving.h"
#include "exchange/user_paths.h"
#include "store/code_blocks.h"
#include "store/interpreters.h"
#include "store/path_parts.h"
#include "store/safe_write.h"
#include "text/utf8.h"

namespace kelvo {

// block indexes the list from chat_code_blocks; an index outside it does nothing. The name counts
// from one, so block 2 becomes "code-3." with the language's extension.
void open_save_code_form(App& app, int block) {
    const std::vector<CodeBlock> blocks = chat_code_blocks(app.current().chat);
    if (block < 0 || block >= static_cast<int>(blocks.size())) return;
    const CodeBlock& code = blocks[static_cast<std::size_t>(block)];
    const std::string name = "code-" + std::to_string(block + 1) + "." + code_file_extension(code.language);
    Form form;
    form.title = "Save code to a file";
    form.fields.push_back(FormField::text("path", "File", "Where to write the code. Ctrl-B browses for a folder.",
                                          join_path(default_export_folder(app), name)));
    // The path is the only field and is focused so it can be edited at once.
    form.focus_on(0);
    // The code text is taken when the form opens, and that text is what the save writes.
    open_form(app, std::move(form), SaveCodeData{code.code});
}

FormOutcome save_code_form(App& app, const FormOverlay& overlay) {
    const std::string_view typed = trim_white_space(overlay.form.text("path"));
    if (typed.empty()) return FormProblem{"path", "Type a file name."};
    const std::string path = typed_export_path(typed);
    // An empty folder means the path has no folder part, and nothing is made.
    const std::string folder = folder_of(path);
    // A folder typed that does not exist yet is made, privately, as the export of all chats does.
    if (app.run.live && !folder.empty() && !is_folder(folder)) {
        if (Status made = make_private_folders(folder); !made) {
            set_status(app, "Could not make the folder " + shown_path(folder) + ": " + file_error_text(made.error()) + ".",
                       StatusKind::Problem);
            // A folder that cannot be made closes the form with a problem on the status line
            // instead of keeping it open.
            return std::nullopt;
        }
    }
    write_export(app, path, std::get<SaveCodeData>(overlay.data).code, false);
    return std::nullopt;
}

}  // namespace kelvo
