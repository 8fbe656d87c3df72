// The code blocks of the chat on screen: reading one, and the keys that copy, save and run it.
#pragma once

#include "app/app.h"
#include "keys/key_event.h"

namespace kelvo {

// Enter in the code-block menu: the block (counted from 0) in the code-block view.
void open_code_block(App& app, int block);

// r (run), s (run in a shell), w (save) and y (copy) on a block of the menu or the view.
void code_block_key(App& app, int block, const KeyEvent& key);

}  // namespace kelvo
