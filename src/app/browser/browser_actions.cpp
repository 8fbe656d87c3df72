/*
 * Connects the file browser to the application. It opens the browser as the overlay for attaching,
 * importing or choosing a form's folder, passes keys and clicks to the browser's own handlers, and
 * acts on the outcome they return. Closing records the browser's folder as the last folder used.
 * When the browser was opened from a form, closing puts that form back as the overlay, filling its
 * folder field if a folder was chosen. Chosen files are attached or imported only after the
 * browser has closed.
 */
#include "app/browser/browser_actions.h"

#include "app/browser/attach_files.h"
#include "app/exchange/import_actions.h"
#include "exchange/user_paths.h"
#include "store/path_parts.h"
#include "text/utf8.h"
#include "overloaded.h"

namespace kelvo {
namespace {

// The home folder, used for "~" in typed paths and for the default start folder.
std::optional<std::string> home_folder() { return Environment::process().non_empty("HOME"); }

// Starts from the last folder the browser closed in, else from what default_folder picks with the
// home folder.
std::string start_folder(const App& app) { return default_folder(app.last_folder, home_folder()); }

// The field a folder goes into: "folder" when the form has one, else the file path of the form
// for saving a code block.
std::string folder_field_key(const Form& form) { return form.field("folder") != nullptr ? "folder" : "path"; }

// Moves the form out of the shared pointer and makes it the overlay again. With no folder given,
// the form comes back as it was.
void return_to_form(App& app, FormLink link, const std::optional<std::string>& folder) {
    FormOverlay form = std::move(*link.form);
    if (folder) {
        if (FormField* field = form.form.field(link.field)) {
            std::string value = *folder;
            // For the save-code form, the field holds a file path, so the chosen folder is joined
            // with the file name already typed. For example, "src/main.py" with folder /home/x/out
            // gives /home/x/out/main.py. Empty text, or text ending in "/", gives
            // /home/x/out/code.txt.
            if (std::holds_alternative<SaveCodeData>(form.data)) {
                // The file keeps its name; only its folder changes.
                const std::string_view typed = trim_white_space(field->editor.text());
                const std::string name = typed.empty() || typed.ends_with('/') ? "" : file_name_of(typed);
                value = join_path(*folder, name.empty() || name == "/" ? "code.txt" : name);
            }
            field->editor.set_text(value);
            field->selected = false;
        }
    }
    app.overlay.layer = std::move(form);
}

// The folder and the form link are taken from the browser before the overlay is closed, because
// the browser lives in the overlay.
void close_browser(App& app, FileBrowser& browser, const std::optional<std::string>& folder) {
    app.last_folder = browser.folder;
    std::optional<FormLink> link = std::move(browser.form_link);
    app.overlay.close();
    if (link && link->form) return_to_form(app, std::move(*link), folder);
}

// Carries out one outcome from the browser's key or click handlers. `browser` refers into the
// overlay, so each branch reads what it needs before closing it.
void apply(App& app, BrowserOutcome outcome) {
    FileBrowser& browser = *app.overlay.as<FileBrowser>();
    std::visit(overloaded{
                   [](const BrowserStays&) {},
                   [&](const BrowserCloses&) { close_browser(app, browser, std::nullopt); },
                   [&](const BrowserUsesFolder& use) { close_browser(app, browser, use.folder); },
                   [&](const BrowserChoseFiles& chosen) {
                       // The mode is read before closing for the same reason. Attach gets every
                       // chosen path, Import only the first, and any other mode does nothing more.
                       const BrowseMode mode = browser.mode;
                       close_browser(app, browser, std::nullopt);
                       if (mode == BrowseMode::Attach) {
                           attach_files(app, chosen.paths);
                       } else if (mode == BrowseMode::Import && !chosen.paths.empty()) {
                           import_file(app, chosen.paths.front());
                       }
                   },
               },
               outcome);
}

}  // namespace

// Turning editing off takes the keys from the message box, so they reach the browser overlay.
void open_file_browser(App& app, BrowseMode mode) {
    app.pages.chat.editing = false;
    app.overlay.layer = make_file_browser(mode, start_folder(app));
}

// Checks the text count before opening, so a full list is refused without browsing. attach_files
// checks again for each file.
void start_attaching(App& app) {
    // Pictures have a limit of their own and do not count here.
    if (attached_texts(app.current().attachments) >= kMaxAttachments) {
        set_status(app,
                   std::to_string(kMaxAttachments) +
                       " files are attached already; send the message first (Ctrl-X removes the last one).",
                   StatusKind::Problem);
        return;
    }
    open_file_browser(app, BrowseMode::Attach);
}

// The browser starts at the folder the field names, or its nearest existing parent. The form is
// moved into a shared pointer the browser holds, because making the browser the overlay replaces
// the form. close_browser gives it back.
void browse_for_form_folder(App& app) {
    FormOverlay* form = app.overlay.as<FormOverlay>();
    if (form == nullptr) return;
    const std::string field = folder_field_key(form->form);
    const std::string typed = typed_path(form->form.text(field), home_folder());
    const std::string start = folder_to_start_at(typed, start_folder(app));
    FormLink link{std::make_shared<FormOverlay>(std::move(*form)), field};
    app.overlay.layer = make_file_browser(BrowseMode::ChooseFolder, start, std::move(link));
}

// Expects the file browser to be the overlay.
void file_browser_key(App& app, const KeyEvent& key) {
    FileBrowser& browser = *app.overlay.as<FileBrowser>();
    apply(app, browser_key(browser, key, home_folder()));
}

void file_browser_click(App& app, int position) {
    FileBrowser& browser = *app.overlay.as<FileBrowser>();
    apply(app, browser_click(browser, position, home_folder()));
}

}  // namespace kelvo
