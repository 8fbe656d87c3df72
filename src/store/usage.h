// What a reply cost: the tokens of the prompt it answered and of its own text, and the seconds it
// took to come, as far as they are known.
#pragma once

#include <cstdint>
#include <optional>

namespace kelvo {

struct Usage {
    std::optional<std::uint64_t> prompt_tokens;
    std::optional<std::uint64_t> completion_tokens;
    std::optional<double> seconds;  // from the reply's first piece to its last, or the server's own figure

    bool empty() const { return !prompt_tokens && !completion_tokens && !seconds; }
    bool operator==(const Usage&) const = default;
};

}  // namespace kelvo
