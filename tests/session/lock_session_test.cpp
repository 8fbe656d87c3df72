// One copy per data file, in a real terminal emulator: a second copy is refused without touching
// the terminal, quitting gives the lock up, and a copy killed outright still leaves the terminal
// as it found it and no lock behind (its restore guard sees to that).
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "store/lock_file.h"
#include "support/temp_folder.h"
#include "support/tmux_terminal.h"

namespace kelvo {
namespace {

using testing::read_file;
using testing::TempFolder;
using testing::TmuxTerminal;

struct LiveRun {
    TempFolder folder;
    std::string data = folder / "kelvo.json";
    std::string lock = folder / "kelvo.json.lock";

    // The program on the data file, with the terminal's modes recorded around it under `name`.
    // Once it has ended the shell waits for the lock to go, so the modes recorded afterwards are
    // those the restore guard (which removes the lock last) left.
    std::string command(const std::string& name) const {
        const std::string before = folder / (name + ".before");
        return "stty -g > " + before + "; HOME=" + folder.path() +
               " KELVO_FILE= XDG_DATA_HOME= XDG_CONFIG_HOME= LANG=C.UTF-8 " + KELVO_BINARY + " -n -f " + data +
               " 2> " + folder / (name + ".err") + "; echo $? > " + folder / (name + ".status") +
               "; i=0; while [ -e " + lock + " ] && [ $i -lt 50 ]; do sleep 0.1; i=$((i+1)); done; stty -g > " +
               folder / (name + ".after") + "; echo ENDED; sleep 60";
    }
    std::string file(const std::string& name) const { return read_file(folder / name); }
};

TEST(LockSession, ASecondCopyIsRefusedAndQuittingGivesTheLockUp) {
    if (!testing::tmux_available()) GTEST_SKIP() << "tmux is not installed";
    LiveRun run;
    TmuxTerminal first(run.command("first"), 80, 24);
    ASSERT_TRUE(first.started());
    ASSERT_TRUE(first.wait_for("Sessions")) << first.screen();
    const std::optional<std::uint32_t> holder = parse_process_number(run.file("kelvo.json.lock"));
    ASSERT_TRUE(holder) << run.file("kelvo.json.lock");

    TmuxTerminal second(run.command("second"), 80, 24);
    ASSERT_TRUE(second.started());
    ASSERT_TRUE(second.wait_for("ENDED")) << second.screen();
    EXPECT_EQ(run.file("second.status"), "1\n");
    EXPECT_EQ(run.file("second.err"),
              "kelvo: " + run.data + ": already open in another copy (process " + std::to_string(*holder) + ")\n");
    EXPECT_FALSE(run.file("second.before").empty());
    EXPECT_EQ(run.file("second.after"), run.file("second.before"));
    // The first copy still holds it.
    EXPECT_EQ(parse_process_number(run.file("kelvo.json.lock")), holder);

    first.send_keys("q");
    ASSERT_TRUE(first.wait_for("ENDED")) << first.screen();
    EXPECT_EQ(run.file("first.status"), "0\n");
    EXPECT_EQ(run.file("first.err"), "");
    EXPECT_FALSE(std::filesystem::exists(run.lock));
    EXPECT_EQ(run.file("first.after"), run.file("first.before"));
}

TEST(LockSession, AKilledCopyLeavesTheTerminalAsItWasAndNoLock) {
    if (!testing::tmux_available()) GTEST_SKIP() << "tmux is not installed";
    LiveRun run;
    TmuxTerminal terminal(run.command("run"), 80, 24);
    ASSERT_TRUE(terminal.started());
    ASSERT_TRUE(terminal.wait_for("Sessions")) << terminal.screen();
    EXPECT_TRUE(terminal.alternate_screen());
    const std::optional<std::uint32_t> holder = parse_process_number(run.file("kelvo.json.lock"));
    ASSERT_TRUE(holder) << run.file("kelvo.json.lock");

    ASSERT_EQ(::kill(static_cast<pid_t>(*holder), SIGKILL), 0);
    ASSERT_TRUE(terminal.wait_for("ENDED")) << terminal.screen();
    EXPECT_EQ(run.file("run.status"), "137\n");
    EXPECT_FALSE(std::filesystem::exists(run.lock));
    EXPECT_FALSE(run.file("run.before").empty());
    EXPECT_EQ(run.file("run.after"), run.file("run.before"));
    EXPECT_FALSE(terminal.alternate_screen());
}

}  // namespace
}  // namespace kelvo
