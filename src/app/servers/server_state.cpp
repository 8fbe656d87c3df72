/*
 * Turns a server's known health into its short label, and treats a null state or an unlisted value
 * as "not checked".
 */
#include "app/servers/server_state.h"

namespace kelvo {

std::string server_health_label(const ServerState* state) {
    if (state == nullptr) return "not checked";
    switch (state->health) {
        case ServerHealth::NotChecked: return "not checked";
        case ServerHealth::Checking: return "checking…";
        case ServerHealth::Online: return "online (" + std::to_string(state->model_count) + ")";
        case ServerHealth::NoModelList: return "no model list";
        case ServerHealth::NotReachable: return "not reachable";
    }
    return "not checked";
}

}  // namespace kelvo
