// Asking a server which models it has, in either dialect.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "backend/backend.h"
#include "result.h"

namespace kelvo {

// A model list answer larger than this is cut off (and then fails to parse).
inline constexpr std::size_t kMaxModelListBytes = 4u << 20;

// The names in a model list answer: OpenAI-compatible takes the id of each element of data (or
// of a top-level list), Ollama the name, else the model, of each element of models. Sorted by
// byte order without repeats; an empty list is an answer too.
Result<ModelList, RequestError> read_model_list(ApiKind api, std::string_view body);

// One model-list request to the server in its configured dialect. Cannot be cancelled, and
// makes no guess about the other dialect.
Result<ModelList, RequestError> fetch_model_list(const Server& server, std::uint32_t timeout_seconds);

}  // namespace kelvo
