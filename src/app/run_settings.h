// How this run treats the user's files and the terminal: settled when the program starts.
#pragma once

#include "date/clock.h"
#include "store/environment.h"
#include "store/store_paths.h"
#include "term/terminal_caps.h"

namespace kelvo {

struct RunSettings {
    bool live = false;         // reads and writes the user's files (not -D, not -d)
    bool demo = false;         // sample data; the status line says so
    bool interactive = false;  // a terminal session (else a dump)
    StorePaths paths;
    TerminalCaps caps;
    Clock clock;
    Environment env = Environment::process();  // PATH and TMPDIR for code runs
    int screen_width = 100;  // the window as last measured, for messages that depend on it
    int screen_height = 32;
};

}  // namespace kelvo
