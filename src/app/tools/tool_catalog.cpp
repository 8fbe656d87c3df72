/*
 * Builds the list of tools offered to a model from the enabled tool servers whose run is Ready.
 * Each tool is named "{server id}__{tool}", with characters outside the allowed set replaced. The
 * catalog keeps the offers in server-then-tool order, plus a by_name map that turns an offered
 * name back into its server id and original tool name.
 */
#include "app/tools/tool_catalog.h"

#include <cstdint>
#include <cstdio>

namespace kelvo {
namespace {

constexpr std::size_t kMaxOfferedName = 64;

bool offered_name_character(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// FNV-1a: the same name gives the same hash in every run, so stored calls keep their names.
std::uint32_t name_hash(std::string_view text) {
    std::uint32_t hash = 2166136261u;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return hash;
}

}  // namespace

// Any character other than a letter, digit, '_' or '-' becomes '_'. If anything was replaced, or
// the name is over 64 characters, it is cut to at most 55 characters and given "_" plus 8 hex
// digits of the hash of the unreplaced text. So "my.srv" and "read" become "my_srv__read_"
// followed by the hash, and two ids that differ only in replaced characters still get different
// names.
std::string offered_tool_name(std::string_view server_id, std::string_view tool) {
    const std::string joined = std::string(server_id) + "__" + std::string(tool);
    std::string name;
    bool changed = false;
    for (const char c : joined) {
        changed = changed || !offered_name_character(c);
        name += offered_name_character(c) ? c : '_';
    }
    if (!changed && name.size() <= kMaxOfferedName) return name;
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "_%08x", static_cast<unsigned>(name_hash(joined)));
    // 64 − 9 = 55 leaves room for the nine-character suffix, so the result never exceeds
    // kMaxOfferedName.
    name.resize(std::min(name.size(), kMaxOfferedName - 9));
    return name + suffix;
}

ToolCatalog tool_catalog(const std::vector<ToolServer>& servers, const ToolsState& tools) {
    ToolCatalog catalog;
    for (const ToolServer& server : servers) {
        if (!server.enabled) continue;
        const auto run = tools.runs.find(server.id);
        if (run == tools.runs.end() || run->second.phase != ToolServerPhase::Ready) continue;
        for (const ToolInfo& tool : run->second.tools) {
            std::string name = offered_tool_name(server.id, tool.name);
            // When two tools end up with the same offered name, the first one found is kept and
            // later ones are dropped.
            if (catalog.by_name.count(name) != 0) continue;
            ToolOffer offer;
            offer.name = name;
            // The description falls back to the tool's title, and a schema that is not a JSON
            // object is offered as an empty object.
            offer.description = tool.description.empty() ? tool.title : tool.description;
            offer.parameters = tool.input_schema.is_object() ? tool.input_schema : JsonValue::object();
            catalog.offers.push_back(std::move(offer));
            catalog.by_name[name] = OfferedTool{server.id, tool.name};
        }
    }
    return catalog;
}

}  // namespace kelvo
