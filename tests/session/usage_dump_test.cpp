// What replies cost, as the program shows it: the speaker line of a reply, the chat's header, the
// Summary page, and the exports; and a reply that arrives with its figures keeps them.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/lab_home.h"
#include "support/run_binary.h"
#include "support/script_server.h"
#include "support/temp_folder.h"

namespace kelvo {
namespace {

const std::string kCostChat = R"({
  "version": 1,
  "id": "cost1",
  "title": "Costs",
  "created": "2026-10-20T09:00:00",
  "updated": "2026-10-20T09:02:00",
  "server": "lab",
  "model": "qwen3",
  "messages": [
    {"role": "user", "content": "Q1", "time": "2026-10-20T09:00:00"},
    {"role": "assistant", "content": "A1", "time": "2026-10-20T09:01:00", "model": "qwen3", "server": "lab", "usage": {"prompt_tokens": 26, "completion_tokens": 312, "seconds": 7.6}},
    {"role": "user", "content": "Q2", "time": "2026-10-20T09:01:30"},
    {"role": "assistant", "content": "A2", "time": "2026-10-20T09:02:00", "model": "llama3", "server": "lab", "usage": {"prompt_tokens": 1437, "completion_tokens": 1}}
  ]
}
)";

// Each case dumps one page of the prepared chat and looks for texts in it. On the sessions page,
// the first reply's 312 tokens over 7.6 seconds show as 41 tok/s, since 312 / 7.6 is about 41.05.
// The second reply has no seconds, so its single token shows without a speed. The header carries
// the 1,437 prompt tokens of the last reply.
TEST(UsageDump, RepliesShowTheirTokensAndSpeedAndTheHeaderTheLastPrompt) {
    testing::LabHome prepared("http://127.0.0.1:9", "cost1", kCostChat);
    struct Case {
        std::string page;
        std::string keys;
        std::vector<std::string> shown;
    };
    const std::vector<Case> cases = {
        {"sessions", "Enter", {"qwen3 \u00B7 Lab  09:01 \u00B7 312 tokens \u00B7 41 tok/s", "llama3 \u00B7 Lab  09:02 \u00B7 1 token", "1,437 prompt tokens"}},
        {"summary", "wait",
         {"Tokens by model", "1,437 prompt \u00B7 1 reply in 1 reply", "26 prompt \u00B7 312 reply in 1 reply"}},
    };
    for (const Case& c : cases) {
        const testing::ProgramRun run = testing::run_kelvo_binary(
            {"-d", "-n", "-s", "120x40", "-p", c.page, "-k", c.keys, prepared.data_file}, prepared.setup);
        // A failed run stops the case here and prints the program's error output before any text
        // is looked for.
        ASSERT_EQ(run.status, 0) << run.err;
        SCOPED_TRACE(c.page);
        testing::expect_texts(run.out, c.shown, {});
    }
}

TEST(UsageDump, AReplyThatArrivesWithItsFiguresKeepsThem) {
    const std::string body =
        "{\"model\":\"qwen3\",\"message\":{\"role\":\"assistant\",\"content\":\"A3 done\"},\"done\":false}\n"
        "{\"model\":\"qwen3\",\"message\":{\"role\":\"assistant\",\"content\":\"\"},\"done\":true,"
        "\"prompt_eval_count\":58,\"eval_count\":20,\"eval_duration\":400000000}\n";
    testing::ScriptServer server(testing::lab_answers(body));
    testing::LabHome prepared(server.url(), "cost1", kCostChat);
    const testing::ProgramRun run = prepared.send_q3("120x40");
    ASSERT_EQ(run.status, 0) << run.err;
    // The streamed reply's 20 tokens over an eval_duration of 400,000,000 give 50 tok/s, which the
    // expected text reads as 0.4 seconds. The header must now show the new reply's 58 prompt
    // tokens, and the earlier 1,437 is passed in the separate second list.
    testing::expect_texts(run.out, {"A3 done", "\u00B7 20 tokens \u00B7 50 tok/s", "58 prompt tokens"}, {"1,437 prompt tokens"});
}

}  // namespace
}  // namespace kelvo
