// The start-up steps that depend on the options and can fail, in their order: the run look,
// the start page, then (as they are built) the paths and the data.
#pragma once

#include <optional>
#include <string>

#include "app/start/app_builder.h"
#include "cli/start_options.h"
#include "result.h"
#include "store/environment.h"

namespace kelvo {

struct StartError {
    std::string message;
    bool usage = false;  // usage errors exit with 2 and add the "Try" line; others exit with 1
};

Result<StartPlan, StartError> plan_start(const StartOptions& options, const Environment& env);

}  // namespace kelvo
