// The JSON body of a chat request, with its keys in the order servers are used to.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "backend/backend.h"
#include "store/data_file.h"

namespace kelvo {

// OpenAI-compatible: model, messages, stream, temperature, top_p, then max_tokens when not 0.
// Ollama: model, messages, stream, options {temperature, top_p, num_predict when not 0}.
// Compact JSON, no line breaks.
std::string chat_request_body(ApiKind api, std::string_view model, const std::vector<ChatMessage>& messages,
                              const RequestOptions& options);

}  // namespace kelvo
