#include "jobs/pending_reply_text.h"

#include <algorithm>

#include "text/clean.h"

namespace kelvo {
namespace {

bool is_plain_ascii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

}  // namespace

bool PendingReplyText::add(std::string_view piece) { return add_to(text_, piece); }

bool PendingReplyText::add_thinking(std::string_view piece) { return add_to(thinking_, piece); }

bool PendingReplyText::add_to(std::string& into, std::string_view piece) {
    // Each piece is cleaned by itself, so an escape sequence cannot be made of two pieces. Most
    // pieces are plain words with nothing to clean.
    std::string cleaned;
    if (!is_plain_ascii(piece)) {
        cleaned = clean_text(piece);
        piece = cleaned;
    }
    if (piece.empty()) return false;
    const std::lock_guard<std::mutex> lock(mutex_);
    into.append(piece);
    if (told_) return false;
    told_ = true;
    return true;
}

void PendingReplyText::take(std::string& text) {
    std::string thinking;
    take(text, thinking);
}

void PendingReplyText::take(std::string& text, std::string& thinking) {
    text.clear();
    thinking.clear();
    const std::lock_guard<std::mutex> lock(mutex_);
    // The strings change places, so both sides keep their room and neither allocates anew.
    text_.swap(text);
    thinking_.swap(thinking);
    told_ = false;
}

}  // namespace kelvo
