// Building the application at start: from the options and the loaded data to the first state.
#pragma once

#include <optional>

#include "app/app.h"
#include "app/start/stored_data.h"
#include "ui/page.h"
#include "result.h"
#include "store/store_paths.h"
#include "term/terminal_caps.h"

namespace kelvo {

// What the command line chose for this start.
struct StartPlan {
    std::optional<int> run_look;                // -c, for this run only, never saved
    std::optional<StartPageChoice> start_page;  // -p, overrides the saved start page
    bool skip_splash = false;                   // -n or KELVO_NO_SPLASH
    StorePaths paths;                           // in demo mode never read or written
};

struct AppSetup {
    RunKind run;
    TerminalCaps caps;
    int width = 100;
    int height = 32;
};

// The first state: the -p page or the saved start page, the splash screen unless skipped, the
// last chat reopened or one new chat.
App build_app(const StartPlan& plan, LoadedData stored, const AppSetup& setup);

}  // namespace kelvo
