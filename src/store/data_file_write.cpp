/*
 * Builds the default data, checks a server's fields, and turns a DataFile into the pretty-printed
 * JSON text that is saved. Serialisation starts from each object's members as read, then sets the
 * known keys over them, so unknown members survive a load and save.
 */
#include "store/data_file.h"

#include "store/server_address.h"
#include "store/identifiers.h"
#include "store/tool_servers_file.h"
#include "text/utf8.h"

namespace kelvo {
namespace {

Server default_server(std::string id, std::string name, std::string url, ApiKind api) {
    Server server;
    server.id = std::move(id);
    server.name = std::move(name);
    server.url = std::move(url);
    server.api = api;
    return server;
}

// Starts from the members as read when they form an object, so hand-added members stay in place.
JsonValue base_object(const JsonValue& extra) { return extra.is_object() ? extra : JsonValue::object(); }

// Walks the text code point by code point and reports C0 controls (below 0x20) and DEL through the
// C1 range (0x7F to 0x9F).
bool has_control_character(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char32_t c = decode_utf8(text, pos);
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;
    }
    return false;
}

}  // namespace

const char* api_kind_name(ApiKind api) { return api == ApiKind::Ollama ? "ollama" : "openai"; }

std::vector<Server> default_servers() {
    return {
        default_server("ollama-local", "Ollama (this computer)", "http://127.0.0.1:11434", ApiKind::Ollama),
        default_server("openai-local", "OpenAI-compatible (this computer)", "http://127.0.0.1:8080", ApiKind::OpenAI),
    };
}

DataFile DataFile::defaults() {
    DataFile data;
    data.servers = default_servers();
    return data;
}

// Only the id is filled, with the 8 hexadecimal digits from new_server_id; every other field keeps
// its default.
Server new_server() {
    Server server;
    server.id = new_server_id();
    return server;
}

// The checks run in a fixed order and the first failure wins, naming the field to point at: a name
// blank after trimming, a name over 80 characters, a model over 200, a control character in the
// key, then the address as parse_server_address judges it. Lengths count code points, so an
// 80-letter name made of two-byte letters passes.
std::optional<ServerProblem> check_server(const Server& server) {
    if (trim_white_space(server.name).empty()) return ServerProblem{ServerField::Name, "The server needs a name."};
    if (count_characters(server.name) > 80) {
        return ServerProblem{ServerField::Name, "The name is too long (80 characters at most)."};
    }
    if (count_characters(server.model) > 200) {
        return ServerProblem{ServerField::Model, "The model name is too long (200 characters at most)."};
    }
    if (has_control_character(server.api_key)) {
        return ServerProblem{ServerField::ApiKey, "The API key contains a control character."};
    }
    if (Result<ServerAddress> address = parse_server_address(server.url); !address) {
        return ServerProblem{ServerField::Address, address.error()};
    }
    return std::nullopt;
}

// Runs the same checks as check_server but keeps only the message, for callers that need a Status.
Status validate_server(const Server& server) {
    if (std::optional<ServerProblem> problem = check_server(server)) return fail(problem->message);
    return {};
}

std::string write_data_file(const DataFile& data) {
    JsonValue root = base_object(data.extra);
    JsonValue servers = JsonValue::array();
    for (const Server& server : data.servers) {
        // Known keys are set on top of the server's extra object, so a hand-added member with a
        // known key's name is replaced by that field's value.
        JsonValue object = base_object(server.extra);
        set(object, "id", server.id);
        set(object, "name", server.name);
        set(object, "url", server.url);
        set(object, "api", api_kind_name(server.api));
        set(object, "api_key", server.api_key);
        set(object, "model", server.model);
        set(object, "verify_tls", server.verify_tls);
        servers.push_back(std::move(object));
    }
    set(root, "servers", std::move(servers));
    set(root, "active_server", data.active_server);
    set(root, "last_session", data.last_session ? JsonValue(*data.last_session) : JsonValue());
    set(root, "system_prompt", data.system_prompt);
    set(root, "temperature", data.temperature);
    set(root, "top_p", data.top_p);
    set(root, "max_tokens", data.max_tokens);
    set(root, "memory_messages", data.memory_messages);
    set(root, "timeout", data.timeout);
    set(root, "stream", data.stream);
    // Files from before tool servers keep their members as they were until one is added.
    if (!data.tool_servers.empty() || get_present(root, "tool_servers") != nullptr) {
        // An empty list is still written when the file already had the member. Removing the last
        // tool server therefore clears it instead of leaving the old list from extra.
        JsonValue tool_servers = JsonValue::array();
        for (const ToolServer& server : data.tool_servers) tool_servers.push_back(tool_server_json(server));
        set(root, "tool_servers", std::move(tool_servers));
    }
    return to_pretty(root) + "\n";
}

}  // namespace kelvo
