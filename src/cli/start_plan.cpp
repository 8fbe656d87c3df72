/*
 * Turns parsed options into a start plan. The look name is checked, then the page name, and an
 * unknown one is a usage error. Then the store paths are built, and their failure is an ordinary
 * error. Last comes the splash choice.
 */
#include "cli/start_plan.h"

#include "ui/look_names.h"

namespace kelvo {

Result<StartPlan, StartError> plan_start(const StartOptions& options, const Environment& env) {
    StartPlan plan;
    // The look is checked first, so when both the look and the page are unknown, only the look is
    // reported.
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
                                  "' (use chat, sessions, servers, models, summary, checks, tools, settings or "
                                  "splash)",
                              true};
        }
    }
    Result<StorePaths> paths = options.demo ? StorePaths::for_demo(env) : StorePaths::from(options.data_file, env);
    if (!paths) return StartError{paths.error(), false};
    plan.paths = std::move(paths.value());
    // KELVO_NO_SPLASH counts only when env.non_empty finds a value for it.
    plan.skip_splash = options.no_splash || env.non_empty("KELVO_NO_SPLASH").has_value();
    return plan;
}

}  // namespace kelvo
