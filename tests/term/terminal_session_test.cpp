/*
 * Runs TerminalSession against FakeTerminal, whose TerminalAccess callbacks append each stty call,
 * write and guard event to one log in order. Entering saves the modes with stty -g, starts the
 * guard with them, sets raw mode, then writes the entering sequence. Leaving writes the leaving
 * sequence, restores the saved modes and finishes the guard. A hand-over leave keeps the guard
 * running for a later resume, and failures during entry come back as errors naming the stty
 * command.
 */
#include "term/terminal_session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvo {
namespace {

// A terminal that records what is done to it, in order.
struct FakeTerminal {
    std::vector<std::string> log;
    std::string saved = "500:5:bf:8a3b:3:1c:7f:15:4:0:1:0:11:13:1a:0:12:f:17:16:0:0:0\n";
    // Empty by default. Setting it to a first argument such as -g or raw makes that stty call fail
    // with its command line followed by failed.
    std::string failing_stty;  // first argument of a stty call that fails
    bool writes_fail = false;

    TerminalAccess access() {
        TerminalAccess access;
        access.stty = [this](const std::vector<std::string>& arguments) -> Result<std::string> {
            std::string line = "stty";
            for (const std::string& argument : arguments) line += " " + argument;
            log.push_back(line);
            if (!arguments.empty() && arguments[0] == failing_stty) return fail(line + " failed");
            // Only a bare -g call returns the saved text; every other successful call prints
            // nothing.
            if (arguments == std::vector<std::string>{"-g"}) return saved;
            return std::string();
        };
        access.write = [this](std::string_view bytes) -> Status {
            log.push_back("write " + std::string(bytes));
            if (writes_fail) return fail("Input/output error");
            return {};
        };
        access.start_guard = [this](const std::string& state) { log.push_back("guard start " + state); };
        access.finish_guard = [this] { log.push_back("guard done"); };
        return access;
    }
};

// The saved text without its newline. The session keeps this trimmed form, hands it to the guard
// and passes it back to stty.
const std::string kSaved = "500:5:bf:8a3b:3:1c:7f:15:4:0:1:0:11:13:1a:0:12:f:17:16:0:0:0";

TEST(TerminalSession, EntersAndLeavesInOrder) {
    FakeTerminal terminal;
    {
        TerminalSession session(terminal.access());
        ASSERT_TRUE(session.enter_full_screen(false));
        EXPECT_TRUE(session.active());
        EXPECT_EQ(session.saved_state(), kSaved);
        session.leave_full_screen();
        EXPECT_FALSE(session.active());
    }
    const std::vector<std::string> expected = {
        "stty -g",
        "guard start " + kSaved,
        "stty raw -echo min 0 time 1",
        "write \x1b[?1049h\x1b[?7l\x1b[?2004h\x1b[?1004h\x1b[0m\x1b[2J",
        "write \x1b[0m\x1b[?1006l\x1b[?1000l\x1b[?1004l\x1b[?2004l\x1b[?7h\x1b[?25h\x1b[?1049l",
        "stty " + kSaved,
        "guard done",
    };
    EXPECT_EQ(terminal.log, expected);
}

TEST(TerminalSession, LeavingTwiceWritesOnce) {
    FakeTerminal terminal;
    TerminalSession session(terminal.access());
    ASSERT_TRUE(session.enter_full_screen(false));
    session.leave_full_screen();
    const std::size_t after_first = terminal.log.size();
    session.leave_full_screen();
    // Neither a repeated leave nor a hand-over leave after leaving adds anything to the log.
    session.leave_full_screen(LeaveReason::HandOver);
    EXPECT_EQ(terminal.log.size(), after_first);
}

TEST(TerminalSession, DestructorLeavesAnActiveScreen) {
    FakeTerminal terminal;
    {
        TerminalSession session(terminal.access());
        ASSERT_TRUE(session.enter_full_screen(false));
    }
    ASSERT_GE(terminal.log.size(), 3u);
    // Destruction runs the full leave: the leaving write is third from the end, followed by the
    // stty restore and guard done.
    EXPECT_EQ(terminal.log[terminal.log.size() - 3], "write " + std::string(kLeaveFullScreen));
    EXPECT_EQ(terminal.log.back(), "guard done");
}

TEST(TerminalSession, MouseIsWrittenOnlyOnChange) {
    FakeTerminal terminal;
    TerminalSession session(terminal.access());
    ASSERT_TRUE(session.enter_full_screen(true));
    // Entering with the mouse on writes the mouse sequence as its own write after the entering
    // one.
    EXPECT_EQ(terminal.log.back(), "write \x1b[?1000h\x1b[?1006h");
    const std::size_t entered = terminal.log.size();
    ASSERT_TRUE(session.set_mouse(true));
    // Asking for the mouse state it already has writes nothing.
    EXPECT_EQ(terminal.log.size(), entered);
    ASSERT_TRUE(session.set_mouse(false));
    EXPECT_EQ(terminal.log.back(), "write \x1b[?1006l\x1b[?1000l");
    ASSERT_TRUE(session.set_mouse(false));
    EXPECT_EQ(terminal.log.size(), entered + 1);
}

TEST(TerminalSession, HandOverKeepsTheGuardAndRestoresTheMouse) {
    FakeTerminal terminal;
    TerminalSession session(terminal.access());
    ASSERT_TRUE(session.enter_full_screen(true));
    terminal.log.clear();

    session.leave_full_screen(LeaveReason::HandOver);
    // A hand-over writes the leaving sequence and restores the modes but skips guard done.
    // mouse_on reads false afterwards, yet the resume below writes the mouse sequence again.
    EXPECT_EQ(terminal.log, (std::vector<std::string>{"write " + std::string(kLeaveFullScreen), "stty " + kSaved}));
    EXPECT_FALSE(session.mouse_on());
    terminal.log.clear();

    ASSERT_TRUE(session.resume_full_screen());
    // Resume neither calls stty -g again nor restarts the guard.
    EXPECT_EQ(terminal.log, (std::vector<std::string>{"stty raw -echo min 0 time 1",
                                                       "write " + std::string(kEnterFullScreen),
                                                       "write " + std::string(kMouseOn)}));
    terminal.log.clear();

    session.leave_full_screen(LeaveReason::Exit);
    EXPECT_EQ(terminal.log.back(), "guard done");
    // guard done is logged exactly once, by the final exit leave.
    EXPECT_EQ(std::count(terminal.log.begin(), terminal.log.end(), "guard done"), 1);
}

TEST(TerminalSession, EnteringTwiceDoesNotSaveRawModeAsTheState) {
    FakeTerminal terminal;
    TerminalSession session(terminal.access());
    ASSERT_TRUE(session.enter_full_screen(false));
    const std::size_t entered = terminal.log.size();
    ASSERT_TRUE(session.enter_full_screen(false));
    // A second enter while active does nothing. Calling stty -g at this point would capture raw
    // mode as the modes to restore.
    EXPECT_EQ(terminal.log.size(), entered);
}

TEST(TerminalSession, SetUpFailuresAreReported) {
    {
        FakeTerminal terminal;
        // Output that is only whitespace counts as nothing printed.
        terminal.saved = " \n";
        TerminalSession session(terminal.access());
        const Status entered = session.enter_full_screen(false);
        ASSERT_FALSE(entered);
        EXPECT_EQ(entered.error(), "stty -g printed nothing");
        EXPECT_FALSE(session.active());
    }
    {
        FakeTerminal terminal;
        terminal.failing_stty = "-g";
        TerminalSession session(terminal.access());
        const Status entered = session.enter_full_screen(false);
        ASSERT_FALSE(entered);
        EXPECT_EQ(entered.error(), "stty -g failed");
    }
    {
        FakeTerminal terminal;
        terminal.failing_stty = "raw";
        TerminalSession session(terminal.access());
        const Status entered = session.enter_full_screen(false);
        ASSERT_FALSE(entered);
        EXPECT_EQ(entered.error(), "stty raw -echo min 0 time 1 failed");
        EXPECT_FALSE(session.active());
    }
    {
        // A write failure puts the saved modes back rather than leaving raw mode behind.
        FakeTerminal terminal;
        terminal.writes_fail = true;
        TerminalSession session(terminal.access());
        ASSERT_FALSE(session.enter_full_screen(false));
        EXPECT_FALSE(session.active());
        EXPECT_EQ(terminal.log.back(), "stty " + kSaved);
    }
}

}  // namespace
}  // namespace kelvo
