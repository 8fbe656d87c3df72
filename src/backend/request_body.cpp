/*
 * Builds the JSON text of a chat request in either dialect. chat_request_body turns each
 * ChatMessage into a message object through request_message, which picks one of three shapes: a
 * user message with loaded pictures, a tool result, or a plain or tool-calling message. Offered
 * tools, the stream flag and the sampling settings follow. Ollama nests them under "options",
 * while the OpenAI-compatible body puts them at the top level. Pictures must already be in Base64,
 * as load_pictures leaves them.
 */
#include "backend/request_body.h"

#include "json/json.h"

namespace kelvo {
namespace {

// Ollama takes a call's arguments as an object, not as the JSON text they are kept in.
JsonValue request_arguments_object(const std::string& arguments) {
    JsonParseResult parsed = parse(arguments);
    // Arguments that fail to parse or are not an object, such as "[1]" or "", become {}, so the
    // request stays well formed.
    if (!parsed || !parsed->is_object()) return JsonValue::object();
    return std::move(parsed).value();
}

JsonValue request_tool_call(ApiKind api, const ToolCall& call) {
    if (api == ApiKind::Ollama) {
        JsonValue function =
            JsonValue::object({{"name", call.name}, {"arguments", request_arguments_object(call.arguments)}});
        // Ollama tool calls are sent without an id or a type.
        return JsonValue::object({{"function", std::move(function)}});
    }
    return JsonValue::object({{"id", call.id},
                              {"type", "function"},
                              {"function", JsonValue::object({{"name", call.name}, {"arguments", call.arguments}})}});
}

// A user's message with pictures. OpenAI-compatible: content is a list of parts, the text (when
// there is any) and then each picture as a data URI. Ollama: content, then images in Base64.
JsonValue request_message_with_pictures(ApiKind api, const ChatMessage& message) {
    JsonArray pictures;
    for (const SentPicture& picture : message.pictures) {
        // A picture that was never loaded is left out of the request.
        if (picture.base64.empty()) continue;
        if (api == ApiKind::Ollama) {
            pictures.push_back(JsonValue(picture.base64));
        } else {
            // A type of "image/png" gives "data:image/png;base64," followed by the Base64.
            const std::string url = "data:" + picture.type + ";base64," + picture.base64;
            pictures.push_back(JsonValue::object(
                {{"type", "image_url"}, {"image_url", JsonValue::object({{"url", std::move(url)}})}}));
        }
    }
    if (api == ApiKind::Ollama) {
        return JsonValue::object(
            {{"role", message.role}, {"content", message.content}, {"images", JsonValue(std::move(pictures))}});
    }
    JsonArray parts;
    // Empty text adds no text part, so a picture-only message's content holds only image parts.
    if (!message.content.empty()) parts.push_back(JsonValue::object({{"type", "text"}, {"text", message.content}}));
    for (JsonValue& picture : pictures) parts.push_back(std::move(picture));
    return JsonValue::object({{"role", message.role}, {"content", JsonValue(std::move(parts))}});
}

bool has_loaded_picture(const ChatMessage& message) {
    for (const SentPicture& picture : message.pictures) {
        if (!picture.base64.empty()) return true;
    }
    return false;
}

JsonValue request_message(ApiKind api, const ChatMessage& message) {
    // Only user messages send pictures; pictures on any other role are not written.
    if (message.role == "user" && has_loaded_picture(message)) return request_message_with_pictures(api, message);
    if (message.role == "tool") {
        if (api == ApiKind::Ollama) {
            // Ollama ties a tool result to its call by tool_name, the OpenAI-compatible dialect by
            // tool_call_id.
            return JsonValue::object(
                {{"role", message.role}, {"tool_name", message.tool_name}, {"content", message.content}});
        }
        return JsonValue::object(
            {{"role", message.role}, {"tool_call_id", message.tool_call_id}, {"content", message.content}});
    }
    if (message.tool_calls.empty()) return JsonValue::object({{"role", message.role}, {"content", message.content}});
    JsonArray calls;
    calls.reserve(message.tool_calls.size());
    for (const ToolCall& call : message.tool_calls) calls.push_back(request_tool_call(api, call));
    // OpenAI-compatible servers take null for an answer that is only tool calls.
    JsonValue content = api == ApiKind::OpenAI && message.content.empty() ? JsonValue() : JsonValue(message.content);
    return JsonValue::object(
        {{"role", message.role}, {"content", std::move(content)}, {"tool_calls", JsonValue(std::move(calls))}});
}

JsonValue request_tool_offer(const ToolOffer& tool) {
    return JsonValue::object(
        {{"type", "function"},
         {"function", JsonValue::object(
                          {{"name", tool.name}, {"description", tool.description}, {"parameters", tool.parameters}})}});
}

}  // namespace

std::string chat_request_body(ApiKind api, std::string_view model, const std::vector<ChatMessage>& messages,
                              const RequestOptions& options) {
    // An empty tool list means no "tools" member is written.
    return chat_request_body(api, model, messages, {}, options);
}

std::string chat_request_body(ApiKind api, std::string_view model, const std::vector<ChatMessage>& messages,
                              const std::vector<ToolOffer>& tools, const RequestOptions& options) {
    JsonArray sent;
    sent.reserve(messages.size());
    for (const ChatMessage& message : messages) sent.push_back(request_message(api, message));
    JsonObject body;
    body.push_back({"model", JsonValue(model)});
    body.push_back({"messages", JsonValue(std::move(sent))});
    if (!tools.empty()) {
        JsonArray offered;
        offered.reserve(tools.size());
        for (const ToolOffer& tool : tools) offered.push_back(request_tool_offer(tool));
        body.push_back({"tools", JsonValue(std::move(offered))});
    }
    body.push_back({"stream", JsonValue(options.stream)});
    // Usage is asked for only when streaming in the OpenAI-compatible dialect and the options
    // request it.
    if (api == ApiKind::OpenAI && options.stream && options.ask_usage) {
        body.push_back({"stream_options", JsonValue::object({{"include_usage", true}})});
    }
    if (api == ApiKind::Ollama) {
        JsonObject settings{{"temperature", options.temperature}, {"top_p", options.top_p}};
        // A max_tokens of 0 sends no limit at all, in either dialect.
        if (options.max_tokens != 0) settings.push_back({"num_predict", options.max_tokens});
        body.push_back({"options", JsonValue(std::move(settings))});
    } else {
        body.push_back({"temperature", JsonValue(options.temperature)});
        body.push_back({"top_p", JsonValue(options.top_p)});
        if (options.max_tokens != 0) body.push_back({"max_tokens", JsonValue(options.max_tokens)});
    }
    return to_compact(JsonValue(std::move(body)));
}

}  // namespace kelvo
