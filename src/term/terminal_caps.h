// What the terminal is taken to handle, read once at start from the environment.
#pragma once

namespace kelvo {

struct TerminalCaps {
    bool unicode = false;      // draw frames and markers with Unicode glyphs
    bool true_colour = false;  // send Rgb colours as they are, not as palette indexes
    bool no_colour = false;    // NO_COLOR is set: force the Mono white look
};

}  // namespace kelvo
