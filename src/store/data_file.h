// The data file: the configured servers and the defaults sent with every request. One JSON
// object, read once at start and written again in full after every change.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/json.h"
#include "result.h"
#include "store/tool_server.h"

namespace kelvo {

enum class ApiKind { OpenAI, Ollama };

// "openai" or "ollama", as stored.
const char* api_kind_name(ApiKind api);

struct Server {
    std::string id;
    std::string name;
    std::string url;
    std::string api_key;  // empty when the server needs none
    std::string model;    // the server's default model; empty when none is chosen
    ApiKind api = ApiKind::OpenAI;
    bool verify_tls = true;
    JsonValue extra = JsonValue::object();  // the object as read, so unknown members survive a save
};

inline constexpr double kDefaultTemperature = 0.7;
inline constexpr double kDefaultTopP = 1.0;
inline constexpr std::uint32_t kDefaultMemoryMessages = 40;
inline constexpr std::uint32_t kDefaultTimeout = 120;
inline constexpr std::size_t kMaxSystemPromptLength = 20000;

struct DataFile {
    std::vector<Server> servers;
    std::string active_server = "ollama-local";
    std::optional<std::string> last_session;
    std::string system_prompt = "You are a helpful assistant.";
    double temperature = kDefaultTemperature;
    double top_p = kDefaultTopP;
    std::uint32_t max_tokens = 0;  // 0: the server decides
    std::uint32_t memory_messages = kDefaultMemoryMessages;  // 0 sends the whole chat
    std::uint32_t timeout = kDefaultTimeout;                 // seconds
    bool stream = true;
    std::vector<ToolServer> tool_servers;  // the MCP servers whose tools models may call
    JsonValue extra = JsonValue::object();  // the whole top-level object as read

    // What a missing data file means: the two servers on this computer and every default.
    static DataFile defaults();
};

// "Ollama (this computer)" on port 11434 and "OpenAI-compatible (this computer)" on 8080.
std::vector<Server> default_servers();

// A server made in the program (a new server or a clone): an 8-character id, no key or model.
Server new_server();

// The part of a server a failed check is about, so a form can show the message on its field.
enum class ServerField { Name, Address, ApiKey, Model };
struct ServerProblem {
    ServerField field = ServerField::Name;
    std::string message;
};

// The checks a server must pass to be read or saved, in their order; the first that fails.
std::optional<ServerProblem> check_server(const Server& server);

// The same checks as a status whose message says what to fix.
Status validate_server(const Server& server);

// Reads the file's text (already known to be UTF-8), with every check in its order; the error
// names the line when it is about a key.
Result<DataFile> read_data_file(std::string_view text);

// The silent repairs made after reading, also made before saving a changed server list: no
// servers become the two default ones, a repeated id gets a fresh one, and an active server that
// names no server becomes the first.
void repair_data_file(DataFile& data);

// The file's text: indented JSON and one line feed, built on top of the members as read.
std::string write_data_file(const DataFile& data);

}  // namespace kelvo
