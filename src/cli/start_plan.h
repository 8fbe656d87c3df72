// The start-up steps that depend on the options and can fail, in their order: the run look,
// the start page, then (as they are built) the paths and the data.
#pragma once

#include <optional>
#include <string>

#include "app/page.h"
#include "cli/start_options.h"
#include "result.h"
#include "store/environment.h"
#include "store/store_paths.h"

namespace kelvo {

struct StartError {
    std::string message;
    bool usage = false;  // usage errors exit with 2 and add the "Try" line; others exit with 1
};

struct StartPlan {
    std::optional<int> run_look;                // -c, for this run only, never saved
    std::optional<StartPageChoice> start_page;  // -p, overrides the saved start page
    bool skip_splash = false;                   // -n or KELVO_NO_SPLASH
    StorePaths paths;                           // in demo mode never read or written
};

Result<StartPlan, StartError> plan_start(const StartOptions& options, const Environment& env);

}  // namespace kelvo
