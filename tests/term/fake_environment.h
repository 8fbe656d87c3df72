// An environment made of a fixed list of variables, for code that reads variables.
#pragma once

#include <map>
#include <string>

#include "store/environment.h"

namespace kelvo::testing {

inline Environment fake_environment(std::map<std::string, std::string> variables) {
    return Environment::from_map(std::move(variables));
}

}  // namespace kelvo::testing
