/*
 * Turns message text into wrapped, styled lines in a small Markdown-like way. format_text_segment
 * splits text into lines, and format_line sorts each one in this order: blank, heading, rule,
 * quote, table row, bullet, numbered item or paragraph. The first match wins. Running text goes
 * through inline_words, which splits at white space and follows backtick code and "**" emphasis,
 * and then through Wrapper, which packs the words onto lines after a prefix. format_code_block
 * draws a header and then the block as a padded band, cutting long lines at columns instead of
 * wrapping them. All widths are terminal columns, not bytes.
 */
#include "app/pages/chat/markdown_lines.h"

#include <algorithm>
#include <string>

#include "text/utf8.h"
#include "text/width.h"

namespace kelvo {
namespace {

// A user's block longer than 10 lines shows 8: with 15 lines, 8 are drawn and then "… 7 more
// lines".
constexpr std::size_t kUserBlockLimit = 10;  // longer blocks in the user's messages are shortened
constexpr std::size_t kUserBlockShown = 8;
constexpr std::size_t kMaxItemIndent = 8;
constexpr int kMaxRuleWidth = 40;
constexpr int kMinPieceWidth = 4;

// Each tab becomes four spaces wherever it stands, without tab stops.
std::string expand_tabs(std::string_view line) {
    std::string out;
    out.reserve(line.size());
    for (char c : line) {
        if (c == '\t') {
            out += "    ";
        } else {
            out += c;
        }
    }
    return out;
}

// Empty text gives one empty line, and a final newline gives a final empty line. "\r" is removed
// only right before "\n": "a\r\nb\n" gives "a", "b" and "".
std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        std::string_view line = text.substr(start, end == std::string_view::npos ? end : end - start);
        if (end != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines;
}

// Cuts the text into pieces at most `width` columns wide; an empty text gives one empty piece.
std::vector<std::string> cut_columns(std::string_view text, int width) {
    // The first piece exists from the start. A new piece begins only when the current one already
    // holds something, so a character wider than `width` still gets a piece of its own. Width 4
    // cuts "abcdef" into "abcd" and "ef".
    std::vector<std::string> pieces(1);
    int used = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        const int columns = char_width(decode_utf8(text, pos));
        if (used + columns > width && used > 0) {
            pieces.emplace_back();
            used = 0;
        }
        pieces.back().append(text.substr(start, pos - start));
        used += columns;
    }
    return pieces;
}

// Counts decoded characters, so a multi-byte character in the leading white space counts as one.
std::size_t code_points(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); ++count) decode_utf8(text, pos);
    return count;
}

// A word of running text, possibly in several roles ("`code`," is code and then a comma).
struct InlineWord {
    // Pieces in order, each one run of a single role; width is their total in columns.
    std::vector<LineSegment> pieces;
    int width = 0;
};

// Cuts the text into words at white space. Backticks switch code style on and off and "**"
// (outside code) emphasis; neither is shown.
std::vector<InlineWord> inline_words(std::string_view text, StyleRole base) {
    std::vector<InlineWord> words;
    InlineWord word;
    bool code = false;
    bool emphasis = false;
    // Empty words are dropped, so runs of spaces or a word made only of markers ("``") add
    // nothing.
    auto finish_word = [&] {
        if (!word.pieces.empty()) words.push_back(std::move(word));
        word = InlineWord{};
    };
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        const char32_t ch = decode_utf8(text, pos);
        if (is_white_space(ch)) {
            finish_word();
            continue;
        }
        if (ch == U'`') {
            code = !code;
            continue;
        }
        // Only two stars next to each other toggle emphasis; a single star stays as text, and
        // inside code "**" is text too.
        if (ch == U'*' && !code && pos < text.size() && text[pos] == '*') {
            emphasis = !emphasis;
            ++pos;
            continue;
        }
        // Code wins over emphasis, and emphasis is drawn in the Heading role.
        const StyleRole role = code ? StyleRole::Code : emphasis ? StyleRole::Heading : base;
        // A new piece starts whenever the role changes: "`code`," gives a Code piece "code" and
        // then a plain ",".
        if (word.pieces.empty() || word.pieces.back().role != role) word.pieces.push_back(LineSegment{"", role});
        word.pieces.back().text.append(text.substr(start, pos - start));
        word.width += char_width(ch);
    }
    finish_word();
    return words;
}

// Puts words on lines after a prefix, one space between words, each line within the width.
class Wrapper {
public:
    Wrapper(FormattedLine first_prefix, FormattedLine next_prefix, int width, std::vector<FormattedLine>& out)
        : next_prefix_(std::move(next_prefix)), out_(out) {
        // The room is worked out from the first prefix alone, but with at least 4 columns, and
        // later lines use the same room. Callers therefore pass two prefixes of the same width.
        room_ = std::max(width - static_cast<int>(first_prefix.width()), kMinPieceWidth);
        line_ = std::move(first_prefix);
    }

    void add(const InlineWord& word) {
        // The joining space takes the words' role only when the last piece and the next one share
        // it. A code span split by spaces then stays one band, while a space between code and
        // plain text stays Normal.
        if (used_ > 0 && used_ + 1 + word.width <= room_) {
            const StyleRole next = word.pieces.front().role;
            line_.add(" ", last_role_ == next ? next : StyleRole::Normal);
            ++used_;
            put_whole(word);
            return;
        }
        // A word that does not fit starts a new line. A word wider than the whole room is cut into
        // pieces from there.
        if (used_ > 0) new_line();
        if (word.width <= room_) {
            put_whole(word);
        } else {
            put_cut(word);
        }
    }

    // The last line is always pushed, so text with no words still gives one line holding the
    // prefix.
    void finish() { out_.push_back(std::move(line_)); }

private:
    void new_line() {
        out_.push_back(std::move(line_));
        line_ = next_prefix_;
        used_ = 0;
    }

    void put_whole(const InlineWord& word) {
        for (const LineSegment& piece : word.pieces) line_.add(piece.text, piece.role);
        used_ += word.width;
        last_role_ = word.pieces.back().role;
    }

    // A word wider than a whole line goes in pieces as wide as the room.
    void put_cut(const InlineWord& word) {
        for (const LineSegment& piece : word.pieces) {
            std::size_t pos = 0;
            while (pos < piece.text.size()) {
                const std::size_t start = pos;
                const int columns = char_width(decode_utf8(piece.text, pos));
                // Cutting goes on from the current line's free room and only breaks the line once
                // it is full.
                if (used_ + columns > room_ && used_ > 0) new_line();
                line_.add(std::string_view(piece.text).substr(start, pos - start), piece.role);
                used_ += columns;
            }
            last_role_ = piece.role;
        }
    }

    FormattedLine next_prefix_;
    std::vector<FormattedLine>& out_;
    FormattedLine line_;
    int room_ = kMinPieceWidth;
    int used_ = 0;
    StyleRole last_role_ = StyleRole::Normal;
};

void wrap_words(std::string_view text, StyleRole base, FormattedLine first_prefix, FormattedLine next_prefix,
                int width, std::vector<FormattedLine>& out) {
    Wrapper wrapper(std::move(first_prefix), std::move(next_prefix), width, out);
    for (const InlineWord& word : inline_words(text, base)) wrapper.add(word);
    wrapper.finish();
}

FormattedLine prefix(std::string_view text, StyleRole role) {
    FormattedLine line;
    line.add(text, role);
    return line;
}

// "# Title" to "###### Title": the number of marks and the rest, or 0.
std::size_t heading_marks(std::string_view line) {
    // Needs one to six marks followed by a space and more text: "## A" gives 2, while "#tag", "#"
    // and seven marks give 0.
    std::size_t marks = 0;
    while (marks < line.size() && line[marks] == '#') ++marks;
    if (marks == 0 || marks > 6 || marks >= line.size() || line[marks] != ' ') return 0;
    return marks;
}

// At least three copies of one of "-", "*" or "_" and nothing else, so "- - -" is not a rule.
bool is_rule(std::string_view line) {
    if (line.size() < 3) return false;
    const char mark = line.front();
    if (mark != '-' && mark != '*' && mark != '_') return false;
    return std::all_of(line.begin(), line.end(), [mark](char c) { return c == mark; });
}

// Needs a non-empty line, which format_line ensures by handling blank lines first.
bool is_table_row(std::string_view line) {
    return line.front() == '|' && std::count(line.begin(), line.end(), '|') >= 2;
}

bool is_bullet(std::string_view line) {
    return line.size() >= 2 && (line[0] == '-' || line[0] == '*' || line[0] == '+') && line[1] == ' ';
}

// "1. ", "12) ", "123. ": the length of the marker ("12)"), or 0.
std::size_t number_marker(std::string_view line) {
    // "12) item" gives 3: two digits, ")" and a space. At least one character must follow the
    // space, and four digits give 0.
    std::size_t digits = 0;
    while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') ++digits;
    if (digits == 0 || digits > 3 || digits + 1 >= line.size()) return 0;
    if (line[digits] != '.' && line[digits] != ')') return 0;
    if (line[digits + 1] != ' ') return 0;
    return digits + 1;
}

// The continuation prefix has spaces in place of the marker, so wrapped lines start under the
// text. With indent 2 and "•", the first prefix is "    • " and the next is six spaces. Indent is
// capped at 8 spaces.
void format_item(std::string_view marker, std::string_view text, std::size_t indent, const FormatOptions& options,
                 std::vector<FormattedLine>& out) {
    const std::string spaces(std::min(indent, kMaxItemIndent), ' ');
    const std::string first = "  " + spaces + std::string(marker) + " ";
    const std::string next = "  " + spaces + std::string(text_width(marker) + 1, ' ');
    wrap_words(trim_white_space(text), StyleRole::Normal, prefix(first, StyleRole::Dim), prefix(next, StyleRole::Dim),
               options.width, out);
}

void format_line(std::string_view source, const FormatOptions& options, std::vector<FormattedLine>& out) {
    const std::string line = expand_tabs(source);
    const std::string_view trimmed = trim_white_space(line);
    if (trimmed.empty()) {
        out.emplace_back();
        return;
    }
    // Headings are checked before rules and bullets. A rule is checked before bullets, so "***" is
    // a rule, not an item.
    if (const std::size_t marks = heading_marks(trimmed)) {
        wrap_words(trim_white_space(trimmed.substr(marks)), StyleRole::Heading, prefix("  ", StyleRole::Normal),
                   prefix("  ", StyleRole::Normal), options.width, out);
        return;
    }
    if (is_rule(trimmed)) {
        std::string rule = "  ";
        const char* bar = options.unicode ? "\u2500" : "-";
        for (int i = 0; i < std::min(options.width, kMaxRuleWidth); ++i) rule += bar;
        out.push_back(prefix(rule, StyleRole::Dim));
        return;
    }
    // Only one ">" is removed, so a nested quote keeps its inner marks as text.
    if (trimmed.front() == '>') {
        const std::string bar = std::string("  ") + (options.unicode ? "\u258E" : "|") + " ";
        wrap_words(trim_white_space(trimmed.substr(1)), StyleRole::Dim, prefix(bar, StyleRole::Dim),
                   prefix(bar, StyleRole::Dim), options.width, out);
        return;
    }
    if (is_table_row(trimmed)) {
        // Tables keep their own layout: the row is cut, never wrapped at words.
        const std::string row = "  " + std::string(trim_white_space_end(line));
        for (const std::string& piece : cut_columns(row, options.width + 2)) {
            out.push_back(prefix(piece, StyleRole::Normal));
        }
        return;
    }
    // The indent is the number of characters in the leading white space of the tab-expanded line.
    const std::size_t indent =
        code_points(std::string_view(line).substr(0, static_cast<std::size_t>(trimmed.data() - line.data())));
    if (is_bullet(trimmed)) {
        format_item(options.unicode ? "\u2022" : "*", trimmed.substr(2), indent, options, out);
        return;
    }
    if (const std::size_t marker = number_marker(trimmed)) {
        // The marker keeps its "." or ")", and the text starts after the space that follows it.
        format_item(trimmed.substr(0, marker), trimmed.substr(marker + 1), indent, options, out);
        return;
    }
    wrap_words(trimmed, StyleRole::Normal, prefix("  ", StyleRole::Normal), prefix("  ", StyleRole::Normal),
               options.width, out);
}

}  // namespace

// A content width of 80 gives 79, then 76. The lowest result is 17, however narrow the content.
int conversation_format_width(int content_width) { return std::max(content_width - 1, 20) - 3; }

void format_text_segment(std::string_view text, const FormatOptions& options, std::vector<FormattedLine>& out) {
    for (std::string_view line : split_lines(text)) format_line(line, options, out);
}

void format_code_block(const MessageSegment& block, BlockOwner owner, int number, const FormatOptions& options,
                       std::vector<FormattedLine>& out) {
    std::string header = "  ";
    // Reply blocks show "code N" and their language. Blocks in thoughts show their language or
    // "code", and user blocks their language or "file".
    if (owner == BlockOwner::Assistant) {
        header += "code " + std::to_string(number);
        if (!block.language.empty()) {
            header += options.unicode ? " \u00B7 " : " - ";
            header += block.language;
        }
    } else if (owner == BlockOwner::Thoughts) {
        header += block.language.empty() ? "code" : block.language;
    } else {
        header += block.language.empty() ? "file" : block.language;
    }
    out.push_back(prefix(header, StyleRole::Dim));

    const std::vector<std::string_view> lines = split_lines(block.text);
    std::size_t shown = lines.size();
    if (owner == BlockOwner::User && lines.size() > kUserBlockLimit) shown = kUserBlockShown;

    // Each band line is a two-space indent, a space, the piece and padding of width-1 minus the
    // piece's width. At width 40, pieces reach at most 38 columns, and a 10-column piece gets 29
    // spaces, 42 columns in all.
    const int piece_width = std::max(options.width - 2, kMinPieceWidth);
    for (std::size_t i = 0; i < shown; ++i) {
        for (const std::string& piece : cut_columns(expand_tabs(lines[i]), piece_width)) {
            // Code is drawn as a band as wide as the text, padded with spaces.
            const int pad = std::max(options.width - 1 - static_cast<int>(text_width(piece)), 0);
            FormattedLine line = prefix("  ", StyleRole::Normal);
            line.add(" " + piece + std::string(static_cast<std::size_t>(pad), ' '), StyleRole::Code);
            out.push_back(std::move(line));
        }
    }
    // Only user blocks are shortened, so only they can end with the count line.
    if (shown < lines.size()) {
        out.push_back(prefix(std::string("  ") + (options.unicode ? "\u2026" : "...") + " " +
                                 std::to_string(lines.size() - shown) + " more lines",
                             StyleRole::Dim));
    }
}

}  // namespace kelvo
