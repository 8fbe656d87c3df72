// Copying text to the terminal's clipboard with the OSC 52 sequence. The terminal may refuse it
// without saying so, and the status line says as much.
#pragma once

#include <string_view>

#include "app/app.h"

namespace kelvo {

// ESC ]52;c; Base64 BEL, queued for after the next frame; `what` names the copy ("code 2").
void copy_to_clipboard(App& app, std::string_view text, std::string_view what);

}  // namespace kelvo
