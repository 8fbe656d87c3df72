// The backend a run talks through: the built-in demo server in demo mode, else real servers.
#pragma once

#include <memory>

#include "backend/backend.h"

namespace kelvo {

// Demo replies come piece by piece in a terminal, and at once in a dump.
std::shared_ptr<const Backend> run_backend(bool demo, bool interactive);

}  // namespace kelvo
