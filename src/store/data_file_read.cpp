/*
 * Reads the data file's text into a DataFile. The text is parsed, the root must be an object, and
 * each server is read in list order, stopping at the first entry of the wrong shape; only then is
 * every server validated. After the servers come the top-level keys and the tool servers, and
 * `repair_data_file` runs last. Error messages start with `key_line` for the key concerned and
 * name a server by its place, counted from 1. The whole root and each server's object are kept as
 * `extra`, so members this code does not read are still there when the file is written.
 */
#include <array>
#include <cmath>
#include <set>

#include "store/data_file.h"
#include "text/ascii.h"
#include "store/identifiers.h"
#include "store/tool_servers_file.h"

namespace kelvo {
namespace {

// `range` is the wording used in error messages; `low` and `high` are inclusive, and `whole` also
// rejects fractions.
struct NumberKey {
    const char* key;
    const char* range;
    bool whole;
    double low;
    double high;
};

// For example, a timeout of 3 fails with "must be a whole number of seconds from 5 to 86400 (found
// 3).", and a max_tokens of 2.5 fails the whole-number test.
constexpr std::array<NumberKey, 5> kNumberKeys{{
    {"temperature", "between 0 and 2", false, 0, 2},
    {"top_p", "between 0 and 1", false, 0, 1},
    {"max_tokens", "a whole number from 0 to 10000000", true, 0, 10000000},
    {"memory_messages", "a whole number from 0 to 10000", true, 0, 10000},
    {"timeout", "a whole number of seconds from 5 to 86400", true, 5, 86400},
}};

class DataFileReader {
public:
    explicit DataFileReader(std::string_view text) : text_(text) {}

    Result<DataFile> read() {
        JsonParseResult parsed = parse(text_);
        if (!parsed) return fail(locate(text_, parsed.error()));
        const JsonValue& root = parsed.value();
        if (!root.is_object()) return fail("the file must hold one JSON object");

        DataFile data;
        data.extra = root;
        if (const JsonValue* servers = get_present(root, "servers")) {
            if (!servers->is_array()) return fail(key_line(text_, "servers") + "\"servers\" must be a list.");
            int place = 0;
            for (const JsonValue& entry : servers->as_array()) {
                Result<Server> server = read_server(entry, ++place);
                if (!server) return fail(server.error());
                data.servers.push_back(std::move(server.value()));
            }
            // Validation runs only after every entry has been read, so a wrongly typed member
            // anywhere is reported before a failed check on an earlier server.
            place = 0;
            for (const Server& server : data.servers) {
                ++place;
                if (Status valid = validate_server(server); !valid) {
                    return fail(key_line(text_, "servers") + "server " + std::to_string(place) + " (" + server.name +
                                "): " + valid.error());
                }
            }
        }
        if (Status top = read_top_level(root, data); !top) return fail(top.error());
        auto tool_servers = read_tool_servers(root, text_);
        if (!tool_servers) return fail(tool_servers.error());
        data.tool_servers = std::move(tool_servers.value());
        repair_data_file(data);
        return data;
    }

private:
    std::string must_be(int place, std::string_view key, std::string_view what) const {
        return key_line(text_, key) + "server " + std::to_string(place) + ": \"" + std::string(key) +
               "\" must be " + std::string(what) + ".";
    }

    Result<Server> read_server(const JsonValue& entry, int place) const {
        if (!entry.is_object()) {
            return fail(key_line(text_, "servers") + "server " + std::to_string(place) + " is not an object.");
        }
        Server server;
        server.extra = entry;
        server.id.clear();
        if (const JsonValue* id = get_present(entry, "id")) {
            if (!id->is_string()) return fail(must_be(place, "id", "text"));
            // When `slug` gives nothing or an empty string, the server gets a fresh id below. A
            // repeated id is left for `repair_data_file`.
            if (std::optional<std::string> kept = slug(id->as_string())) server.id = *kept;
        }
        if (server.id.empty()) server.id = new_server_id();

        if (const JsonValue* api = get_present(entry, "api")) {
            // The match ignores ASCII case, so "OpenAI" or "OLLAMA" is accepted; any other text,
            // or a value that is not text, fails.
            const bool known = api->is_string() && (equals_ignoring_ascii_case(api->as_string(), "openai") ||
                                                    equals_ignoring_ascii_case(api->as_string(), "ollama"));
            if (!known) return fail(must_be(place, "api", "\"openai\" or \"ollama\""));
            server.api = equals_ignoring_ascii_case(api->as_string(), "ollama") ? ApiKind::Ollama : ApiKind::OpenAI;
        }
        if (const JsonValue* verify = get_present(entry, "verify_tls")) {
            if (!verify->is_bool()) return fail(must_be(place, "verify_tls", "true or false"));
            server.verify_tls = verify->as_bool();
        }
        // These defaults are set before the loop, so a missing "name" or "url" keeps them, while a
        // missing key or model stays empty.
        server.name = "Server";
        server.url = "http://127.0.0.1:8080";
        const std::array<std::pair<const char*, std::string*>, 4> text_fields{{
            {"name", &server.name}, {"url", &server.url}, {"api_key", &server.api_key}, {"model", &server.model},
        }};
        for (const auto& [key, field] : text_fields) {
            if (const JsonValue* value = get_present(entry, key)) {
                if (!value->is_string()) return fail(must_be(place, key, "text"));
                *field = value->as_string();
            }
        }
        return server;
    }

    Status read_top_level(const JsonValue& root, DataFile& data) const {
        if (const JsonValue* active = get_present(root, "active_server")) {
            if (!active->is_string()) return fail(key_line(text_, "active_server") + "\"active_server\" must be text.");
            data.active_server = active->as_string();
        }
        if (const JsonValue* last = get_present(root, "last_session")) {
            if (!last->is_string()) return fail(key_line(text_, "last_session") + "\"last_session\" must be text.");
            // Text that `slug` rejects leaves no last session instead of failing the read.
            data.last_session = slug(last->as_string());
        }
        if (const JsonValue* prompt = get_present(root, "system_prompt")) {
            if (!prompt->is_string()) return fail(key_line(text_, "system_prompt") + "\"system_prompt\" must be text.");
            if (count_characters(prompt->as_string()) > kMaxSystemPromptLength) {
                return fail(key_line(text_, "system_prompt") + "\"system_prompt\" is longer than " +
                            std::to_string(kMaxSystemPromptLength) + " characters.");
            }
            data.system_prompt = prompt->as_string();
        }
        for (const NumberKey& number : kNumberKeys) {
            const JsonValue* value = get_present(root, number.key);
            if (value == nullptr) continue;
            const std::string prefix = key_line(text_, number.key) + "\"" + number.key + "\" must be ";
            if (!value->is_number()) return fail(prefix + "a number: " + number.range + ".");
            const double n = value->as_number();
            // 10000000 is accepted for max_tokens, while 10000000.5 and -1 are not.
            const bool in_range = n >= number.low && n <= number.high && (!number.whole || std::floor(n) == n);
            if (!in_range) return fail(prefix + number.range + " (found " + to_compact(*value) + ").");
            // The value is already known to be in range and whole, so the casts in `store_number`
            // keep it exactly.
            store_number(data, number.key, n);
        }
        if (const JsonValue* stream = get_present(root, "stream")) {
            if (!stream->is_bool()) return fail(key_line(text_, "stream") + "\"stream\" must be true or false.");
            data.stream = stream->as_bool();
        }
        return {};
    }

    // Each key in kNumberKeys has to appear here, or its value passes the checks and is then
    // dropped.
    static void store_number(DataFile& data, std::string_view key, double n) {
        if (key == "temperature") data.temperature = n;
        if (key == "top_p") data.top_p = n;
        if (key == "max_tokens") data.max_tokens = static_cast<std::uint32_t>(n);
        if (key == "memory_messages") data.memory_messages = static_cast<std::uint32_t>(n);
        if (key == "timeout") data.timeout = static_cast<std::uint32_t>(n);
    }

    std::string_view text_;
};

}  // namespace

void repair_data_file(DataFile& data) {
    // This relies on the list not being empty after this step, since `front` is used below.
    if (data.servers.empty()) data.servers = default_servers();
    std::set<std::string> seen;
    for (Server& server : data.servers) {
        while (!seen.insert(server.id).second) server.id = new_server_id();
    }
    // An active server that names no server becomes the first server's id, which may be one just
    // made fresh.
    if (seen.count(data.active_server) == 0) data.active_server = data.servers.front().id;
}

Result<DataFile> read_data_file(std::string_view text) { return DataFileReader(text).read(); }

}  // namespace kelvo
