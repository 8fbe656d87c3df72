// What the terminal can show, read once at start from the environment.
#pragma once

namespace kelvo {

struct TerminalCaps { bool unicode = false; bool true_colour = false; bool no_colour = false; };

}  // namespace kelvo
