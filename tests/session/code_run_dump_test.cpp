// Code blocks in a dump: the list, and a run whose output the printed page shows.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/saving.h"
#include "app/app_fixture.h"
#include "support/run_binary.h"

namespace kelvo {
namespace {

TEST(CodeRunDump, TheOutputOfARunIsOnThePrintedPageAndItsFolderIsGone) {
    testing::AppFixture fixture;
    {
        App app = fixture.build();
        push(app.current().chat, Role::User, "Count for me", "2026-10-21T10:00:00");
        push(app.current().chat, Role::Assistant, "```sh\nfor i in 1 2 3; do echo \"line $i\"; done\n```",
             "2026-10-21T10:00:05");
        app.current().dirty = true;
        save_chat(app, app.open.index);
    }
    const std::string tmp = fixture.folder / "tmp";
    // TMPDIR points to a folder made empty here, so any folder a run leaves behind shows up in the
    // check after each case.
    std::filesystem::create_directory(tmp);
    testing::ProgramSetup setup = testing::private_home_setup(fixture.folder.path());
    setup.environment["TMPDIR"] = tmp;

    struct Case {
        std::string keys;
        std::vector<std::string> shown;
    };
    // Each key string is a separate program run over the same saved chat. Only "c r y" actually
    // runs the code; the other two stop at the list or at the question.
    const std::vector<Case> cases = {
        {"c", {"Code in this chat", ">  1  sh         for i in 1 2 3; do echo \"line $i\"; done", "1 lines"}},
        {"c r", {"Run this code?", "This code was written by the model", "y/Enter yes"}},
        {"c r y", {"Output: finished, exit status 0", "line 1", "line 3"}},
    };
    for (const Case& c : cases) {
        const testing::ProgramRun run =
            testing::run_kelvo_binary({"-d", "-s", "100x30", "-f", fixture.data_file, "-k", c.keys}, setup);
        ASSERT_EQ(run.status, 0) << run.err;
        for (const std::string& text : c.shown) EXPECT_NE(run.out.find(text), std::string::npos) << c.keys << ": " << text << "\n" << run.out;
        // This is checked after every case, including the one whose code ran and printed output,
        // so the run's folder must already be gone when the program exits.
        EXPECT_TRUE(std::filesystem::is_empty(tmp)) << c.keys;
    }
}

}  // namespace
}  // namespace kelvo
