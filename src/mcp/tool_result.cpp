/*
 * Reduces a tools/call result to one text for a model. Text parts are kept as they are, and other
 * parts become one bracketed line, with a size worked out from their base64 length. The whole text
 * is then cut to a character limit, with a note added. read_tool_result drives the work:
 * describe_content_part and base64_size_text build the lines, and cut_tool_text applies the limit.
 */
#include "mcp/tool_result.h"

#include <cstdio>

#include "text/utf8.h"

namespace kelvo {
namespace {

std::string tool_result_text(const JsonValue& object, std::string_view key) {
    const JsonValue* value = get(object, key);
    return value != nullptr && value->is_string() ? value->as_string() : std::string();
}

// "[mime, size]" for a part that carries base64 data; the mime type or the kind when unnamed.
std::string tool_result_data_line(const JsonValue& part, std::string_view kind) {
    // An image with no mimeType is named by its kind, e.g. "[image, 12 KB]".
    std::string mime = tool_result_text(part, "mimeType");
    if (mime.empty()) mime = std::string(kind);
    const JsonValue* data = get(part, "data");
    if (data == nullptr || !data->is_string()) return "[" + mime + "]";
    return "[" + mime + ", " + base64_size_text(data->as_string()) + "]";
}

std::string tool_result_resource_line(const JsonValue& resource) {
    // Used both for an embedded resource object and for a resource_link part, which carries uri
    // and mimeType itself.
    std::string line = "[resource " + tool_result_text(resource, "uri");
    const std::string mime = tool_result_text(resource, "mimeType");
    if (!mime.empty()) line += ", " + mime;
    if (const JsonValue* blob = get(resource, "blob"); blob != nullptr && blob->is_string()) {
        line += ", " + base64_size_text(blob->as_string());
    }
    return line + "]";
}

}  // namespace

// Only base64 symbols are counted, in both the standard and the URL-safe alphabet, so '=' padding
// and line breaks do not count. Every 4 symbols stand for 3 bytes: 16 symbols give 12 bytes. 2000
// symbols give 1500 bytes, and (1500+512)/1024 = 1, so "1 KB", rounded to the nearest KB. 4194304
// symbols give "3.0 MB".
std::string base64_size_text(std::string_view base64) {
    std::size_t symbols = 0;
    for (const char c : base64) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/' ||
            c == '-' || c == '_') {
            ++symbols;
        }
    }
    const std::size_t bytes = symbols * 3 / 4;
    if (bytes < 1024) return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    if (bytes < 1024 * 1024) return std::to_string((bytes + 512) / 1024) + " KB";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
    return text;
}

std::string describe_content_part(const JsonValue& part) {
    const std::string type = tool_result_text(part, "type");
    if (type == "image" || type == "audio") return tool_result_data_line(part, type);
    if (type == "resource") {
        const JsonValue* resource = get(part, "resource");
        if (resource == nullptr) return "[resource]";
        return tool_result_resource_line(*resource);
    }
    if (type == "resource_link") return tool_result_resource_line(part);
    // An unknown type is named as it is, e.g. "[video part]"; a missing type gives "[unknown
    // part]".
    return "[" + (type.empty() ? std::string("unknown") : type) + " part]";
}

std::string cut_tool_text(std::string text) {
    // Every character takes at least one byte: text this short cannot be too long.
    if (text.size() <= kToolResultLimit) return text;
    const std::string_view kept = first_characters(text, kToolResultLimit);
    // The same size means the text is over the limit in bytes but not in characters, because its
    // characters take several bytes each, so nothing is cut.
    if (kept.size() == text.size()) return text;
    text.resize(kept.size());
    text += '\n';
    text += kToolResultCutNote;
    return text;
}

Result<ToolResult> read_tool_result(const JsonValue& result) {
    if (!result.is_object()) return fail("The tool's answer is not readable.");
    ToolResult out;
    // An isError that is not a bool leaves is_error false.
    if (const JsonValue* error = get(result, "isError"); error != nullptr && error->is_bool()) {
        out.is_error = error->as_bool();
    }
    const JsonValue* content = get(result, "content");
    // An empty content array counts as no content. In that case the structuredContent, if there is
    // any, is used; otherwise the text stays empty.
    const bool has_content = content != nullptr && content->is_array() && !content->as_array().empty();
    if (!has_content) {
        if (const JsonValue* structured = get_present(result, "structuredContent")) {
            out.text = cut_tool_text(to_compact(*structured));
        }
        return out;
    }
    std::string text;
    bool first = true;
    for (const JsonValue& part : content->as_array()) {
        // A line feed goes before every part except the first.
        if (!first) text += '\n';
        first = false;
        const std::string type = tool_result_text(part, "type");
        if (type == "text") {
            text += tool_result_text(part, "text");
        } else if (const JsonValue* resource = get(part, "resource");
                   type == "resource" && resource != nullptr && get(*resource, "text") != nullptr &&
                   get(*resource, "text")->is_string()) {
            text += get(*resource, "text")->as_string();
        } else {
            text += describe_content_part(part);
        }
        // Nothing past the limit is kept: a result of many large parts costs no more than one.
        if (text.size() > 4 * kToolResultLimit + 8) break;
    }
    out.text = cut_tool_text(std::move(text));
    return out;
}

}  // namespace kelvo
