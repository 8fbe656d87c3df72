// Exports asked for in dump and demo runs: the program answers, and writes nothing.
#include <gtest/gtest.h>

#include "store/chat_store.h"
#include "support/run_binary.h"
#include "support/temp_folder.h"

namespace kelvo {
namespace {

TEST(ExportDump, RunsThatAreNotLiveRefuseToWrite) {
    testing::TempFolder home;
    // A saved chat gives the runs something to select and export; it and the home listing form the
    // state compared at the end.
    ChatStore store(home / ".local/share/kelvo/sessions", true, true);
    Chat chat = new_chat("2026-10-20T09:00:00");
    chat.id = "abc123";
    chat.title = "Saved";
    push(chat, Role::User, "hello", "2026-10-20T09:00:00");
    ASSERT_TRUE(store.save(chat));
    const std::set<std::string> before = testing::names_in(home.path());

    const std::string refusal = "Files are only written in a live session, not in a screenshot or sample-data run.";
    // The runs cover x and X on the sessions page and /export typed in the message box, also in -D
    // sample-data runs; each must print the refusal and still exit 0.
    const std::vector<std::vector<std::string>> runs = {
        {"-d", "-s", "120x30", "-p", "sessions", "-k", "x Enter"},
        {"-d", "-s", "120x30", "-p", "sessions", "-k", "X Enter"},
        {"-d", "-s", "120x30", "-p", "sessions", "-k", "Enter i text:/export\\smd\\s~/notes Enter"},
        {"-d", "-D", "-s", "120x30", "-p", "sessions", "-k", "x Enter"},
        {"-d", "-D", "-s", "120x30", "-k", "i text:hello Enter wait text:/export\\shtml\\snotes Enter"},
    };
    for (const std::vector<std::string>& args : runs) {
        testing::ProgramSetup setup = testing::private_home_setup(home.path());
        // The working folder is the home, so a relative export target such as notes would land in
        // the listing compared below.
        setup.working_directory = home.path();
        const testing::ProgramRun run = testing::run_kelvo_binary(args, setup);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find(refusal), std::string::npos) << args.back() << "\n" << run.out;
    }
    EXPECT_EQ(testing::names_in(home.path()), before);
    // The sessions folder still holds only the chat saved above.
    EXPECT_EQ(testing::names_in(home / ".local/share/kelvo/sessions"), std::set<std::string>{"abc123.json"});
}

}  // namespace
}  // namespace kelvo
