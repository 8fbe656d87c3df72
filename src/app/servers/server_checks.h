// Testing a server on demand (t on the Servers page, Ctrl-T in the server form): the check runs
// as a job and reports on the status line; it changes nothing that is known about the server.
#pragma once

#include "app/app.h"
#include "jobs/server_check.h"

namespace kelvo {

// Says "Testing {name}…" and queues the check for the job system.
void start_server_check(App& app, const Server& server);

void apply_server_check_result(App& app, const ServerCheckResult& result);

// R on the Servers page: asks the server for its models again and says so on the status line, so
// that a quick answer is not missed.
void refresh_server_models(App& app, const Server& server);

// After a model list arrived: when the status line still says the server is being asked, it now
// says what the server answered.
void report_refreshed_models(App& app, const Server& server, const ServerState& state);

}  // namespace kelvo
