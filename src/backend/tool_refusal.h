// A model server that cannot give the model tools refuses the whole request (Ollama:
// "library/gemma:2b does not support tools"). The user is told what to do about it.
#pragma once

#include "http/request_error.h"

namespace kelvo {

inline constexpr const char* kModelTakesNoTools =
    "This model does not take tools. /tools off sends this chat without them.";

// Whether a request that offered tools failed because of them: HTTP 400 with words about tools.
bool refuses_tools(const RequestError& failure);

}  // namespace kelvo
