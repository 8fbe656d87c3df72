// Chat page actions reached both by keys and by commands: copying the last reply and the chat's
// code blocks. Attaching files is in app/browser.
#pragma once

#include "app/app.h"

namespace kelvo {

// y: the last reply to the clipboard; refused without one.
void copy_last_reply(App& app);

// c: the code blocks of the chat.
void show_code_blocks(App& app);

}  // namespace kelvo
