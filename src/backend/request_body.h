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

// The same offering tools: "tools" follows "messages" when there are any, each as
// {"type":"function","function":{"name","description","parameters"}} in both dialects.
//
// A message is {"role","content"}, except for these, in each dialect's words:
// - an assistant message with tool calls. OpenAI-compatible: content (null when empty), then
//   tool_calls [{"id","type":"function","function":{"name","arguments" as text}}]. Ollama:
//   content, then tool_calls [{"function":{"name","arguments" as an object}}], where arguments
//   that are not a JSON object go as {}.
// - a tool message (role "tool"). OpenAI-compatible: role, tool_call_id, content. Ollama: role,
//   tool_name, content.
// - a user message with pictures loaded (their Base64 filled in). OpenAI-compatible: role, then
//   content as a list of parts: {"type":"text","text"} when the text is not empty, then
//   {"type":"image_url","image_url":{"url":"data:{type};base64,{data}"}} for each picture.
//   Ollama: role, content, then images, a list of the pictures' Base64.
std::string chat_request_body(ApiKind api, std::string_view model, const std::vector<ChatMessage>& messages,
                              const std::vector<ToolOffer>& tools, const RequestOptions& options);

}  // namespace kelvo
