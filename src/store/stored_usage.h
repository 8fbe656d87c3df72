// Usage figures as the chat file keeps them on a reply:
// "usage": {"prompt_tokens": 437, "completion_tokens": 9, "seconds": 0.82}, each member only when
// known.
#pragma once

#include <optional>

#include "json/json.h"
#include "store/usage.h"

namespace kelvo {

JsonValue stored_usage(const Usage& usage);

// The figures of a stored value; none unless it is an object of nothing but those members, each a
// number from 0 (the counts whole), so that a value the program did not write stays as it was.
std::optional<Usage> read_stored_usage(const JsonValue& value);

// Seconds as they are kept: to the millisecond.
double stored_seconds(double seconds);

}  // namespace kelvo
