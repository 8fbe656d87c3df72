// The commands about replies and their code: /copy, /code, /run.
#pragma once

#include <string_view>

#include "app/app.h"

namespace kelvo {

void copy_command(App& app, std::string_view argument);
void code_command(App& app, std::string_view argument);

// /run: the last block, or block N counted from 1.
void run_command_block(App& app, std::string_view argument);

}  // namespace kelvo
