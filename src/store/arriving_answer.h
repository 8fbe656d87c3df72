// A reply's text split into its answer and a leading <think>…</think> block while it arrives, so
// the answer can be passed on piece by piece without the thoughts. What comes out, joined, is
// what split_thoughts (store/thoughts.h) makes of the whole text.
#pragma once

#include <string>
#include <string_view>

namespace kelvo {

class ArrivingAnswer {
public:
    // What a piece (or the end) gave: text of the answer and text of the thoughts block.
    struct Parts {
        std::string answer;
        std::string thoughts;
    };

    // Text that may still turn out to start a thoughts block (white space, "<thi") is held back
    // until it is known not to; the rest of the answer comes out as soon as it arrives.
    Parts add(std::string_view piece);

    // The end of the text: what was held back and is the answer after all.
    Parts finish();

private:
    enum class Stage { Start, Thoughts, AfterBlock, Answer };

    void take(std::string_view text, Parts& parts);

    Stage stage_ = Stage::Start;
    std::string held_;  // Start: the text so far; Thoughts: what may be the start of "</think>"
};

}  // namespace kelvo
