/*
 * Splits a streamed reply into answer text and a leading thoughts block as pieces arrive, with a
 * four-stage machine. Start holds text until, after layout space, it is known whether the opening
 * tag begins it; Thoughts passes text out but keeps back any tail that could begin the closing
 * tag; AfterBlock drops layout space after the block; Answer passes everything. take calls itself
 * on what follows each tag, so one piece can cross several stages.
 */
#include "store/arriving_answer.h"

#include <algorithm>

#include "store/thoughts.h"

namespace kelvo {
namespace {

constexpr std::string_view kArrivingOpenTag = kThoughtsOpenTag;
constexpr std::string_view kArrivingCloseTag = kThoughtsCloseTag;

// The length of the longest end of text that starts the closing tag.
std::size_t close_tag_start_at_end(std::string_view text) {
    // Tries the longest proper prefix of the tag first. Example with "</think>": text "abc</th"
    // gives 4, since "</th" ends it.
    for (std::size_t length = std::min(kArrivingCloseTag.size() - 1, text.size()); length > 0; --length) {
        if (text.ends_with(kArrivingCloseTag.substr(0, length))) return length;
    }
    return 0;
}

}  // namespace

ArrivingAnswer::Parts ArrivingAnswer::add(std::string_view piece) {
    Parts parts;
    take(piece, parts);
    return parts;
}

void ArrivingAnswer::take(std::string_view text, Parts& parts) {
    switch (stage_) {
        case Stage::Start: {
            held_.append(text);
            const std::string_view start = without_thoughts_layout_space(held_);
            // Waits for more while the held text is blank, or is a proper start of the opening tag
            // such as "<thi".
            if (start.empty() || (start.size() < kArrivingOpenTag.size() && kArrivingOpenTag.starts_with(start))) {
                return;
            }
            if (!start.starts_with(kArrivingOpenTag)) {
                stage_ = Stage::Answer;
                // The held text goes out whole, leading layout space included.
                parts.answer += held_;
                held_.clear();
                return;
            }
            // Copied, because start views held_, which is cleared before the recursive call.
            const std::string inside(start.substr(kArrivingOpenTag.size()));
            held_.clear();
            stage_ = Stage::Thoughts;
            take(inside, parts);
            return;
        }
        case Stage::Thoughts: {
            held_.append(text);
            const std::size_t close = held_.find(kArrivingCloseTag);
            if (close != std::string::npos) {
                parts.thoughts.append(held_, 0, close);
                const std::string after = held_.substr(close + kArrivingCloseTag.size());
                held_.clear();
                stage_ = Stage::AfterBlock;
                take(after, parts);
                return;
            }
            const std::size_t kept = close_tag_start_at_end(held_);
            // Example: held "abc</th" sends "abc" to the thoughts and keeps "</th" for the next
            // piece.
            parts.thoughts.append(held_, 0, held_.size() - kept);
            held_.erase(0, held_.size() - kept);
            return;
        }
        case Stage::AfterBlock: {
            const std::string_view rest = without_thoughts_layout_space(text);
            // A blank piece is dropped and the stage stays AfterBlock, so the space stripped is
            // only what comes before the first visible character of the answer.
            if (rest.empty()) return;
            stage_ = Stage::Answer;
            parts.answer.append(rest);
            return;
        }
        case Stage::Answer: parts.answer.append(text); return;
    }
}

ArrivingAnswer::Parts ArrivingAnswer::finish() {
    Parts parts;
    // Blank text, or the start of a tag that never came whole, is the answer; a closing tag cut
    // off at the very end of an open block is neither.
    if (stage_ == Stage::Start) {
        // Only the Start stage's held text becomes answer; a tail held in Thoughts is dropped by
        // the clear below.
        parts.answer = std::move(held_);
        stage_ = Stage::Answer;
    }
    held_.clear();
    return parts;
}

}  // namespace kelvo
