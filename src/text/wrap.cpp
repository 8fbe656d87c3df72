#include "text/wrap.h"

#include <algorithm>

#include "text/utf8.h"
#include "text/width.h"

namespace kelvo {
namespace {

void drop_trailing_spaces(std::string& line) {
    std::size_t end = line.size();
    while (end > 0 && line[end - 1] == ' ') --end;
    line.resize(end);
}

class PieceWrapper {
public:
    PieceWrapper(std::size_t width, std::vector<std::string>& lines) : width_(width), lines_(lines) {}

    void wrap(std::string_view piece) {
        std::size_t indent = 0;
        while (indent < piece.size() && piece[indent] == ' ') ++indent;
        cont_indent_ = std::min(indent, width_ - 1);
        // One allocation per line: room for a full line of ASCII, or for the piece if shorter.
        line_capacity_ = std::min(width_, piece.size()) + 8;
        line_.reserve(line_capacity_);
        line_.assign(piece.data(), indent);
        column_ = cont_indent_;
        fresh_ = true;

        // One pass finds each word's end and measures it; ASCII, nearly all of any text, skips
        // decoding. No byte of a multi-byte character is a space, so the scan cannot split one.
        const std::string_view rest = piece.substr(indent);
        std::size_t pos = 0;
        for (;;) {
            std::size_t end = pos;
            std::size_t w = 0;
            while (end < rest.size()) {
                const unsigned char b = static_cast<unsigned char>(rest[end]);
                if (b < 0x80) {
                    if (b == ' ') break;
                    w += (b >= 0x20 && b != 0x7F);
                    ++end;
                } else {
                    std::size_t next = end;  // kept apart so that `end` can stay in a register
                    w += static_cast<std::size_t>(char_width(decode_utf8(rest, next)));
                    end = next;
                }
            }
            add_word(rest.substr(pos, end - pos), w);
            if (end >= rest.size()) break;
            pos = end + 1;
        }
        drop_trailing_spaces(line_);
        lines_.push_back(std::move(line_));
    }

private:
    void add_word(std::string_view word, std::size_t w) {
        if (word.empty()) {
            // A run of spaces keeps its length as long as the line has room.
            if (column_ < width_) {
                line_.push_back(' ');
                ++column_;
            }
            return;
        }
        if (!fresh_) {
            if (column_ + w + 1 <= width_) {
                line_.push_back(' ');
                line_.append(word);
                column_ += w + 1;
                return;
            }
            drop_trailing_spaces(line_);
            new_line();
        }
        if (column_ + w <= width_) {
            line_.append(word);
            column_ += w;
            fresh_ = false;
        } else {
            break_word(word);
        }
    }

    void new_line() {
        lines_.push_back(std::move(line_));
        line_.reserve(line_capacity_);
        line_.assign(cont_indent_, ' ');
        column_ = cont_indent_;
        fresh_ = true;
    }

    // The word is wider than a whole line: fill lines character by character.
    void break_word(std::string_view word) {
        std::size_t pos = 0;
        while (pos < word.size()) {
            const std::size_t start = pos;
            const std::size_t w = static_cast<std::size_t>(char_width(decode_utf8(word, pos)));
            // A character wider than an empty line would never fit; it goes on the line anyway.
            if (column_ + w > width_ && !fresh_) new_line();
            line_.append(word.substr(start, pos - start));
            column_ += w;
            fresh_ = false;
        }
    }

    std::size_t width_;
    std::vector<std::string>& lines_;
    std::string line_;
    std::size_t line_capacity_ = 0;
    std::size_t cont_indent_ = 0;
    std::size_t column_ = 0;
    bool fresh_ = true;  // no word on the line yet, only its indentation
};

}  // namespace

std::vector<std::string> wrap(std::string_view text, std::size_t width) {
    width = std::max<std::size_t>(width, 1);
    std::vector<std::string> lines;
    PieceWrapper wrapper(width, lines);
    std::size_t start = 0;
    for (;;) {
        const std::size_t nl = text.find('\n', start);
        if (nl == std::string_view::npos) {
            wrapper.wrap(text.substr(start));
            break;
        }
        wrapper.wrap(text.substr(start, nl - start));
        start = nl + 1;
    }
    return lines;
}

}  // namespace kelvo
