#include "backend/stream_lines.h"

#include <algorithm>
#include <cstring>

#include "text/utf8.h"

namespace kelvo {
namespace {

constexpr std::size_t kFirstBufferSize = 64 * 1024;
// Less room than this at the back makes the unread bytes move to the front before a read.
constexpr std::size_t kLeastReadRoom = 8 * 1024;

bool is_visible_ascii(char c) { return c > ' ' && c < 0x7F; }

}  // namespace

std::optional<std::string_view> StreamLines::finish_line(std::size_t end) {
    std::string_view line(buffer_.data() + start_, end - start_);
    start_ = end;
    scanned_ = end;
    // The blank line after each server-sent event.
    if (line == "\n" || line == "\r\n") return std::string_view();
    if (!is_valid_utf8(line)) {
        decoded_ = to_valid_utf8(line);
        line = decoded_;
    }
    // Most lines end in a line feed after a visible ASCII character and start with one.
    if (line.size() >= 2 && line.back() == '\n' && is_visible_ascii(line[line.size() - 2]) &&
        is_visible_ascii(line.front())) {
        line.remove_suffix(1);
        return line;
    }
    return trim_white_space(line);
}

Result<std::optional<std::string_view>, RequestError> StreamLines::next() {
    if (buffer_.empty()) buffer_.resize(kFirstBufferSize);
    for (;;) {
        if (scanned_ < end_) {
            const void* feed = std::memchr(buffer_.data() + scanned_, '\n', end_ - scanned_);
            if (feed != nullptr) {
                return finish_line(static_cast<std::size_t>(static_cast<const char*>(feed) - buffer_.data()) + 1);
            }
            scanned_ = end_;
        }
        if (end_ - start_ >= kMaxStreamLineBytes) return RequestError{kStreamLineTooLong, std::nullopt};
        if (ended_) {
            if (start_ == end_) return std::optional<std::string_view>();
            return finish_line(end_);
        }

        // Make room for more of this line: move it to the front, or grow up to the line limit.
        if (buffer_.size() - end_ < kLeastReadRoom) {
            if (start_ > 0) {
                std::memmove(buffer_.data(), buffer_.data() + start_, end_ - start_);
                end_ -= start_;
                scanned_ -= start_;
                start_ = 0;
            }
            if (buffer_.size() - end_ < kLeastReadRoom && buffer_.size() < kMaxStreamLineBytes) {
                buffer_.resize(std::min(buffer_.size() * 2, kMaxStreamLineBytes));
            }
        }
        // Never take more than the limit for one line.
        const std::size_t room = std::min(buffer_.size() - end_, kMaxStreamLineBytes - (end_ - start_));
        auto got = body_.read(buffer_.data() + end_, room);
        if (!got) return got.failure();
        if (*got == 0) ended_ = true;
        end_ += *got;
    }
}

}  // namespace kelvo
