// Writing all of a text to a descriptor, however many writes it takes.
#pragma once

#include <string_view>

namespace kelvo {

// False when a write fails (errno says why; EIO when the descriptor takes nothing).
bool write_whole(int fd, std::string_view bytes);

}  // namespace kelvo
