// Reasoning models think before they answer. Some servers send the thoughts apart from the text
// (a message keeps them in its "thinking" member); others put them at the very start of the text,
// in a <think>…</think> block. Either way they are shown folded, their code blocks are not the
// reply's, and they are never sent back to the model, as these models' own chat templates do.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "store/chat.h"

namespace kelvo {

// The tags of a thoughts block.
inline constexpr std::string_view kThoughtsOpenTag = "<think>";
inline constexpr std::string_view kThoughtsCloseTag = "</think>";

// The text without the white space that may stand before and after a thoughts block (space, tab,
// line feed, carriage return).
std::string_view without_thoughts_layout_space(std::string_view text);

// A reply's text split at its leading thoughts block. Views into the text.
struct ReplyParts {
    std::string_view thoughts;  // inside the block, without its tags
    std::string_view answer;    // the rest: after the block, leading white space left out; the
                                // whole text when there is no block
    bool has_block = false;     // the text starts with <think> (after white space)
    bool open = false;          // the block is not closed: all of the text after the tag is
                                // thoughts (a model stopped while thinking never answered)
    bool tag_coming = false;    // no block, but the text so far is the start of "<think>"
};

// Only a block at the very start counts; white space before it is allowed. A closing tag cut off
// at the very end of an open block is left out of the thoughts.
ReplyParts split_thoughts(std::string_view text);

// The text the model is sent back for a reply: the answer without the thoughts block.
std::string_view answer_text(std::string_view content);

// The thoughts received apart and those of a block, as one text with white space trimmed.
std::string joined_thoughts(std::string_view received_apart, std::string_view block);

// Whether a reply has thoughts that are not blank, received apart or in a block.
bool has_thoughts(const Message& message);

// Lines of thoughts as written (the text is trimmed first); 0 for blank thoughts.
std::size_t thought_line_count(std::string_view thoughts);

// The last line of the thoughts with any text on it, trimmed; empty when there is none.
std::string_view newest_thought_line(std::string_view thoughts);

}  // namespace kelvo
