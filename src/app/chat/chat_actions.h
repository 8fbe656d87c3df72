// Chat page actions reached both by keys and by commands: attaching files, copying the last
// reply and the chat's code blocks.
#pragma once

#include "app/app.h"

namespace kelvo {

// a, Ctrl-F: refused with ten files attached.
void attach_files(App& app);

// y: the last reply to the clipboard; refused without one.
void copy_last_reply(App& app);

// c: the code blocks of the chat.
void show_code_blocks(App& app);

}  // namespace kelvo
