/*
 * Wraps variable lookup in a replaceable function. process() consults getenv at each call, and
 * from_map answers from a captured copy of its map. text() drops values that are not valid UTF-8,
 * and non_empty() also drops the empty string.
 */
#include "store/environment.h"

#include "text/utf8.h"

#include <cstdlib>
#include <utility>

namespace kelvo {

Environment::Environment(Lookup lookup) : lookup_(std::move(lookup)) {}

Environment Environment::process() {
    return Environment([](const std::string& name) -> std::optional<std::string> {
        const char* value = std::getenv(name.c_str());
        if (value == nullptr) return std::nullopt;
        return std::string(value);
    });
}

Environment Environment::from_map(std::map<std::string, std::string> variables) {
    return Environment([vars = std::move(variables)](const std::string& name) -> std::optional<std::string> {
        auto it = vars.find(name);
        if (it == vars.end()) return std::nullopt;
        return it->second;
    });
}

std::optional<std::string> Environment::text(const std::string& name) const {
    // A Lookup holding no function yields nothing instead of throwing bad_function_call.
    std::optional<std::string> value = lookup_ ? lookup_(name) : std::nullopt;
    if (value && !is_valid_utf8(*value)) return std::nullopt;
    return value;
}

std::optional<std::string> Environment::non_empty(const std::string& name) const {
    std::optional<std::string> value = text(name);
    if (value && value->empty()) return std::nullopt;
    return value;
}

}  // namespace kelvo
