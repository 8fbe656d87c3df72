// The two API dialects differ only in a few constants; these are they.
#pragma once

#include "store/data_file.h"

namespace kelvo {

// "OpenAI-compatible" or "Ollama", as users see the type of a server.
const char* api_label(ApiKind api);

ApiKind other_api(ApiKind api);

// "/v1/chat/completions" or "/api/chat".
const char* chat_path(ApiKind api);

// "/v1/models" or "/api/tags".
const char* model_list_path(ApiKind api);

}  // namespace kelvo
