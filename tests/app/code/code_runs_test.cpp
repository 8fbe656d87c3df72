// Running the chat's code blocks, with real programs: asking first, the captured run with its
// limits and its output view, and the run in a shell handed to the main loop.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "app/jobs/job_events.h"
#include "app/code/code_app.h"
#include "support/temp_folder.h"

namespace kelvo {
namespace {

using testing::CodeApp;
using testing::press;
using testing::status_text;

// The start of every run question; the rest names the interpreter, the line count and how the
// output is seen.
const std::string kPermissions = "This code was written by the model, not by you. It will run on this computer with your permissions (";

const TextViewOverlay* output_view(const App& app) {
    const TextViewOverlay* view = app.overlay.as<TextViewOverlay>();
    // Only a text view titled "Output: " counts, so the code view opened by Enter is not taken for
    // a run's output.
    return view != nullptr && view->title.rfind("Output: ", 0) == 0 ? view : nullptr;
}

// Gone, or dead and waiting only to be reaped by whoever adopted it.
bool process_gone(long pid) {
    for (int i = 0; i < 250; ++i) {
        if (::kill(static_cast<pid_t>(pid), 0) != 0) return true;
        const std::string command = "ps -o stat= -p " + std::to_string(pid);
        if (FILE* ps = ::popen(command.c_str(), "r")) {
            char state[16] = {};
            const bool listed = std::fgets(state, sizeof state, ps) != nullptr;
            ::pclose(ps);
            if (!listed || state[0] == 'Z') return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

TEST(CodeRunAsking, TheKeyAsksAndOnlyYesRuns) {
    struct Case {
        std::string keys;
        std::string question;
    };
    const std::string captured = "and you will see what it prints.";
    const std::string read = " Read it first (Esc, then c). Run it?";
    // Without a number, the last block, sh with 2 lines, is used. 1 names the python block, which
    // runs as python3, and r in its view asks for that block too. s asks for a run in a shell,
    // which is worded differently.
    const std::vector<Case> cases = {
        {"c r", kPermissions + "sh, 2 lines), " + captured + read},
        {"c 1 r", kPermissions + "python3, 1 lines), " + captured + read},
        {"c 1 Enter r", kPermissions + "python3, 1 lines), " + captured + read},
        {"c s", kPermissions + "sh, 2 lines), in a shell, where you can watch and type." + read},
        {"i text:/run Enter", kPermissions + "sh, 2 lines), " + captured + read},
        {"i text:/run\\s+1 Enter", kPermissions + "python3, 1 lines), " + captured + read},
    };
    for (const Case& c : cases) {
        CodeApp code;
        code.reply("```python\nprint(1)\n```\n```sh\necho a\necho b\n```");
        press(code.app, c.keys);
        const ConfirmOverlay* confirm = code.app.overlay.as<ConfirmOverlay>();
        ASSERT_NE(confirm, nullptr) << c.keys;
        EXPECT_EQ(confirm->title, "Run this code?");
        EXPECT_EQ(confirm->question, c.question) << c.keys;
        // Every answer but yes leaves everything as it was.
        press(code.app, "n");
        EXPECT_FALSE(code.app.overlay.open());
        EXPECT_FALSE(code.app.code_runs.running);
        EXPECT_TRUE(code.app.outbox.waiting<CodeRunRequest>().empty());
        EXPECT_FALSE(code.app.loop.hand_over.has_value());
        EXPECT_TRUE(code.app.code_runs.private_folder.empty()) << "nothing written before yes";
    }
}

TEST(CodeRunAsking, ABlockWithoutALanguageRunsWithShAndSaysSo) {
    CodeApp code;
    code.reply("```\necho plain\n```");
    press(code.app, "c r");
    ASSERT_NE(code.app.overlay.as<ConfirmOverlay>(), nullptr);
    EXPECT_EQ(code.app.overlay.as<ConfirmOverlay>()->question,
              kPermissions + "sh, 1 lines), and you will see what it prints. No language was given, so it will be run with "
                             "sh. Read it first (Esc, then c). Run it?");
    code.press_and_settle("y");
    ASSERT_NE(output_view(code.app), nullptr);
    EXPECT_EQ(output_view(code.app)->lines, std::vector<std::string>{"plain"});
}

TEST(CodeRunAsking, RefusalsSayWhyAndAskNothing) {
    struct Case {
        std::string reply;
        std::optional<std::string> path;  // PATH for finding interpreters
        bool demo;
        std::string status;
        StatusKind kind;
    };
    testing::TempFolder empty_bin;
    const std::string cannot = " code. Copy it (y) or save it (w), or open a shell (F2) and run it yourself.";
    // Rust has no interpreter. python is refused when PATH holds only an empty folder, and PY
    // under an empty PATH is named as written. Demo data refuses every run, as a notice instead of
    // a problem.
    const std::vector<Case> cases = {
        {"```Rust\nfn main() {}\n```", std::nullopt, false, "Kelvo cannot run Rust" + cannot, StatusKind::Problem},
        {"```python\nprint(1)\n```", empty_bin.path(), false, "Kelvo cannot run python" + cannot, StatusKind::Problem},
        {"```PY\nprint(1)\n```", "", false, "Kelvo cannot run PY" + cannot, StatusKind::Problem},
        {"```sh\nls\n```", std::nullopt, true, "Code is only run in a live session, not with sample data (-D).",
         StatusKind::Notice},
    };
    for (const Case& c : cases) {
        // Each refusal is checked for the menu's r and s and for /run, and none of them reaches
        // the question.
        for (const char* keys : {"c r", "c s", "i text:/run Enter"}) {
            CodeApp code;
            code.reply(c.reply);
            code.app.run.demo = c.demo;
            // The environment is replaced with PATH alone; without a path the fixture's PATH
            // stays.
            if (c.path) code.app.run.env = Environment::from_map({{"PATH", *c.path}});
            press(code.app, keys);
            EXPECT_EQ(status_text(code.app), c.status) << keys;
            EXPECT_EQ(code.app.status->kind, c.kind);
            EXPECT_EQ(code.app.overlay.as<ConfirmOverlay>(), nullptr) << keys;
        }
    }
    // In demo mode even a yes given earlier runs nothing.
    CodeApp code;
    code.reply("```sh\nls\n```");
    press(code.app, "c r");
    // Demo is turned on after the question is open, so the later yes is checked too.
    code.app.run.demo = true;
    press(code.app, "y");
    EXPECT_EQ(status_text(code.app), "Code is only run in a live session, not with sample data (-D).");
    EXPECT_FALSE(code.app.code_runs.running);
}

TEST(CodeRun, PythonAndShellRunForRealAndShowWhatTheyPrinted) {
    struct Case {
        std::string reply;
        std::string title;
        std::vector<std::string> lines;
        std::string extension;
    };
    // stdout and stderr come out as one stream in the order written, and flush=True sends the
    // python stdout line out first. The tab becomes four spaces, the colour escape is dropped and
    // \r\n ends a line. true prints nothing, read meets the end of input at once, and kill -9 on
    // the shell itself means the run did not finish.
    const std::vector<Case> cases = {
        {"```python\nimport sys\nprint('hello from', 'python', flush=True)\nprint('to stderr', file=sys.stderr)\n```",
         "Output: finished, exit status 0", {"hello from python", "to stderr"}, "py"},
        {"```sh\necho out\necho err >&2\nprintf 'tab\\there\\033[31m red\\r\\n'\nexit 3\n```",
         "Output: finished, exit status 3", {"out", "err", "tab    here red"}, "sh"},
        {"```bash\ntrue\n```", "Output: finished, exit status 0", {"(the program printed nothing)"}, "sh"},
        {"```sh\nread line\necho \"read: $? [$line]\"\n```", "Output: finished, exit status 0", {"read: 1 []"}, "sh"},
        {"```sh\nkill -9 $$\n```", "Output: did not finish", {"(the program printed nothing)"}, "sh"},
        {"```awk\nBEGIN { print 6 * 7 }\n```", "Output: finished, exit status 0", {"42"}, "awk"},
    };
    for (const Case& c : cases) {
        CodeApp code;
        code.reply(c.reply);
        code.press_and_settle("c r y");
        const TextViewOverlay* view = output_view(code.app);
        ASSERT_NE(view, nullptr) << c.reply << " " << status_text(code.app);
        EXPECT_EQ(view->title, c.title) << c.reply;
        EXPECT_EQ(view->lines, c.lines) << c.reply;
        // An output view has no block index.
        EXPECT_FALSE(view->code_block.has_value());
        EXPECT_FALSE(code.app.code_runs.running);
        // The code stays in the private folder for the rest of the run.
        const std::string file = code.app.code_runs.private_folder + "/block-1." + c.extension;
        // A bash block still gets the .sh extension. Each file is named block-N, with mode 0600.
        EXPECT_EQ(testing::mode_of(file), 0600) << file;
    }
}

TEST(CodeRun, OutputWaitsForAnOpenFormToClose) {
    CodeApp code;
    code.reply("```sh\necho done\n```");
    // e opens the chat details form while the program runs, and "Half typed" goes into its title.
    press(code.app, "c r y e text:Half\\styped");  // the chat details form opens while it runs
    settle(code.app, code.jobs);
    ASSERT_NE(code.app.overlay.as<FormOverlay>(), nullptr);
    EXPECT_EQ(code.app.overlay.as<FormOverlay>()->form.text("title"), "Half typed");
    // The finished output waits, the form keeps what was typed, and the status says why; closing
    // the form shows the output.
    EXPECT_EQ(status_text(code.app), "The program finished; its output shows when this box closes.");
    press(code.app, "Esc");
    const TextViewOverlay* view = output_view(code.app);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->lines, std::vector<std::string>{"done"});
}

TEST(CodeRun, ThePrivateFolderIsMadeOnceAndRemovedAtTheEnd) {
    CodeApp code;
    code.reply("```sh\necho one\n```\n```sh\necho two\n```");
    press(code.app, "c 1 r y");
    EXPECT_EQ(status_text(code.app), "Running code 1…");
    EXPECT_EQ(code.app.status->kind, StatusKind::Notice);
    settle(code.app, code.jobs);
    const std::string folder = code.app.code_runs.private_folder;
    // CodeApp sets TMPDIR to the fixture's folder, so the private folder is made there, named
    // kelvo-, then the process id and a dash, with mode 0700.
    EXPECT_EQ(folder.rfind(code.fixture.folder / ("kelvo-" + std::to_string(::getpid()) + "-"), 0), 0u) << folder;
    EXPECT_EQ(testing::mode_of(folder), 0700);
    EXPECT_EQ(testing::read_file(folder + "/block-1.sh"), "echo one\n");
    code.press_and_settle("Esc c r y");
    EXPECT_EQ(output_view(code.app)->lines, std::vector<std::string>{"two"});
    // The second run reuses the same folder and adds block-2.sh beside block-1.sh.
    EXPECT_EQ(code.app.code_runs.private_folder, folder);
    EXPECT_EQ(testing::read_file(folder + "/block-2.sh"), "echo two\n");
    end_code_runs(code.app);
    // end_code_runs removes the folder; mode_of gives -1 for a path that is gone.
    EXPECT_EQ(testing::mode_of(folder), -1);
}

TEST(CodeRun, ACodeFileThatCannotBeWrittenIsReported) {
    CodeApp code;
    code.reply("```sh\necho one\n```");
    testing::write_file(code.fixture.folder / "not-a-folder", "");
    // A regular file used as the private folder makes writing block-1.sh under it fail, so the run
    // is refused as a problem and nothing starts.
    code.app.code_runs.private_folder = code.fixture.folder / "not-a-folder";
    press(code.app, "c r y");
    EXPECT_EQ(status_text(code.app).rfind("Cannot write the code to a file: " + code.fixture.folder / "not-a-folder/block-1.sh: ", 0), 0u)
        << status_text(code.app);
    EXPECT_EQ(code.app.status->kind, StatusKind::Problem);
    EXPECT_FALSE(code.app.code_runs.running);
}

TEST(CodeRun, AProgramThatNeverEndsIsStoppedWithItsChildren) {
    CodeApp code;
    // The limit is 400 ms so the test ends quickly; the title keeps its 60-second wording.
    code.jobs.set_code_run_limits(CapturedRunLimits{std::chrono::milliseconds(400)});
    // The script starts a background sleep, prints its pid and waits, so only the limit ends it.
    code.reply("```sh\nsleep 600 &\necho \"child $!\"\nwait\n```");
    code.press_and_settle("c r y");
    const TextViewOverlay* view = output_view(code.app);
    ASSERT_NE(view, nullptr) << status_text(code.app);
    EXPECT_EQ(view->title, "Output: stopped after 60 seconds");
    ASSERT_EQ(view->lines.size(), 1u);
    ASSERT_EQ(view->lines[0].rfind("child ", 0), 0u);
    const long child = std::stol(view->lines[0].substr(6));
    EXPECT_TRUE(process_gone(child)) << child;
}

TEST(CodeRun, OutputPastTheLimitIsCutWithALineSayingSo) {
    CodeApp code;
    // yes prints nine x's and a newline, 10 bytes a line. head passes 1000000 bytes, which the run
    // cuts to 200000.
    code.reply("```sh\nyes xxxxxxxxx | head -c 1000000\n```");
    code.press_and_settle("c r y");
    const TextViewOverlay* view = output_view(code.app);
    ASSERT_NE(view, nullptr) << status_text(code.app);
    EXPECT_EQ(view->title, "Output: finished, exit status 0");
    // 200000 bytes are 20000 whole lines of ten.
    ASSERT_EQ(view->lines.size(), 20001u);
    // Index 19999 is the last whole line kept, and the notice line follows it.
    EXPECT_EQ(view->lines[19999], "xxxxxxxxx");
    EXPECT_EQ(view->lines.back(), "… output cut at 200000 characters");
}

TEST(CodeRun, AChildKeepingTheOutputOpenDoesNotHoldTheReport) {
    CodeApp code;
    // The background sleep inherits the output pipe, yet the report comes when the shell exits.
    code.reply("```sh\nsleep 30 &\necho \"started $!\"\n```");
    code.press_and_settle("c r y");
    const TextViewOverlay* view = output_view(code.app);
    ASSERT_NE(view, nullptr) << status_text(code.app);
    EXPECT_EQ(view->title, "Output: finished, exit status 0");
    ASSERT_EQ(view->lines.size(), 1u);
    ASSERT_EQ(view->lines[0].rfind("started ", 0), 0u);
    ::kill(static_cast<pid_t>(std::stol(view->lines[0].substr(8))), SIGKILL);  // left to run by design
}

TEST(CodeRun, OneCapturedRunAtATime) {
    CodeApp code;
    // The 300 ms limit ends the sleeping first run without a long wait.
    code.jobs.set_code_run_limits(CapturedRunLimits{std::chrono::milliseconds(300)});
    code.reply("```sh\nsleep 600\n```\n```sh\necho second\n```");
    press(code.app, "c 1 r y");
    const std::uint64_t first = code.app.code_runs.run_number;
    // Starting the queued job makes the first run live before the second one is asked for.
    start_queued_jobs(code.app, code.jobs);
    press(code.app, "c 2 r y");
    EXPECT_EQ(status_text(code.app), "A program is still running; wait for it to finish.");
    EXPECT_EQ(code.app.status->kind, StatusKind::Notice);
    EXPECT_EQ(code.app.code_runs.run_number, first);
    EXPECT_TRUE(code.app.outbox.waiting<CodeRunRequest>().empty());

    // An event of another run is dropped; the one waited for is shown.
    apply_job_event(code.app, CodeFinished{"stale", std::nullopt, true, 0, false, false, first + 7});
    EXPECT_TRUE(code.app.code_runs.running);
    EXPECT_FALSE(code.app.overlay.open());
    settle(code.app, code.jobs);
    ASSERT_NE(output_view(code.app), nullptr);
    // The first run, still the one waited for, is stopped by the limit.
    EXPECT_EQ(output_view(code.app)->title, "Output: stopped after 60 seconds");

    code.press_and_settle("Esc c 2 r y");
    EXPECT_GT(code.app.code_runs.run_number, first);
    EXPECT_EQ(output_view(code.app)->lines, std::vector<std::string>{"second"});
    // A late event from the first run carries an old number and changes nothing.
    apply_job_event(code.app, CodeFinished{"late", std::nullopt, true, 0, false, false, first});
    EXPECT_EQ(output_view(code.app)->lines, std::vector<std::string>{"second"});
}

TEST(CodeRunOutput, TheViewFromWhatTheRunReported) {
    struct Case {
        CodeFinished finished;
        std::string title;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {{"", "cannot start python3: No such file or directory", false, 0, false, false, 1},
         "Output: did not finish", {"cannot start python3: No such file or directory"}},
        {{"a\n\nb\n\n", std::nullopt, true, 0, false, false, 1}, "Output: finished, exit status 0", {"a", "", "b", ""}},
        {{"\x1b]0;title\x07x\xff", std::nullopt, true, 255, true, false, 1},
         "Output: finished, exit status 255", {"x\uFFFD", "… output cut at 200000 characters"}},
        {{"", std::nullopt, false, 0, false, true, 1}, "Output: stopped after 60 seconds",
         {"(the program printed nothing)"}},
    };
    for (const Case& c : cases) {
        const CodeOutputView view = code_output_view(c.finished);
        EXPECT_EQ(view.title, c.title);
        EXPECT_EQ(view.lines, c.lines) << c.title;
    }
}

TEST(CodeRunInShell, TheCommandLineAndKelvoCodeWaitForTheMainLoop) {
    struct Case {
        std::string reply;
        std::string program;  // the words before the file
    };
    const std::vector<Case> cases = {
        {"```sh\necho it's\n```", "'sh'"},
        {"```awk\nBEGIN { print 1 }\n```", "'awk' '-f'"},
    };
    for (const Case& c : cases) {
        CodeApp code;
        code.reply(c.reply);
        press(code.app, "c s y");
        ASSERT_TRUE(code.app.loop.hand_over.has_value()) << status_text(code.app);
        const std::string& folder = code.app.code_runs.private_folder;
        const std::string file = folder + "/block-1." + (c.program == "'sh'" ? "sh" : "awk");
        // Each word is single-quoted: sh, or awk with -f, then the code file. The code itself
        // stays in the file, so the quote in "it's" never reaches the command line.
        EXPECT_EQ(code.app.loop.hand_over->command.value_or(""), c.program + " '" + file + "'");
        // The shell also gets KELVO_CODE naming the same file.
        EXPECT_EQ(code.app.loop.hand_over->environment,
                  (std::vector<std::pair<std::string, std::string>>{{"KELVO_CODE", file}}));
        EXPECT_EQ(testing::mode_of(file), 0600);
        EXPECT_FALSE(code.app.code_runs.running);  // a shell run is not a captured one
    }
    // A dump has no terminal to give.
    CodeApp code;
    code.app.run.interactive = false;
    code.reply("```sh\nls\n```");
    press(code.app, "c s y");
    // With interactive off, the shell run is refused with a status and no hand-over.
    EXPECT_FALSE(code.app.loop.hand_over.has_value());
    EXPECT_EQ(status_text(code.app), "The shell is only available in a live session.");
}

}  // namespace
}  // namespace kelvo
