// The last lines a tool server wrote to its standard error (and whatever else it printed that
// was not a message), kept for the user to look at. Safe to use from several threads.
#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

inline constexpr std::size_t kErrorTailLines = 200;

class ErrorTail {
public:
    explicit ErrorTail(std::size_t keep = kErrorTailLines) : keep_(keep) {}

    // Adds one line: made valid UTF-8, a final carriage return dropped. Blank lines are not kept.
    void add(std::string_view line);
    std::vector<std::string> lines() const;
    // The last line kept, or "" when none is.
    std::string last() const;

private:
    std::size_t keep_;
    mutable std::mutex mutex_;
    std::deque<std::string> lines_;
};

// Splits a stream of bytes into lines at line feeds. A line that grows past the limit is handed
// on once, cut at the limit and marked too long, and the rest of it up to its line feed dropped.
class LineSplitter {
public:
    explicit LineSplitter(std::size_t limit) : limit_(limit) {}

    template <class OnLine>  // void(std::string_view line, bool too_long)
    void feed(std::string_view bytes, OnLine&& on_line) {
        while (!bytes.empty()) {
            const std::size_t end = bytes.find('\n');
            const std::string_view piece = bytes.substr(0, end);
            if (!dropping_) {
                const std::size_t room = limit_ - partial_.size();
                partial_.append(piece.substr(0, room));
                if (piece.size() > room) {
                    on_line(std::string_view(partial_), true);
                    partial_.clear();
                    dropping_ = true;
                }
            }
            if (end == std::string_view::npos) return;
            if (!dropping_) on_line(std::string_view(partial_), false);
            partial_.clear();
            dropping_ = false;
            bytes.remove_prefix(end + 1);
        }
    }

    // The last line when the stream ended without a line feed after it.
    template <class OnLine>
    void finish(OnLine&& on_line) {
        if (!dropping_ && !partial_.empty()) on_line(std::string_view(partial_), false);
        partial_.clear();
        dropping_ = false;
    }

private:
    std::size_t limit_;
    std::string partial_;
    bool dropping_ = false;
};

}  // namespace kelvo
