// Commands typed in the message box: a text that starts with "/" runs a command instead of
// going to the model.
#pragma once

#include <string_view>

#include "app/app.h"

namespace kelvo {

// Runs the command in `text` (the box's trimmed text, the box already emptied). An unknown
// command says so and puts the text back into the box when it is still empty.
void run_command(App& app, std::string_view text);

}  // namespace kelvo
