// How the chat's code blocks are listed and titled: pure functions of the blocks.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "app/overlays/overlay.h"
#include "store/code_blocks.h"

namespace kelvo {

// The lines of the code: none for empty code, else one more than its line feeds.
std::size_t code_line_count(std::string_view code);

// The number right-aligned in two columns, two spaces, the language ("text" when none) in ten
// columns, a space, and the first line of the code that is not blank, trimmed.
std::string code_block_label(std::size_t number, const CodeBlock& block);

// "Code in this chat", one entry per block with "{} lines", the last block highlighted.
MenuOverlay code_block_menu(const std::vector<CodeBlock>& blocks);

// The title of a block's view, named as the conversation names it: "code 2 · python".
std::string code_block_title(std::size_t number, const CodeBlock& block, bool unicode);

}  // namespace kelvo
