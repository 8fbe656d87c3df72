// Commands typed in the message box of a dump run, read off the printed page.
#include <gtest/gtest.h>

#include <sstream>

#include "support/run_binary.h"
#include "support/temp_folder.h"

namespace kelvo {
namespace {

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(SlashCommandDump, TheStatusLineAndThePageShowWhatACommandDid) {
    struct Case {
        std::string keys;
        std::size_t row;   // of the 30 printed
        std::string start;  // what that row starts with
    };
    const std::vector<Case> cases = {
        {"i text:/set\\stemperature\\s3 Enter", 28, " temperature = 2"},
        {"i text:/SET\\smemory\\slots Enter", 28, " memory needs a whole number (0 = all)"},
        {"i text:/look\\sdusk Enter", 28, " Colors: Dusk."},
        {"i text:/clear Enter", 28, " This chat is already empty."},
        {"i text:/nope\\s1 Enter", 28, " Unknown command /nope. Type /help for the list"},
        {"i text:/chats Enter", 29, " Enter open"},  // the Sessions page's first hint
    };
    testing::TempFolder home;
    for (const Case& c : cases) {
        const testing::ProgramRun run = testing::run_kelvo_binary({"-d", "-s", "120x30", "-k", c.keys},
                                                                  testing::private_home_setup(home.path()));
        ASSERT_EQ(run.status, 0) << c.keys << ": " << run.err;
        const std::vector<std::string> lines = lines_of(run.out);
        ASSERT_EQ(lines.size(), 30u) << run.out;
        EXPECT_EQ(lines[c.row].rfind(c.start, 0), 0u) << c.keys << "\n" << run.out;
    }
    // An unknown command's text is back in the box; a known one leaves the box empty.
    testing::ProgramSetup setup;
    setup.environment = {{"HOME", home.path()}, {"KELVO_FILE", std::nullopt}};
    testing::ProgramRun run = testing::run_kelvo_binary({"-d", "-s", "120x30", "-k", "i text:/nope\\s1 Enter"}, setup);
    EXPECT_NE(run.out.find("/nope 1"), std::string::npos) << run.out;
    run = testing::run_kelvo_binary({"-d", "-s", "120x30", "-k", "i text:/set\\stimeout\\s60 Enter"}, setup);
    EXPECT_EQ(run.out.find("/set timeout"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace kelvo
