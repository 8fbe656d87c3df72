// Running the chat's code blocks: asking first, writing the code to the private folder, and
// either starting a captured run or asking the main loop to run it in a shell on the terminal.
#pragma once

#include <string>

#include "app/app.h"
#include "jobs/job_event.h"
#include "result.h"

namespace kelvo {

// The private folder code files are written to: made on first use, then the same for the rest
// of the run. The failure is the system's text.
Result<std::string> private_folder(App& app);

// r, s and /run: refuses in demo mode and for languages nothing here can run, else asks
// "Run this code?". The block counts from 0 over the chat's blocks.
void ask_to_run_code(App& app, int block, bool in_shell);

// Yes to "Run this code?": runs the block captured, or asks the main loop to run it in a shell.
void run_code_block(App& app, int block, bool in_shell);

// Shows the output of the captured run still waited for; a run nobody waits for is dropped.
void apply_code_finished(App& app, const CodeFinished& finished);

// Shows output that waited for a box to close, once no box is open.
void show_waiting_output(App& app);

// The lines of the output view, and its title.
struct CodeOutputView {
    std::string title;
    std::vector<std::string> lines;
};
CodeOutputView code_output_view(const CodeFinished& finished);

// At the end of the program: a captured run still going is stopped, and the private folder
// goes with every code file in it.
void end_code_runs(App& app);

}  // namespace kelvo
