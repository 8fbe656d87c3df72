// The code blocks of the chat on screen: reading one, copying, saving and running it.
#pragma once

#include "app/app.h"
#include "keys/key_event.h"

namespace kelvo {

// Enter in the code-block menu: the block (counted from 0) in the code-block view.
void open_code_block(App& app, int block);

// r (run), s (run in a shell), w (save) and y (copy) on a block of the menu or the view.
void code_block_key(App& app, int block, const KeyEvent& key);

// Yes to "Run this code?".
void run_code_block(App& app, int block, bool in_shell);

}  // namespace kelvo
