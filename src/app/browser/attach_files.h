// Putting files into the current chat's attachment list, with its limits and messages.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "app/app.h"

namespace kelvo {

// What may go with one message: each file, and all of them together. Pictures have limits of
// their own (kMaxPictures of kPictureLimit bytes each, store/picture.h) on top of these.
inline constexpr std::size_t kAttachmentLimit = 200000;
inline constexpr std::size_t kAttachedTextLimit = 600000;

// Attaches the files in the given order to the current chat, stopping at the first text that
// would break a limit; files that cannot be read, and pictures past their limit, are skipped.
// PNG, JPEG, GIF and WebP pictures (known by their first bytes) are attached as pictures, other
// files as text. The status says what happened, and when
// anything was attached the Chat page is shown with the message box taking the keys.
void attach_files(App& app, const std::vector<std::string>& paths);

}  // namespace kelvo
