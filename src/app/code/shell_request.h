// Asking for the terminal to be handed to a shell. The application only records the request;
// the main loop carries it out between frames.
#pragma once

#include <optional>
#include <string>

#include "app/app.h"

namespace kelvo {

// F2, !, /shell, /sh and /!: an interactive shell, or the command given to /!. The shell gets
// KELVO with the version and, when the chat has code, KELVO_CODE naming a file that holds its
// newest block. A run without a terminal (a dump) only says that the shell needs one.
void request_shell(App& app, std::optional<std::string> command = std::nullopt);

// A code block run in a shell: the command line runs the block's file, named in KELVO_CODE.
void request_code_run_in_shell(App& app, std::string command_line, const std::string& file);

}  // namespace kelvo
