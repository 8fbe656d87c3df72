#include "backend/stream_lines.h"

#include <algorithm>
#include <cstring>

#include "text/utf8.h"

namespace kelvo {
namespace {

bool is_visible_ascii(char c) { return c > ' ' && c < 0x7F; }

}  // namespace

std::optional<std::string_view> StreamLines::finish_line(std::string_view line) {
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
    if (partial_given_) {
        partial_.clear();
        partial_given_ = false;
    }
    for (;;) {
        auto ahead = body_.peek();
        if (!ahead) return ahead.failure();
        const std::string_view bytes = *ahead;
        if (bytes.empty()) {
            // The end of the body; its last line may lack a line feed.
            if (partial_.empty()) return std::optional<std::string_view>();
            partial_given_ = true;
            return finish_line(partial_);
        }
        // Never take more than the limit for one line.
        const std::string_view usable = bytes.substr(0, std::min(bytes.size(), kMaxStreamLineBytes - partial_.size()));
        const void* feed = std::memchr(usable.data(), '\n', usable.size());
        if (feed == nullptr) {
            partial_.append(usable);
            body_.consume(usable.size());
            if (partial_.size() >= kMaxStreamLineBytes) return RequestError{kStreamLineTooLong, std::nullopt};
            continue;
        }
        const std::size_t length = static_cast<std::size_t>(static_cast<const char*>(feed) - usable.data()) + 1;
        if (partial_.empty()) {
            // Read where it lies: the view stays good until the body is read again, at the next call.
            body_.consume(length);
            return finish_line(usable.substr(0, length));
        }
        partial_.append(usable.substr(0, length));
        body_.consume(length);
        partial_given_ = true;
        return finish_line(partial_);
    }
}

}  // namespace kelvo
