// Mapping true colours onto the xterm 256-colour palette for terminals without true colour.
#pragma once

#include <cstdint>

namespace kelvo {

// The nearest entry among the 6x6x6 colour cube (16 to 231) and the grey ramp (232 to 255);
// the grey is used only when strictly nearer.
std::uint8_t nearest_palette_index(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

}  // namespace kelvo
