// Cleaning of text that comes from outside the program (server replies, program output, pastes)
// before it is shown or stored, so that it can never drive the terminal.
#pragma once

#include <string>
#include <string_view>

namespace kelvo {

// Tabs become four spaces, carriage returns and other control characters (C0 and C1, except line
// feed) are dropped, and escape sequences are dropped whole: OSC strings up to BEL or ST, CSI
// sequences up to their final character, other escapes with their one following character.
// Invalid UTF-8 comes out as U+FFFD.
std::string clean_text(std::string_view text);

}  // namespace kelvo
