// What demo mode knows of its sample servers from the start, so that the pages look lived-in
// before any request.
#pragma once

#include <map>
#include <string>

#include "app/servers/server_state.h"

namespace kelvo {

// The state of each sample server of the demo data, by id.
std::map<std::string, ServerState> demo_server_states();

}  // namespace kelvo
