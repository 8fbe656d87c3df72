/*
 * Keeps a bounded, mutex-guarded queue of the last lines a tool server printed; add trims and
 * filters each line, and lines and last read copies under the same lock.
 */
#include "mcp/error_tail.h"

#include "text/utf8.h"

namespace kelvo {

void ErrorTail::add(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    // White-space-only lines are dropped before the lock is taken; the UTF-8 conversion also runs
    // outside it.
    if (trim_white_space(line).empty()) return;
    std::string kept = to_valid_utf8(line);
    const std::lock_guard<std::mutex> lock(mutex_);
    // Once the queue is over the limit, the oldest lines go first, so it holds the newest `keep_`
    // lines.
    lines_.push_back(std::move(kept));
    while (lines_.size() > keep_) lines_.pop_front();
}

std::vector<std::string> ErrorTail::lines() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    // A copy is returned so the caller can read it after the lock is released.
    return std::vector<std::string>(lines_.begin(), lines_.end());
}

std::string ErrorTail::last() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return lines_.empty() ? std::string() : lines_.back();
}

}  // namespace kelvo
