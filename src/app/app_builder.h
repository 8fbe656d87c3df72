// Building the application at start: from the options and the loaded data to the first state.
#pragma once

#include "app/app.h"
#include "app/stored_data.h"
#include "cli/start_plan.h"
#include "result.h"
#include "term/terminal_caps.h"

namespace kelvo {

struct AppSetup {
    RunKind run;
    TerminalCaps caps;
    int width = 100;
    int height = 32;
};

// The first state: the -p page or the saved start page, the splash screen unless skipped, the
// last chat reopened or one new chat.
App build_app(const StartPlan& plan, StoredData stored, const AppSetup& setup);

}  // namespace kelvo
