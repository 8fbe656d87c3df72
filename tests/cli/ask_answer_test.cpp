// The object `kelvo --ask --json` prints, read back with the program's own JSON reader.
#include <gtest/gtest.h>

#include "cli/ask_answer.h"

namespace kelvo {
namespace {

// Both a missing usage and a Usage with nothing set give null. Otherwise only the fields that have
// values appear, in the order prompt_tokens, completion_tokens, seconds.
TEST(AskAnswer, UsageHoldsOnlyWhatIsKnownAndNothingIsNull) {
    EXPECT_TRUE(usage_json(std::nullopt).is_null());
    EXPECT_TRUE(usage_json(Usage{}).is_null());
    EXPECT_EQ(to_compact(usage_json(Usage{.prompt_tokens = 14, .completion_tokens = 3, .seconds = 1.5})),
              R"({"prompt_tokens":14,"completion_tokens":3,"seconds":1.5})");
    EXPECT_EQ(to_compact(usage_json(Usage{.prompt_tokens = std::nullopt, .completion_tokens = 282,
                                          .seconds = std::nullopt})),
              R"({"completion_tokens":282})");
}

// The printed object must be one line ending in "}\n", so the newline and tab in text have to be
// escaped. Every key appears in a fixed order: an empty thinking is still printed, and a missing
// usage is printed as null.
TEST(AskAnswer, TheObjectIsOneLineWithEveryMemberInOrder) {
    AskAnswer answer{.text = "a \"quoted\"\n\ttext 🙂",
                     .thinking = "",
                     .model = "llama3.2",
                     .server = "Lab",
                     .usage = std::nullopt,
                     .chat = "0123456789ab"};
    const std::string printed = ask_answer_json(answer);
    ASSERT_TRUE(printed.ends_with("}\n"));
    EXPECT_EQ(printed.find('\n'), printed.size() - 1);
    JsonParseResult read = parse(printed);
    ASSERT_TRUE(read) << printed;
    std::vector<std::string> keys;
    for (const JsonMember& member : read->as_object()) keys.push_back(member.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"text", "thinking", "model", "server", "usage", "chat"}));
    EXPECT_EQ(get(*read, "text")->as_string(), answer.text);
    EXPECT_TRUE(get(*read, "usage")->is_null());
    EXPECT_EQ(get(*read, "chat")->as_string(), "0123456789ab");

    // Without a chat id, "chat" is still present, as null.
    answer.chat.reset();
    EXPECT_TRUE(get(*parse(ask_answer_json(answer)), "chat")->is_null());
}

}  // namespace
}  // namespace kelvo
