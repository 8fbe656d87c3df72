// An environment made of a fixed list of variables, for code that takes an EnvironmentLookup.
#pragma once

#include <map>
#include <string>

#include "term/environment.h"

namespace kelvo::testing {

inline EnvironmentLookup fake_environment(std::map<std::string, std::string> variables) {
    return [variables = std::move(variables)](const std::string& name) -> std::optional<std::string> {
        const auto found = variables.find(name);
        if (found == variables.end()) return std::nullopt;
        return found->second;
    };
}

}  // namespace kelvo::testing
