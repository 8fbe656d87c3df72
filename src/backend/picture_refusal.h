// A model server whose model cannot see refuses a request that carries pictures (Ollama:
// "llama3.2 does not support vision"). The user is told so in plain words.
#pragma once

#include "http/request_error.h"

namespace kelvo {

inline constexpr const char* kModelTakesNoPictures = "This model does not take pictures.";

// Whether a request that carried pictures failed because of them: HTTP 400 with words about
// images or vision.
bool refuses_pictures(const RequestError& failure);

}  // namespace kelvo
