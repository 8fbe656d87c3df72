// The restore guard as the session starts it: the built program with --restore-guard, in a
// session of its own (no terminal to touch), fed through its standard input.
#include "term/restore_guard.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "support/temp_folder.h"

namespace kelvo {
namespace {

using testing::read_file;
using testing::TempFolder;
using testing::write_file;

// Runs the guard for session process 4242 with `input` on its standard input; its exit status.
int run_guard(const std::string& input, const std::string& lock) {
    const std::string command = "printf '" + input + "' | setsid -w " + KELVO_BINARY +
                                " --restore-guard 'speed 38400' '" + lock + "' 4242 >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(RestoreGuard, DoneEndsItWithoutTouchingAnything) {
    if (std::system("command -v setsid >/dev/null 2>&1") != 0) GTEST_SKIP() << "setsid is not installed";
    TempFolder folder;
    const std::string lock = folder / "kelvo.json.lock";
    for (const std::string input : {"done\\n", "other\\n  done \\n", "noise\\ndone\\nmore"}) {
        write_file(lock, "4242\n");
        EXPECT_EQ(run_guard(input, lock), 0) << input;
        EXPECT_EQ(read_file(lock), "4242\n") << input;
    }
}

TEST(RestoreGuard, AtTheEndOfInputItRemovesOnlyTheSessionsLock) {
    if (std::system("command -v setsid >/dev/null 2>&1") != 0) GTEST_SKIP() << "setsid is not installed";
    TempFolder folder;
    const std::string lock = folder / "kelvo.json.lock";
    struct Case {
        std::string input;
        std::string lock_text;
        bool removed;
    };
    const std::vector<Case> cases = {
        {"", "4242\n", true},
        {"not done\\n", " +4242 ", true},
        {"done", "4242\n", true},  // not a whole line: the session died while writing it
        {"", "4243\n", false},
        {"", "junk", false},
    };
    for (const Case& c : cases) {
        write_file(lock, c.lock_text);
        EXPECT_EQ(run_guard(c.input, lock), 0) << c.input;
        EXPECT_EQ(std::filesystem::exists(lock), !c.removed) << "[" << c.input << "] [" << c.lock_text << "]";
    }
    // No lock at all (a demo run) is fine too.
    EXPECT_EQ(run_guard("", ""), 0);
}

}  // namespace
}  // namespace kelvo
