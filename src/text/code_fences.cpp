/*
 * Splits message content into text and code segments. split_code_fences cuts the content into
 * lines at line feeds and feeds them in order to a Splitter, whose state (the open fence
 * character, the segment being built and whether it has lines yet) carries from line to line.
 * Outside a block, a fence line ends any pending text and starts a code segment whose language is
 * the first word after the fence; inside a block, only a bare fence of the same character closes
 * it. finish flushes the segment still being built and must come last.
 */
#include "text/code_fences.h"

#include <optional>

#include "text/utf8.h"

namespace kelvo {
namespace {

std::string_view trim_start(std::string_view line) {
    std::size_t pos = 0;
    while (pos < line.size()) {
        std::size_t next = pos;
        // decode_utf8 moves next past one character, so pos advances only past white-space
        // characters and stops at the first other one.
        if (!is_white_space(decode_utf8(line, next))) break;
        pos = next;
    }
    return line.substr(pos);
}

// The fence character a line opens or closes with ('`' or '~'), if it starts with three of them
// after its indentation.
std::optional<char> fence_char(std::string_view trimmed) {
    for (char c : {'`', '~'}) {
        // Three are enough to match; after_fence skips the rest of the run, so "````" opens a
        // backtick block too.
        if (trimmed.size() >= 3 && trimmed[0] == c && trimmed[1] == c && trimmed[2] == c) return c;
    }
    return std::nullopt;
}

// What follows all the leading fence characters.
std::string_view after_fence(std::string_view trimmed, char fence) {
    std::size_t pos = 0;
    while (pos < trimmed.size() && trimmed[pos] == fence) ++pos;
    return trimmed.substr(pos);
}

std::string first_word(std::string_view text) {
    // White space between fence and word is skipped: "``` python x" gives "python", and a bare
    // "```" gives an empty language.
    text = trim_start(text);
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t next = pos;
        if (is_white_space(decode_utf8(text, next))) break;
        pos = next;
    }
    return std::string(text.substr(0, pos));
}

class Splitter {
public:
    void add_line(std::string_view line) {
        const std::string_view trimmed = trim_start(line);
        const std::optional<char> fence = fence_char(trimmed);
        if (open_fence_) {
            // Closing needs the same character and nothing but white space after it, so "```js" or
            // "~~~" inside a backtick block stays a code line, appended untrimmed so code keeps
            // its indentation.
            if (fence == open_fence_ && trim_white_space(after_fence(trimmed, *fence)).empty()) {
                close_block();
            } else {
                append(line);
            }
            return;
        }
        if (fence) {
            close_text();
            open_fence_ = fence;
            // An empty block ("```" then "```") still becomes a code segment with empty text,
            // because close_block pushes without looking at has_lines_.
            current_ = MessageSegment{SegmentKind::Code, first_word(after_fence(trimmed, *fence)), ""};
            has_lines_ = false;
            return;
        }
        append(line);
    }

    std::vector<MessageSegment> finish() {
        if (open_fence_) {
            close_block();
        } else {
            close_text();
        }
        // segments_ is moved out, so the Splitter holds nothing useful afterwards.
        return std::move(segments_);
    }

private:
    void append(std::string_view line) {
        // A line feed goes before every line but the first, so the joined text has no trailing
        // break; an empty first line still counts as a line.
        if (has_lines_) current_.text += '\n';
        current_.text += line;
        has_lines_ = true;
    }

    void close_text() {
        // Text with no lines, as before a fence on the first line, adds no segment, but a blank
        // line counts: "\n```" gives a text segment with empty text.
        if (has_lines_) segments_.push_back(std::move(current_));
        current_ = MessageSegment{};
        has_lines_ = false;
    }

    void close_block() {
        segments_.push_back(std::move(current_));
        current_ = MessageSegment{};
        has_lines_ = false;
        open_fence_.reset();
    }

    std::vector<MessageSegment> segments_;
    MessageSegment current_;
    bool has_lines_ = false;
    std::optional<char> open_fence_;
};

}  // namespace

std::vector<MessageSegment> split_code_fences(std::string_view content) {
    Splitter splitter;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = content.find('\n', start);
        // The piece after the last line feed is always passed on, even when empty, so "abc\n"
        // gives the text "abc\n" and empty content gives one empty text segment.
        if (end == std::string_view::npos) {
            splitter.add_line(content.substr(start));
            break;
        }
        std::string_view line = content.substr(start, end - start);
        // A line ending in CRLF is stored without its carriage return.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        splitter.add_line(line);
        start = end + 1;
    }
    return splitter.finish();
}

}  // namespace kelvo
