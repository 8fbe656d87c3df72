// Decides the terminal's capabilities from the locale and colour variables.
#pragma once

#include "store/environment.h"
#include "term/terminal_caps.h"

namespace kelvo {

// unicode: the first of LC_ALL, LC_CTYPE and LANG that is set, valid text and not empty names
// UTF-8; KELVO_ASCII (non-empty) turns it off, else KELVO_UNICODE (non-empty) turns it on.
// true_colour: COLORTERM is "truecolor" or "24bit" in any case. no_colour: NO_COLOR is non-empty.
TerminalCaps read_caps(const Environment& environment);
TerminalCaps read_caps();

}  // namespace kelvo
