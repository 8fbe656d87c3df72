/*
 * Builds the fixed states that demo mode starts with: three sample servers online with sorted
 * model lists, and one not reachable with a problem message.
 */
#include "app/servers/demo_server_states.h"

#include <algorithm>
#include <vector>

namespace kelvo {
namespace {

// Sorts the models because ServerState keeps its list sorted. model_count is read before the
// vector is moved into the state.
ServerState online(std::vector<std::string> models) {
    std::sort(models.begin(), models.end());
    ServerState state;
    state.health = ServerHealth::Online;
    state.model_count = models.size();
    state.models = std::move(models);
    return state;
}

}  // namespace

std::map<std::string, ServerState> demo_server_states() {
    std::map<std::string, ServerState> states;
    states["ollama-local"] = online({"llama3.2:3b", "qwen2.5:14b", "gemma2:9b", "nomic-embed-text"});
    states["lm-studio"] = online({"qwen2.5-coder-7b-instruct", "deepseek-coder-6.7b"});
    states["workstation"] = online({"mistral-7b-instruct"});
    ServerState off;
    off.health = ServerHealth::NotReachable;
    off.last_problem = "Cannot reach the server (connection refused). Check the address, port and network.";
    states["old-laptop"] = std::move(off);
    return states;
}

}  // namespace kelvo
