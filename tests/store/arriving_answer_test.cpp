// The answer and the thoughts of a reply taken apart while it arrives: however the text is cut
// into pieces, they come out as split_thoughts makes them of the whole text, and the answer is
// not held back once it is known to be one.
#include <gtest/gtest.h>

#include "store/arriving_answer.h"
#include "store/thoughts.h"

namespace kelvo {
namespace {

struct Taken {
    std::string answer;
    std::string thoughts;
};

Taken take_pieces(const std::vector<std::string>& pieces) {
    ArrivingAnswer arriving;
    Taken taken;
    for (const std::string& piece : pieces) {
        const ArrivingAnswer::Parts parts = arriving.add(piece);
        taken.answer += parts.answer;
        taken.thoughts += parts.thoughts;
    }
    const ArrivingAnswer::Parts rest = arriving.finish();
    taken.answer += rest.answer;
    taken.thoughts += rest.thoughts;
    return taken;
}

TEST(ArrivingAnswer, EveryWayOfCuttingTheTextGivesWhatTheWholeTextHolds) {
    const std::vector<std::string> texts = {
        "<think>a\nb</think>\n\nAnswer",
        " \n\t<think>x</think>y",
        "<think>\n\n</think>\n\nNo thoughts today",
        "<think>still going",
        "<think>still going</thi",
        "<think>still going<",
        "<think>one</think>two</think>",
        "<think>a </thin b</think> c",
        "<thi",
        "  <",
        "<thinking>no</thinking>",
        "Answer first <think>no</think>",
        "",
        "   ",
        "Hello   w\xc3\xb6rld\tend",
    };
    for (const std::string& text : texts) {
        const ReplyParts whole = split_thoughts(text);
        for (std::size_t first = 0; first <= text.size(); ++first) {
            for (std::size_t second = first; second <= text.size(); ++second) {
                const Taken taken =
                    take_pieces({text.substr(0, first), text.substr(first, second - first), text.substr(second)});
                EXPECT_EQ(taken.answer, whole.answer) << text << " cut at " << first << ", " << second;
                EXPECT_EQ(taken.thoughts, whole.thoughts) << text << " cut at " << first << ", " << second;
            }
        }
    }
}

TEST(ArrivingAnswer, AnAnswerPassesAtOnceAndOnlyWhatCouldStartABlockWaits) {
    ArrivingAnswer plain;
    EXPECT_EQ(plain.add("  ").answer, "");  // white space may come before <think>
    EXPECT_EQ(plain.add("Hi").answer, "  Hi");
    EXPECT_EQ(plain.add(" there").answer, " there");

    ArrivingAnswer thinking;
    EXPECT_EQ(thinking.add("<th").answer, "");
    ArrivingAnswer::Parts parts = thinking.add("ink>plan</thi");
    EXPECT_EQ(parts.thoughts, "plan");
    parts = thinking.add("nk>\n\nDone");
    EXPECT_EQ(parts.thoughts, "");
    EXPECT_EQ(parts.answer, "Done");
}

}  // namespace
}  // namespace kelvo
