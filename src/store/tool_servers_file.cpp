/*
 * Turns the data file's "tool_servers" list into ToolServer values and back. read_tool_servers
 * walks the list in order: read_tool_server converts each object member by member,
 * check_tool_server vets the result, and new_tool_server_id settles its id against the servers
 * already kept. The first entry that fails ends the whole read, with a message naming its place.
 * tool_server_json writes a server over the object it was read from, so members this code does not
 * know are kept.
 */
#include "store/tool_servers_file.h"

#include <algorithm>
#include <set>

#include "store/identifiers.h"
#include "store/server_address.h"
#include "text/ascii.h"
#include "text/utf8.h"

namespace kelvo {
namespace {

// Puts key_line's text for "tool_servers" and the entry's place, counted from 1, before what. For
// example, place 2 with "\"url\" must be text." gives "...tool server 2: \"url\" must be text."
std::string tool_entry_problem(std::string_view text, int place, std::string_view what) {
    return key_line(text, "tool_servers") + "tool server " + std::to_string(place) + ": " + std::string(what);
}

// An empty list passes; a single item that is not text rejects the whole list. The message names
// no key, since the caller adds it.
Result<std::vector<std::string>> read_text_list(const JsonValue& value) {
    if (!value.is_array()) return fail("must be a list of texts");
    std::vector<std::string> items;
    for (const JsonValue& item : value.as_array()) {
        if (!item.is_string()) return fail("must be a list of texts");
        items.push_back(item.as_string());
    }
    return items;
}

Result<NamedValues> read_named_values(const JsonValue& value) {
    if (!value.is_object()) return fail("must be an object of texts");
    NamedValues values;
    for (const JsonMember& member : value.as_object()) {
        if (!member.value.is_string()) return fail("must be an object of texts");
        values.emplace_back(member.key, member.value.as_string());
    }
    return values;
}

// Absent members keep ToolServer's defaults, so enabled stays true unless given. extra takes the
// whole object first, unknown members included, for tool_server_json to write back.
Result<ToolServer> read_tool_server(const JsonValue& entry, int place, std::string_view text) {
    if (!entry.is_object()) {
        return fail(key_line(text, "tool_servers") + "tool server " + std::to_string(place) + " is not an object.");
    }
    ToolServer server;
    server.extra = entry;
    const auto member_problem = [&](std::string_view key, std::string_view what) {
        return fail(tool_entry_problem(text, place, "\"" + std::string(key) + "\" " + std::string(what) + "."));
    };
    if (const JsonValue* id = get_present(entry, "id")) {
        if (!id->is_string()) return member_problem("id", "must be text");
        // An id that slug does not keep is dropped, leaving the id empty so read_tool_servers
        // makes a fresh one from the name.
        if (std::optional<std::string> kept = slug(id->as_string())) server.id = *kept;
    }
    if (const JsonValue* name = get_present(entry, "name")) {
        if (!name->is_string()) return member_problem("name", "must be text");
        server.name = name->as_string();
    }
    if (const JsonValue* url = get_present(entry, "url")) {
        if (!url->is_string()) return member_problem("url", "must be text");
        server.url = url->as_string();
    }
    if (const JsonValue* enabled = get_present(entry, "enabled")) {
        if (!enabled->is_bool()) return member_problem("enabled", "must be true or false");
        server.enabled = enabled->as_bool();
    }
    const std::pair<const char*, std::vector<std::string>*> lists[] = {{"command", &server.command},
                                                                       {"allow", &server.allow}};
    for (const auto& [key, field] : lists) {
        if (const JsonValue* value = get_present(entry, key)) {
            auto items = read_text_list(*value);
            if (!items) return member_problem(key, items.error());
            *field = std::move(items.value());
        }
    }
    const std::pair<const char*, NamedValues*> maps[] = {{"env", &server.env}, {"headers", &server.headers}};
    for (const auto& [key, field] : maps) {
        if (const JsonValue* value = get_present(entry, key)) {
            auto values = read_named_values(*value);
            if (!values) return member_problem(key, values.error());
            *field = std::move(values.value());
        }
    }
    // Runs before the check, so an entry with an id but no name is named after its id. With
    // neither, check_tool_server reports the missing name.
    if (server.name.empty()) server.name = server.id;
    return server;
}

}  // namespace

// The checks run in a fixed order and only the first failure comes back: blank name, name over 80
// characters, both command and address, then the checks for the server's kind. Of the command,
// only its first item must be non-blank.
std::optional<ToolServerProblem> check_tool_server(const ToolServer& server) {
    if (trim_white_space(server.name).empty()) {
        return ToolServerProblem{ToolServerField::Name, "The tool server needs a name."};
    }
    if (count_characters(server.name) > 80) {
        return ToolServerProblem{ToolServerField::Name, "The name is too long (80 characters at most)."};
    }
    if (!server.command.empty() && !server.url.empty()) {
        return ToolServerProblem{ToolServerField::Command,
                                 "A tool server has either a command or an address, not both."};
    }
    if (server.url.empty()) {
        if (server.command.empty() || trim_white_space(server.command.front()).empty()) {
            return ToolServerProblem{ToolServerField::Command, "The tool server needs a command or an address."};
        }
        return std::nullopt;
    }
    // A remote server passes only when parse_server_address accepts its address, and that
    // function's message goes to the form unchanged.
    if (Result<ServerAddress> address = parse_server_address(server.url); !address) {
        return ToolServerProblem{ToolServerField::Address, address.error()};
    }
    return std::nullopt;
}

Result<std::vector<ToolServer>> read_tool_servers(const JsonValue& root, std::string_view text) {
    std::vector<ToolServer> servers;
    const JsonValue* list = get_present(root, "tool_servers");
    if (list == nullptr) return servers;
    if (!list->is_array()) return fail(key_line(text, "tool_servers") + "\"tool_servers\" must be a list.");
    int place = 0;
    std::set<std::string> seen;
    for (const JsonValue& entry : list->as_array()) {
        ++place;
        Result<ToolServer> server = read_tool_server(entry, place, text);
        if (!server) return fail(server.error());
        if (std::optional<ToolServerProblem> problem = check_tool_server(*server)) {
            return fail(tool_entry_problem(text, place, "(" + server->name + ") " + problem->message));
        }
        // An entry without an id, or with one taken, gets a fresh one from its name.
        if (server->id.empty() || seen.count(server->id) != 0) server->id = new_tool_server_id(server->name, servers);
        // seen holds exactly the ids of the servers kept so far, the same ones new_tool_server_id
        // checks. Two entries with id "notes" named Notes become "notes" and "notes-2". A later
        // entry that states an id already generated is renamed in turn.
        seen.insert(server->id);
        servers.push_back(std::move(server.value()));
    }
    return servers;
}

// Starts from the object as read so unknown members survive, then sets every member ToolServer
// holds.
JsonValue tool_server_json(const ToolServer& server) {
    JsonValue object = server.extra.is_object() ? server.extra : JsonValue::object();
    set(object, "id", server.id);
    set(object, "name", server.name);
    const auto text_list = [](const std::vector<std::string>& items) {
        JsonValue list = JsonValue::array();
        for (const std::string& item : items) list.push_back(item);
        return list;
    };
    const auto named = [](const NamedValues& values) {
        JsonValue map = JsonValue::object();
        for (const auto& [key, value] : values) set(map, key, value);
        return map;
    };
    // Only the current kind's members are written and the other kind's are removed. A server
    // switched from a command to an address therefore keeps no stale command or env.
    if (server.local()) {
        set(object, "command", text_list(server.command));
        set(object, "env", named(server.env));
        remove(object, "url");
        remove(object, "headers");
    } else {
        set(object, "url", server.url);
        set(object, "headers", named(server.headers));
        remove(object, "command");
        remove(object, "env");
    }
    set(object, "enabled", server.enabled);
    set(object, "allow", text_list(server.allow));
    return object;
}

// "My Notes!" gives "my", one dash for the space, "notes", and a dash for "!" that is then
// trimmed: "my-notes". A run of any other bytes, non-ASCII ones included, becomes one dash, and a
// leading run becomes none.
std::string new_tool_server_id(std::string_view name, const std::vector<ToolServer>& servers) {
    std::string base;
    for (const char c : name) {
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            base += ascii_lower(c);
        } else if (!base.empty() && base.back() != '-') {
            base += '-';
        }
        // Each step adds at most one byte, so the base stops at 24 bytes.
        if (base.size() >= 24) break;
    }
    while (!base.empty() && base.back() == '-') base.pop_back();
    if (base.empty()) base = "tools";
    const auto taken = [&](const std::string& id) {
        return std::any_of(servers.begin(), servers.end(), [&](const ToolServer& s) { return s.id == id; });
    };
    std::string id = base;
    // Suffixes start at 2: "notes", then "notes-2", "notes-3". The loop ends because servers holds
    // finitely many ids.
    for (int n = 2; taken(id); ++n) id = base + "-" + std::to_string(n);
    return id;
}

// An exact, case-sensitive match against the allow list; an empty list allows nothing.
bool tool_allowed(const ToolServer& server, std::string_view tool) {
    return std::find(server.allow.begin(), server.allow.end(), tool) != server.allow.end();
}

}  // namespace kelvo
