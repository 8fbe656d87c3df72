// The code blocks of the chat on screen: reading one, and copying it.
#pragma once

#include "app/app.h"

namespace kelvo {

// Enter in the code-block menu: the block (counted from 0) in the code-block view.
void open_code_block(App& app, int block);

// y on a block of the menu or the view: the block's code to the clipboard. Running it (r, s) is
// in code_runs.h, the form that saves it (w) in app_forms.h.
void copy_code_block(App& app, int block);

}  // namespace kelvo
