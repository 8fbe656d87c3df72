// Putting files into the current chat's attachment list, with its limits and messages.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "app/app.h"

namespace kelvo {

// What may go with one message: each file, and all of them together.
inline constexpr std::size_t kAttachmentLimit = 200000;
inline constexpr std::size_t kAttachedTextLimit = 600000;

// Attaches the files in the given order to the current chat, stopping at the first that would
// break a limit; files that cannot be read are skipped. The status says what happened, and when
// anything was attached the Chat page is shown with the message box taking the keys.
void attach_files(App& app, const std::vector<std::string>& paths);

}  // namespace kelvo
