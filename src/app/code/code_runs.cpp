/*
 * Runs a chat's code blocks after a question. ask_to_run_code checks the block and opens "Run this
 * code?", and a yes leads to run_code_block. That function writes the code into the private
 * folder, then either hands the terminal to a shell or queues a captured run on app.outbox. The
 * finished run returns through apply_code_finished and is matched by run number. Its output shows
 * at once or waits in waiting_output until show_waiting_output finds no overlay open.
 * end_code_runs stops runs and removes the folder.
 */
#include "app/code/code_runs.h"

#include "app/code/code_menu.h"
#include "app/code/shell_request.h"
#include "jobs/captured_run.h"
#include "store/code_blocks.h"
#include "store/code_files.h"
#include "store/interpreters.h"
#include "sys/search_path.h"
#include "text/clean.h"
#include "text/shell_quote.h"

namespace kelvo {
namespace {

constexpr const char* kDemoRefusal = "Code is only run in a live session, not with sample data (-D).";

// choose_interpreter picks from the block's language, accepting a program only when find_program
// locates it on PATH.
std::optional<Interpreter> interpreter_for(const App& app, const CodeBlock& block) {
    const std::optional<std::string> search_path = app.run.env.text("PATH");
    return choose_interpreter(block.language, [&](const std::string& name) {
        return find_program(name, search_path).has_value();
    });
}

// Blocks are rebuilt from the chat each time, so the index is checked against the current list.
// The chosen block is moved out of the local copy.
std::optional<CodeBlock> block_of(const App& app, int block) {
    std::vector<CodeBlock> blocks = chat_code_blocks(app.current().chat);
    if (block < 0 || block >= static_cast<int>(blocks.size())) return std::nullopt;
    return std::move(blocks[static_cast<std::size_t>(block)]);
}

// Example: "a\nb\n" gives "a" and "b", and "a\n\nb" keeps the empty middle line. Empty text gives
// no lines, which code_output_view replaces with its placeholder.
std::vector<std::string> split_output_lines(const std::string& text) {
    std::vector<std::string> lines;
    if (text.empty()) return lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            // A final line feed ends the last line; it does not start another.
            if (start < text.size()) lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

std::string outcome_of(const CodeFinished& finished) {
    // A timeout is reported ahead of any exit status.
    if (finished.timed_out) return "stopped after " + std::to_string(kCodeTimeLimitSeconds) + " seconds";
    if (finished.exited_normally) return "finished, exit status " + std::to_string(finished.exit_status);
    return "did not finish";
}

struct RunnableBlock {
    CodeBlock code;
    Interpreter interpreter;
};

// The block and how to run it, or none: a demo run runs nothing, and only some languages can run.
std::optional<RunnableBlock> runnable_block(App& app, int block, bool say_why_not) {
    // The demo refusal is always shown, even when say_why_not is false.
    if (app.run.demo) {
        set_status(app, kDemoRefusal, StatusKind::Notice);
        return std::nullopt;
    }
    std::optional<CodeBlock> code = block_of(app, block);
    if (!code) return std::nullopt;
    std::optional<Interpreter> interpreter = interpreter_for(app, *code);
    if (!interpreter) {
        if (say_why_not) {
            set_status(app,
                       "Kelvo cannot run " + code->language +
                           " code. Copy it (y) or save it (w), or open a shell (F2) and run it yourself.",
                       StatusKind::Problem);
        }
        return std::nullopt;
    }
    return RunnableBlock{std::move(*code), std::move(*interpreter)};
}

}  // namespace

// The folder is made once and kept for the rest of the run.
Result<std::string> private_folder(App& app) {
    // An empty path means the folder is not made yet. A failure leaves the path empty, so the next
    // call tries again.
    if (app.code_runs.private_folder.empty()) {
        Result<std::string> made = make_private_folder(temporary_root(app.run.env.text("TMPDIR")));
        if (!made) return made;
        app.code_runs.private_folder = made.value();
    }
    return app.code_runs.private_folder;
}

void ask_to_run_code(App& app, int block, bool in_shell) {
    const std::optional<RunnableBlock> runnable = runnable_block(app, block, true);
    if (!runnable) return;
    const CodeBlock& code = runnable->code;
    const Interpreter& interpreter = runnable->interpreter;
    std::string question = "This code was written by the model, not by you. It will run on this computer with your "
                           "permissions (" +
                           interpreter.program + ", " + std::to_string(code_line_count(code.code)) + " lines), " +
                           (in_shell ? "in a shell, where you can watch and type" : "and you will see what it prints") +
                           ".";
    // no_language marks code that had no language tag and is run with sh.
    if (interpreter.no_language) question += " No language was given, so it will be run with sh.";
    question += " Read it first (Esc, then c). Run it?";
    app.pages.chat.editing = false;
    app.overlay.layer = ConfirmOverlay{"Run this code?", std::move(question), RunCode{block, in_shell}};
}

void run_code_block(App& app, int block, bool in_shell) {
    // Without an interpreter it was refused when asked; what changed since needs no word.
    const std::optional<RunnableBlock> runnable = runnable_block(app, block, false);
    if (!runnable) return;
    const CodeBlock& code = runnable->code;
    const Interpreter& interpreter = runnable->interpreter;
    // The shell check comes after runnable_block, so the demo and language checks still apply
    // first.
    if (in_shell && !app.run.interactive) {
        // A dump has no terminal to hand over.
        set_status(app, "The shell is only available in a live session.", StatusKind::Notice);
        return;
    }
    // Only captured runs are limited to one at a time; a shell run never touches running.
    if (!in_shell && app.code_runs.running) {
        set_status(app, "A program is still running; wait for it to finish.", StatusKind::Notice);
        return;
    }
    const Result<std::string> folder = private_folder(app);
    if (!folder) {
        set_status(app, "Cannot make a temporary folder: " + folder.error(), StatusKind::Problem);
        return;
    }
    // Files are named by the 1-based block number, matching "code 2" in the titles.
    const std::size_t number = static_cast<std::size_t>(block) + 1;
    const Result<std::string> file = write_code_file(*folder, number, interpreter.extension, code.code);
    if (!file) {
        set_status(app, "Cannot write the code to a file: " + file.error(), StatusKind::Problem);
        return;
    }
    if (in_shell) {
        std::vector<std::string> words = {interpreter.program};
        words.insert(words.end(), interpreter.arguments.begin(), interpreter.arguments.end());
        words.push_back(*file);
        request_code_run_in_shell(app, shell_command_line(words), *file);
        return;
    }
    CodeRunState& runs = app.code_runs;
    runs.running = true;
    // Run numbers come from their own counter: the first run gets 1 and next_run_number becomes 2.
    // apply_code_finished ignores any result whose number differs.
    runs.run_number = runs.next_run_number++;
    app.outbox.replace(
        CodeRunRequest{interpreter.program, interpreter.arguments, *file, app.run.env.text("PATH"), runs.run_number});
    set_status(app, "Running code " + std::to_string(number) + "…", StatusKind::Notice);
}

CodeOutputView code_output_view(const CodeFinished& finished) {
    CodeOutputView view;
    view.title = "Output: " + outcome_of(finished);
    // A start problem comes first, then the cleaned output. The placeholder appears only when both
    // are empty, and the cut notice always goes last.
    if (finished.start_problem) view.lines.push_back(clean_text(*finished.start_problem));
    for (std::string& line : split_output_lines(clean_text(finished.output))) view.lines.push_back(std::move(line));
    if (view.lines.empty()) view.lines.emplace_back("(the program printed nothing)");
    if (finished.output_cut) {
        view.lines.push_back("… output cut at " + std::to_string(kCodeOutputLimit) + " characters");
    }
    return view;
}

void apply_code_finished(App& app, const CodeFinished& finished) {
    CodeRunState& runs = app.code_runs;
    // A result for a run no longer waited for, or arriving after running was cleared, is ignored.
    if (!runs.running || runs.run_number != finished.run_number) return;
    runs.running = false;
    CodeOutputView view = code_output_view(finished);
    // What the user is typing or being asked is not thrown away for the output.
    if (app.overlay.open() && !app.overlay.as<TextViewOverlay>()) {
        // A waiting output is replaced by any later one.
        app.code_runs.waiting_output = std::make_pair(std::move(view.title), std::move(view.lines));
        set_status(app, "The program finished; its output shows when this box closes.", StatusKind::Notice);
        return;
    }
    TextViewOverlay overlay;
    overlay.title = std::move(view.title);
    overlay.lines = std::move(view.lines);
    app.overlay.layer = std::move(overlay);
}

void show_waiting_output(App& app) {
    // Nothing happens while any overlay is open or when nothing is waiting. Once shown, the
    // waiting output is cleared.
    if (app.overlay.open() || !app.code_runs.waiting_output) return;
    TextViewOverlay overlay;
    overlay.title = std::move(app.code_runs.waiting_output->first);
    overlay.lines = std::move(app.code_runs.waiting_output->second);
    app.code_runs.waiting_output.reset();
    app.overlay.layer = std::move(overlay);
}

void end_code_runs(App& app) {
    // Runs are stopped before the folder is removed. Clearing the path lets private_folder make a
    // new folder if it is called again.
    stop_captured_runs();
    remove_private_folder(app.code_runs.private_folder);
    app.code_runs.private_folder.clear();
}

}  // namespace kelvo
