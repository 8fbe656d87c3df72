#include "session/run_backend.h"
#include "session/dump_run.h"

#include <unistd.h>

#include "app/app_keys.h"
#include "app/code/code_runs.h"
#include "cli/console.h"
#include "cli/exit_status.h"
#include "keys/key_script.h"
#include "screens/app_screen.h"
#include "session/settle.h"
#include "session/start_app.h"
#include "store/environment.h"
#include "term/caps_reader.h"
#include "term/screen_side.h"

namespace kelvo {
namespace {

constexpr int kDefaultDumpColumns = 100;
constexpr int kDefaultDumpRows = 32;

PageSize dump_size(const StartOptions& options, const Environment& env) {
    if (options.size) return *options.size;
    const std::optional<std::string> columns = env.text("COLUMNS");
    const std::optional<std::string> lines = env.text("LINES");
    if (columns && lines) {
        const std::optional<int> width = parse_screen_side(*columns);
        const std::optional<int> height = parse_screen_side(*lines);
        if (width && height) return PageSize{*width, *height};
    }
    return PageSize{kDefaultDumpColumns, kDefaultDumpRows};
}

}  // namespace

int run_dump(const StartOptions& options) {
    const Environment env = Environment::process();
    const TerminalCaps caps = read_caps(env);
    // The script is read before anything else can fail, so a bad one is reported even when the
    // data file is broken too.
    auto steps = parse_key_script(options.keys.value_or(""));
    if (!steps) {
        print_error("bad key list: " + steps.error());
        return kExitUsage;
    }
    const PageSize size = dump_size(options, env);
    auto app = start_app(options, AppSetup{RunKind{false, options.demo}, caps, size.columns, size.rows});
    if (!app) return report_start_error(app.failure());

    // Each step meets the screen as the last frame left it, as a key in a terminal would: clicks
    // find their targets, and preparing each frame settles scroll positions.
    JobRunner jobs(run_backend(options.demo, false));
    settle(*app, jobs);
    Screen screen(size.columns, size.rows);
    make_frame(*app, screen);
    for (const KeyScriptStep& step : *steps) {
        if (app->loop.quit) break;
        if (!step.wait) handle_key(*app, step.key);
        settle(*app, jobs);
        screen = Screen(size.columns, size.rows);
        make_frame(*app, screen);
    }
    end_code_runs(*app);
    if (!write_all(STDOUT_FILENO, to_plain_text(screen))) {
        print_error("cannot write to standard output");
        return kExitError;
    }
    return kExitSuccess;
}

}  // namespace kelvo
