// Whether a program can be run by name, the way the Checks page asks about curl. A thin layer
// over find_program in sys/search_path: it reads PATH from an Environment, and answers only yes
// or no.
#pragma once

#include <string_view>

#include "store/environment.h"

namespace kelvo {

// True when `name` can be run: a name holding '/' is looked at directly; otherwise each entry of
// PATH (split at ':'; an empty entry, and a missing PATH, mean the current folder) is joined with
// the name. A candidate counts when it is a regular file (links followed) with an execute bit set.
bool program_exists(std::string_view name, const Environment& env);

}  // namespace kelvo
