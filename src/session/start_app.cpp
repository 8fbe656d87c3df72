/*
 * Builds the application in three steps, stopping at the first failure: a start plan from the
 * options and process environment, the stored data it names, then the application.
 */
#include "session/start_app.h"

#include "cli/console.h"
#include "cli/exit_status.h"

namespace kelvo {

Result<App, StartError> start_app(const StartOptions& options, const AppSetup& setup) {
    auto plan = plan_start(options, Environment::process());
    if (!plan) return plan.failure();
    Result<LoadedData> stored = load_stored_data(plan->paths, setup.run);
    // A load failure is marked as not a usage error, so it exits with the general error status.
    if (!stored) return StartError{stored.error(), false};
    return build_app(*plan, std::move(stored.value()), setup);
}

int report_start_error(const StartError& error) {
    if (error.usage) {
        print_usage_error(error.message);
        return kExitUsage;
    }
    print_error(error.message);
    return kExitError;
}

}  // namespace kelvo
