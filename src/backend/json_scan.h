// A check of JSON text that builds no values, for reading many small stream lines quickly. It
// accepts exactly what the JSON reader accepts, except where matching it would cost more than
// it saves: there it gives up (Unsure) and the caller asks the full reader. That covers numbers
// with an exponent or more than 300 integer digits (which might not fit a double), and nesting
// deeper than 32. The text must be valid UTF-8, as stream lines are once decoded.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "json/json_string_scan.h"

namespace kelvo::json_scan {

enum class Verdict { Json, NotJson, Unsure };

inline constexpr int kMaxDepth = 32;
inline constexpr std::size_t kMaxIntegerDigits = 300;

inline bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Where the string whose first content byte is p[i] ends: moves i to its closing quote. False
// when there is no closing quote or an escape is not one JSON allows. escaped is set when the
// string holds any escape.
inline bool scan_string_content(const char* p, std::size_t n, std::size_t& i, bool& escaped) {
    for (;;) {
        i += plain_string_run<PlainStringStops::QuoteOrBackslash>(p + i, n - i);
        while (i < n && p[i] != '"' && p[i] != '\\') ++i;
        if (i >= n) return false;
        if (p[i] == '"') return true;
        escaped = true;
        const std::size_t length = json_escape_length(p + i, n - i);
        if (length == 0) return false;
        i += length;
    }
}

// Where a string lies: its content between the quotes.
struct Span {
    std::size_t start = 0;  // the first content byte
    std::size_t end = 0;    // the closing quote
    bool escaped = false;
};

class Scanner {
public:
    explicit Scanner(std::string_view text) : p_(text.data()), n_(text.size()) {}

    Verdict verdict() const { return verdict_; }
    void give_up() { fail(Verdict::Unsure); }

    // While set, the span of every string value (not key) skipped is added here.
    void record_strings(std::vector<Span>* strings) { strings_ = strings; }

    std::size_t position() const { return i_; }
    void move_to(std::size_t at) { i_ = at; }
    // The byte at position, or NUL past the end.
    char at(std::size_t position) const { return position < n_ ? p_[position] : '\0'; }

    bool at_end() {
        skip_space();
        return i_ == n_;
    }

    bool skip_value(int depth) {
        skip_space();
        if (i_ >= n_) return fail(Verdict::NotJson);
        switch (p_[i_]) {
            case '"': {
                Span span;
                if (!string(span)) return false;
                if (strings_ != nullptr) strings_->push_back(span);
                return true;
            }
            case '{':
                return each_member(depth, [](std::string_view, bool, std::size_t) {});
            case '[':
                return each_element(depth, [](std::size_t) {});
            case 't':
                return literal("true");
            case 'f':
                return literal("false");
            case 'n':
                return literal("null");
            default:
                return number();
        }
    }

    // At '"': moves past the string.
    bool string(Span& span) {
        span.start = ++i_;
        span.escaped = false;
        if (!scan_string_content(p_, n_, i_, span.escaped)) return fail(Verdict::NotJson);
        span.end = i_++;
        return true;
    }

    // At '{': calls on_member(key as written, key_escaped, value_position) for each member,
    // then skips its value.
    template <class OnMember>
    bool each_member(int depth, OnMember&& on_member) {
        if (depth >= kMaxDepth) return fail(Verdict::Unsure);
        ++i_;
        skip_space();
        if (i_ < n_ && p_[i_] == '}') {
            ++i_;
            return true;
        }
        for (;;) {
            skip_space();
            if (i_ >= n_ || p_[i_] != '"') return fail(Verdict::NotJson);
            Span key;
            if (!string(key)) return false;
            skip_space();
            if (i_ >= n_ || p_[i_] != ':') return fail(Verdict::NotJson);
            ++i_;
            skip_space();
            on_member(std::string_view(p_ + key.start, key.end - key.start), key.escaped, i_);
            if (!skip_value(depth + 1)) return false;
            skip_space();
            if (i_ < n_ && p_[i_] == ',') {
                ++i_;
                continue;
            }
            if (i_ < n_ && p_[i_] == '}') {
                ++i_;
                return true;
            }
            return fail(Verdict::NotJson);
        }
    }

    // At '[': calls on_element(position) for each element, then skips it.
    template <class OnElement>
    bool each_element(int depth, OnElement&& on_element) {
        if (depth >= kMaxDepth) return fail(Verdict::Unsure);
        ++i_;
        skip_space();
        if (i_ < n_ && p_[i_] == ']') {
            ++i_;
            return true;
        }
        for (;;) {
            skip_space();
            on_element(i_);
            if (!skip_value(depth + 1)) return false;
            skip_space();
            if (i_ < n_ && p_[i_] == ',') {
                ++i_;
                continue;
            }
            if (i_ < n_ && p_[i_] == ']') {
                ++i_;
                return true;
            }
            return fail(Verdict::NotJson);
        }
    }

private:
    bool fail(Verdict verdict) {
        if (verdict_ == Verdict::Json) verdict_ = verdict;
        return false;
    }

    void skip_space() {
        while (i_ < n_ && (p_[i_] == ' ' || p_[i_] == '\t' || p_[i_] == '\n' || p_[i_] == '\r')) ++i_;
    }

    bool literal(std::string_view word) {
        if (n_ - i_ < word.size() || std::memcmp(p_ + i_, word.data(), word.size()) != 0) {
            return fail(Verdict::NotJson);
        }
        i_ += word.size();
        return true;
    }

    bool number() {
        const auto is_number_byte = [](char c) {
            return is_digit(c) || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
        };
        std::size_t j = i_;
        if (p_[j] == '-') ++j;
        const std::size_t digits_start = j;
        if (j < n_ && p_[j] == '0') {
            ++j;
        } else if (j < n_ && is_digit(p_[j])) {
            while (j < n_ && is_digit(p_[j])) ++j;
        } else {
            return fail(Verdict::NotJson);
        }
        const std::size_t integer_digits = j - digits_start;
        if (j < n_ && p_[j] == '.') {
            ++j;
            if (j >= n_ || !is_digit(p_[j])) return fail(Verdict::NotJson);
            while (j < n_ && is_digit(p_[j])) ++j;
        }
        if (j < n_ && (p_[j] == 'e' || p_[j] == 'E')) return fail(Verdict::Unsure);
        if (j < n_ && is_number_byte(p_[j])) return fail(Verdict::NotJson);
        if (integer_digits > kMaxIntegerDigits) return fail(Verdict::Unsure);
        i_ = j;
        return true;
    }

    const char* p_;
    std::size_t n_;
    std::size_t i_ = 0;
    Verdict verdict_ = Verdict::Json;
    std::vector<Span>* strings_ = nullptr;
};

}  // namespace kelvo::json_scan
