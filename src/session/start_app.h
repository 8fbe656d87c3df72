// The start-up steps both run modes share: the plan, the stored data and the application.
#pragma once

#include "app/app.h"
#include "app/start/app_builder.h"
#include "cli/start_options.h"
#include "cli/start_plan.h"
#include "result.h"

namespace kelvo {

Result<App, StartError> start_app(const StartOptions& options, const AppSetup& setup);

// Prints a start-up error as the command line does and returns the exit status.
int report_start_error(const StartError& error);

}  // namespace kelvo
