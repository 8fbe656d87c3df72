#include "app/code/code_actions.h"

#include "app/not_yet.h"

namespace kelvo {

void open_code_block(App& app, int) { say_not_available_yet(app, "Code blocks"); }

void code_block_key(App& app, int, const KeyEvent&) { say_not_available_yet(app, "Code blocks"); }

void run_code_block(App& app, int, bool) { say_not_available_yet(app, "Running code"); }

}  // namespace kelvo
