// Word wrapping by display columns, used for conversations, help texts and dialogs.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

// Splits the text at line feeds and wraps each piece to at most width columns (width is taken as
// at least 1). Leading spaces of a piece indent its continuation lines too (at most width - 1 of
// them), runs of spaces inside a line are kept, spaces at line ends are dropped, and a word wider
// than a whole line is broken between characters. A wide character never straddles the edge.
// The result is never empty.
std::vector<std::string> wrap(std::string_view text, std::size_t width);

}  // namespace kelvo
