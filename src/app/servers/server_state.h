// What the program last learned about each server from its model-list jobs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/data_file.h"

namespace kelvo {

enum class ServerHealth { NotChecked, Checking, Online, NoModelList, NotReachable };

struct ServerState {
    ServerHealth health = ServerHealth::NotChecked;
    std::size_t model_count = 0;
    std::vector<std::string> models;  // sorted, no duplicates
    std::optional<std::string> last_problem;
    std::uint64_t job_number = 0;  // the latest model-list job for this server
    bool busy = false;             // a model-list job is running

    bool has_models() const { return !models.empty(); }
};

// A model-list job asked for and not yet started: the job system starts them in order.
struct ModelListRequest {
    std::string server_id;
    std::uint64_t job_number = 0;
};

// A server check asked for and not yet started. It carries a copy of the server, because the
// server form tests what is typed before it is saved.
struct ServerCheckRequest {
    Server server;
    std::optional<std::string> model;  // none: the first model the server lists
    std::uint32_t timeout = 0;
};

// "not checked", "checking…", "online (3)", "no model list", "not reachable".
std::string server_health_label(const ServerState* state);

}  // namespace kelvo
