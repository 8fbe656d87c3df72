// Usage figures as people read them, the same wherever they are shown: "312 tokens · 41 tok/s".
#pragma once

#include <string>
#include <string_view>

#include "store/usage.h"

namespace kelvo {

// The reply's tokens and its speed, as far as they are known, joined by `dot`; empty when
// neither is. The speed needs the tokens and some time: whole tokens a second from 10 up, one
// decimal below.
std::string usage_figures_text(const Usage& usage, std::string_view dot);

// "1 token", "2,048 tokens".
std::string token_count_text(std::uint64_t tokens);

}  // namespace kelvo
