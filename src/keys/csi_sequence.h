// The meaning of one complete control sequence "ESC [ {parameters} {final byte}": cursor and
// editing keys, function keys, focus changes and SGR mouse reports.
#pragma once

#include <optional>
#include <string_view>

#include "keys/key_event.h"

namespace kelvo {

// The event for the sequence, or none when it means nothing here (Insert, mouse releases and
// motion, unknown sequences). The bracketed-paste markers are not handled here.
std::optional<KeyEvent> decode_csi(std::string_view parameters, char final_byte);

}  // namespace kelvo
