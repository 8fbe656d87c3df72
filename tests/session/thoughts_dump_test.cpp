// A chat with replies of reasoning models, as the program shows it and sends it on: thoughts
// folded to one line until z, their code not numbered, and never sent back to the model.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/lab_home.h"
#include "support/run_binary.h"
#include "support/script_server.h"
#include "support/temp_folder.h"

namespace kelvo {
namespace {

// A user question, a reply whose text starts with a thoughts block (with code in it), and a
// reply whose thoughts came apart from its text.
const std::string kChat = R"({
  "version": 1,
  "id": "think1",
  "title": "Reasoning",
  "created": "2026-10-20T09:00:00",
  "updated": "2026-10-20T09:02:00",
  "server": "lab",
  "model": "qwen3",
  "messages": [
    {"role": "user", "content": "Q1", "time": "2026-10-20T09:00:00"},
    {"role": "assistant", "content": "\n<think>\nstep one\n```python\nprint('draft')\n```\nstep two\n</think>\n\nA1\n```python\nprint('final')\n```", "time": "2026-10-20T09:01:00", "model": "qwen3", "server": "lab"},
    {"role": "user", "content": "Q2", "time": "2026-10-20T09:01:30"},
    {"role": "assistant", "content": "A2", "time": "2026-10-20T09:02:00", "model": "qwen3", "server": "lab", "thinking": "apart one\napart two\napart three"}
  ]
}
)";

// Each case opens the prepared chat from the Sessions page with Enter, then presses z zero, one or
// two times. The inline block counts 5 lines between its tags: step one, the three lines of the
// fenced draft code, and step two. The separate thinking field counts 3 lines. Only the final code
// is numbered, so "code 2" must stay hidden even while the thoughts are unfolded.
TEST(ThoughtsDump, ThoughtsAreFoldedUntilZAndTheirCodeIsNotNumbered) {
    // No key in these cases sends a message, so the home only has to hold kChat under the id
    // think1.
    testing::LabHome prepared("http://127.0.0.1:9", "think1", kChat);
    struct Case {
        std::string keys;
        std::vector<std::string> shown;
        std::vector<std::string> hidden;
    };
    // The tags themselves are hidden in every case: folding or unfolding changes the thought text,
    // never the markup.
    const std::vector<Case> cases = {
        {"Enter",
         {"thought for 5 lines", "A1", "code 1", "print('final')", "thought for 3 lines", "A2", "z thoughts"},
         {"step one", "<think>", "apart two", "print('draft')", "code 2"}},
        {"Enter z",
         {"thought for 5 lines", "step one", "step two", "print('draft')", "apart one", "apart three", "A1", "A2",
          "code 1", "Thoughts unfolded in this chat (z folds them).", "z fold"},
         {"<think>", "</think>", "code 2"}},
        {"Enter z z", {"thought for 3 lines", "Thoughts folded in this chat (z unfolds them)."}, {"step one", "apart two"}},
    };
    for (const Case& c : cases) {
        // The run starts on the Sessions page, so Enter opens the one saved chat before any z is
        // pressed.
        const testing::ProgramRun run = testing::run_kelvo_binary(
            {"-d", "-n", "-s", "100x40", "-p", "sessions", "-k", c.keys, prepared.data_file}, prepared.setup);
        ASSERT_EQ(run.status, 0) << run.err;
        SCOPED_TRACE(c.keys);
        testing::expect_texts(run.out, c.shown, c.hidden);
    }
}

// The script server streams three lines: a chunk with only thinking, a chunk with the answer text
// "A3 done", and the closing done chunk. The new thought arrives folded as one line. The character
// count covers only "A3 done", which is 7 characters.
TEST(ThoughtsDump, ThoughtsOfEarlierRepliesAreNotSentAndANewOneArrivesFolded) {
    const std::string body =
        "{\"model\":\"qwen3\",\"message\":{\"role\":\"assistant\",\"content\":\"\",\"thinking\":\"Fresh thought.\"},\"done\":false}\n"
        "{\"model\":\"qwen3\",\"message\":{\"role\":\"assistant\",\"content\":\"A3 done\"},\"done\":false}\n"
        "{\"model\":\"qwen3\",\"message\":{\"role\":\"assistant\",\"content\":\"\"},\"done\":true}\n";
    testing::ScriptServer server(testing::lab_answers(body));
    testing::LabHome prepared(server.url(), "think1", kChat);
    const testing::ProgramRun run = prepared.send_q3("100x40");
    ASSERT_EQ(run.status, 0) << run.err;
    testing::expect_texts(run.out, {"thought for 1 line", "A3 done", "characters."}, {"Fresh thought."});
    // Only the answer's characters count.
    EXPECT_NE(run.out.find(", 7 characters."), std::string::npos) << run.out;

    // The last request that starts with POST /api/chat is kept; any other request the server saw
    // is ignored.
    std::string request;
    for (const std::string& seen : server.requests()) {
        if (seen.starts_with("POST /api/chat ")) request = seen;
    }
    ASSERT_FALSE(request.empty());
    // The first reply goes back with its leading newline, its think block and the blank line after
    // it removed, leaving A1 and its final code, escaped as a JSON string.
    EXPECT_NE(request.find("\"content\":\"A1\\n```python\\nprint('final')\\n```\""), std::string::npos) << request;
    EXPECT_NE(request.find("\"content\":\"A2\""), std::string::npos) << request;
    // Each marker is checked against the whole request, so thoughts from the inline block and from
    // the separate thinking field are both ruled out, along with the thinking key itself.
    for (const char* thought : {"think>", "step one", "apart one", "thinking"}) {
        EXPECT_EQ(request.find(thought), std::string::npos) << thought << " in " << request;
    }
}

}  // namespace
}  // namespace kelvo
