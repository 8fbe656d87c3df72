// Writing exports: one chat from the export form or /export, every saved chat from the export-all
// form, and the write that waited for "Replace file".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/app.h"
#include "exchange/export_names.h"
#include "exchange/export_text.h"

namespace kelvo {

// The folder offered first: the last used one, HOME, or the current folder.
std::string default_export_folder(const App& app);

// A path the user typed, with "~" for HOME.
std::string typed_export_path(std::string_view text);

// Writes the text to the path with every guard, and shows how it went: "Wrote ...", a refusal,
// or the "Replace file" question whose yes calls this again confirmed. Saved code blocks use
// it too.
void write_export(App& app, const std::string& path, const std::string& content, bool confirmed);

// Yes to "Replace file": the text is written over the file at the path.
void write_confirmed_export(App& app, const std::string& path, const std::string& content);

// The bytes of the chat's pictures, as the chat store keeps them, for the exports that carry them.
PictureLoader chat_pictures(const App& app, const std::string& chat_id);

// The chat open in the tab, in the format, to the path (already read as typed) or, without one,
// to the title's default name in the default folder.
void export_chat(App& app, std::uint64_t tab_id, ExportFormat format, const std::optional<std::string>& path);

// Every saved chat into the typed folder, one file each, replacing files of the same names.
void export_all_chats(App& app, std::string_view folder_text, ExportFormat format);

}  // namespace kelvo
