/*
 * Each function tests only for ApiKind::Ollama, so every other kind gets the OpenAI-compatible
 * label and paths, and Ollama as its other.
 */
#include "backend/dialect.h"

namespace kelvo {

const char* api_label(ApiKind api) { return api == ApiKind::Ollama ? "Ollama" : "OpenAI-compatible"; }

ApiKind other_api(ApiKind api) { return api == ApiKind::Ollama ? ApiKind::OpenAI : ApiKind::Ollama; }

const char* chat_path(ApiKind api) { return api == ApiKind::Ollama ? "/api/chat" : "/v1/chat/completions"; }

const char* model_list_path(ApiKind api) { return api == ApiKind::Ollama ? "/api/tags" : "/v1/models"; }

}  // namespace kelvo
