#include "cli/start_plan.h"

#include <cstdlib>

#include "ui/look_names.h"

namespace kelvo {

Result<StartPlan, StartError> plan_start(const StartOptions& options) {
    StartPlan plan;
    if (options.look) {
        plan.run_look = look_by_name(*options.look);
        if (!plan.run_look) {
            return StartError{"unknown look '" + *options.look + "' (use " + look_name_list() + ")", true};
        }
    }
    if (options.page) {
        plan.start_page = parse_start_page(*options.page);
        if (!plan.start_page) {
            return StartError{"unknown page '" + *options.page +
                                  "' (use chat, sessions, servers, models, summary, checks, settings or splash)",
                              true};
        }
    }
    const char* no_splash = std::getenv("KELVO_NO_SPLASH");
    plan.skip_splash = options.no_splash || (no_splash != nullptr && *no_splash != '\0');
    return plan;
}

}  // namespace kelvo
