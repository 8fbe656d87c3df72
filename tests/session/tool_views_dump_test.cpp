// Chats in which the model used tools, as the Summary page and /find show them through the built
// program in dump mode.
#include <gtest/gtest.h>

#include <filesystem>

#include "store/chat_store.h"
#include "support/run_binary.h"
#include "support/temp_folder.h"
#include "support/tool_round_chat.h"

namespace kelvo {
namespace {

// The data file has the tool server "files" named "Notes".
const char* kToolViewsDataFile = R"({
  "servers": [
    {"id": "local", "name": "Local Ollama", "url": "http://127.0.0.1:11434", "api": "ollama", "model": "qwen3"}
  ],
  "active_server": "local",
  "tool_servers": [{"id": "files", "name": "Notes", "command": ["notes-server"]}]
})";

class ToolViewsDump : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string data_folder = home / ".local/share/kelvo";
        std::filesystem::create_directories(data_folder + "/sessions");
        testing::write_file(data_folder + "/kelvo.json", kToolViewsDataFile);
        ChatStore store(data_folder + "/sessions", true, true);
        // The round of tools, then enough after it that it is far above the newest text.
        Chat shopping = testing::tool_round_chat();
        for (int i = 0; i < 40; ++i) {
            push(shopping, Role::User, "filler line " + std::to_string(i), "2026-05-04T09:05:00");
        }
        ASSERT_TRUE(store.save(shopping));
        Chat other = new_chat("2026-05-01T09:00:00");
        other.id = "other";
        other.title = "Bakery";
        push(other, Role::User, "Which bread is best?", "2026-05-01T09:00:00");
        ASSERT_TRUE(store.save(other));
    }

    testing::ProgramRun run(const std::vector<std::string>& start) {
        std::vector<std::string> args = {"-d", "-s", "120x40"};
        args.insert(args.end(), start.begin(), start.end());
        const testing::ProgramRun result = testing::run_kelvo_binary(args, testing::private_home_setup(home.path()));
        EXPECT_EQ(result.status, 0) << result.err;
        return result;
    }

    testing::TempFolder home;
};

std::string tool_views_figure(const std::string& label, const std::string& value) {
    return label + std::string(20 - label.size(), ' ') + value;
}

TEST_F(ToolViewsDump, TheSummaryCountsToolCallsAndNotTheirResults) {
    const testing::ProgramRun summary = run({"-p", "summary"});
    testing::expect_texts(summary.out, {tool_views_figure("Messages", "45"), tool_views_figure("Yours", "42   129 words"),
                                        tool_views_figure("Replies", "3   7 words"), tool_views_figure("Tool calls", "4")});
    EXPECT_LT(summary.out.find("Replies   "), summary.out.find("Tool calls"));
    EXPECT_LT(summary.out.find("Tool calls"), summary.out.find("Code blocks"));
}

TEST_F(ToolViewsDump, FindListsAMatchInAToolResultAndOpensTheReplyThatAskedForIt) {
    const testing::ProgramRun found = run({"-p", "sessions", "-k", "F text:brown\\sbread Enter"});
    testing::expect_texts(found.out, {"1 message found in 1 of 2 chats.",
                                      "Shopping  Tool Notes read_text_file  2026-05-04 09:00",
                                      "milk eggs brown bread"});

    const testing::ProgramRun opened = run({"-p", "sessions", "-k", "F text:brown\\sbread Enter Enter"});
    // The reply that asked is scrolled to and marked with the bar beside its lines.
    testing::expect_texts(opened.out, {"Found in \"Shopping\".", "\u2502  Let me look."},
                          {"Find: brown bread", "filler line 39"});
}

}  // namespace
}  // namespace kelvo
