// The reader: one forward pass over the bytes. Nesting is tracked on an explicit stack of open
// containers instead of by recursion, so no input can exhaust the call stack.
#include <array>
#include <cstring>
#include <vector>

#include "json/json.h"
#include "json/json_chars.h"
#include "json/json_detail.h"
#include "text/utf8.h"

namespace kelvo {

namespace {

using namespace json_detail;

constexpr std::array<bool, 256> make_whitespace_table() {
    std::array<bool, 256> table{};
    table[' '] = table['\t'] = table['\n'] = table['\r'] = true;
    return table;
}
constexpr std::array<bool, 256> kWhitespace = make_whitespace_table();

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Four hexadecimal digits at p, or -1.
long hex4(const char* p) {
    long value = 0;
    for (int k = 0; k < 4; ++k) {
        const int digit = hex_value(p[k]);
        if (digit < 0) return -1;
        value = value * 16 + digit;
    }
    return value;
}

class Parser {
public:
    Parser(std::string_view text, const JsonParseOptions& options)
        : p_(text.data()), n_(text.size()), keep_lone_surrogates_(options.keep_lone_surrogates) {}

    JsonParseResult run();

private:
    bool fail(const char* message, std::size_t offset) {
        error_message_ = message;
        error_offset_ = offset;
        return false;
    }

    void skip_whitespace() {
        while (i_ < n_ && kWhitespace[static_cast<unsigned char>(p_[i_])]) ++i_;
    }

    bool at(char c) const { return i_ < n_ && p_[i_] == c; }

    std::size_t scan_string(std::size_t from, std::uint64_t& seen) const;
    bool read_string(std::string& out);
    bool read_escape();
    bool read_number(JsonValue& out);
    bool read_literal(JsonValue& out);
    bool read_key(JsonObject& members);

    const char* p_;
    std::size_t n_;
    bool keep_lone_surrogates_ = false;
    std::size_t i_ = 0;
    const char* error_message_ = "";
    std::size_t error_offset_ = 0;
    std::string scratch_;  // strings with escapes are assembled here
};

// Position of the next '"' or '\' at or after `from`, or n_. ORs the bytes passed over into
// `seen`, so the caller can tell whether any of them was non-ASCII (it may OR in a few bytes
// past the stop as well, which only costs a needless check).
std::size_t Parser::scan_string(std::size_t from, std::uint64_t& seen) const {
    std::size_t i = from;
    while (n_ - i >= 8) {
        const std::uint64_t v = load8(p_ + i);
        seen |= v;
        const std::uint64_t stops = bytes_equal(v, '"') | bytes_equal(v, '\\');
        if (stops != 0) {
            i += first_flagged(stops);
            break;
        }
        i += 8;
    }
    for (; i < n_; ++i) {
        const auto c = static_cast<unsigned char>(p_[i]);
        if (c == '"' || c == '\\') return i;
        seen |= c;
    }
    return n_;
}

bool Parser::read_string(std::string& out) {
    const std::size_t start = ++i_;  // after the opening quote
    std::uint64_t seen = 0;
    std::size_t stop = scan_string(start, seen);
    if (stop < n_ && p_[stop] == '"') {
        // No escapes: the common case, one copy.
        out.assign(p_ + start, stop - start);
        i_ = stop + 1;
        if ((seen & kHighs) != 0 && !is_valid_utf8(out)) return fail("invalid UTF-8 in string", i_);
    } else {
        scratch_.clear();
        std::size_t run = start;
        bool invalid = false;
        for (;;) {
            if (stop >= n_) return fail("unterminated string", n_);
            // The raw runs are checked, not the result: a lone surrogate half kept from an escape
            // is not UTF-8, and no character can straddle an escape.
            const std::string_view raw(p_ + run, stop - run);
            if ((seen & kHighs) != 0 && !invalid) invalid = !is_valid_utf8(raw);
            scratch_.append(raw);
            if (p_[stop] == '"') {
                i_ = stop + 1;
                break;
            }
            i_ = stop;
            if (!read_escape()) return false;
            run = i_;
            stop = scan_string(run, seen);
        }
        if (invalid) return fail("invalid UTF-8 in string", i_);
        out.assign(scratch_.data(), scratch_.size());
    }
    return true;
}

// At a backslash inside a string: appends what the escape stands for to scratch_ and moves past.
bool Parser::read_escape() {
    if (i_ + 1 >= n_) return fail("unterminated escape", n_);
    const char kind = p_[i_ + 1];
    char simple;
    switch (kind) {
        case '"': simple = '"'; break;
        case '\\': simple = '\\'; break;
        case '/': simple = '/'; break;
        case 'b': simple = '\b'; break;
        case 'f': simple = '\f'; break;
        case 'n': simple = '\n'; break;
        case 'r': simple = '\r'; break;
        case 't': simple = '\t'; break;
        case 'u': {
            const std::size_t digits = i_ + 2;
            if (n_ - digits < 4) return fail("truncated \\u escape", digits);
            const long unit = hex4(p_ + digits);
            if (unit < 0) return fail("invalid \\u escape", digits);
            i_ = digits + 4;
            std::uint32_t code_point = static_cast<std::uint32_t>(unit);
            if (unit >= 0xD800 && unit <= 0xDBFF) {
                // A high surrogate pairs only with an immediately following low one. Otherwise
                // it stands alone as U+FFFD and whatever follows is read on its own.
                long low = -1;
                if (n_ - i_ >= 6 && p_[i_] == '\\' && p_[i_ + 1] == 'u') low = hex4(p_ + i_ + 2);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    code_point = 0x10000 + ((static_cast<std::uint32_t>(unit) - 0xD800) << 10) +
                                 (static_cast<std::uint32_t>(low) - 0xDC00);
                    i_ += 6;
                } else {
                    code_point = 0xFFFD;
                }
            } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
                code_point = 0xFFFD;
            }
            if (code_point == 0xFFFD && unit != 0xFFFD && keep_lone_surrogates_) {
                const auto half = static_cast<std::uint32_t>(unit);
                scratch_ += static_cast<char>(0xE0 | (half >> 12));
                scratch_ += static_cast<char>(0x80 | ((half >> 6) & 0x3F));
                scratch_ += static_cast<char>(0x80 | (half & 0x3F));
                return true;
            }
            append_utf8(scratch_, static_cast<char32_t>(code_point));
            return true;
        }
        default:
            return fail("invalid escape", i_ + 2);
    }
    scratch_ += simple;
    i_ += 2;
    return true;
}

bool Parser::read_number(JsonValue& out) {
    const std::size_t start = i_;
    std::size_t j = i_;
    const bool negative = p_[j] == '-';
    if (negative) ++j;
    // Plain integers of up to 18 digits convert exactly and quickly; the rest go to from_chars.
    std::uint64_t mantissa = 0;
    int digits = 0;
    bool plain_integer = true;
    bool ok = true;
    if (j < n_ && p_[j] == '0') {
        ++j;
        digits = 1;
    } else if (j < n_ && is_ascii_digit(p_[j])) {
        for (; j < n_ && is_ascii_digit(p_[j]); ++j, ++digits) {
            if (digits < 19) mantissa = mantissa * 10 + static_cast<std::uint64_t>(p_[j] - '0');
        }
    } else {
        ok = false;
    }
    if (ok && j < n_ && p_[j] == '.') {
        plain_integer = false;
        ++j;
        if (j < n_ && is_ascii_digit(p_[j])) {
            while (j < n_ && is_ascii_digit(p_[j])) ++j;
        } else {
            ok = false;
        }
    }
    if (ok && j < n_ && (p_[j] == 'e' || p_[j] == 'E')) {
        plain_integer = false;
        ++j;
        if (j < n_ && (p_[j] == '+' || p_[j] == '-')) ++j;
        if (j < n_ && is_ascii_digit(p_[j])) {
            while (j < n_ && is_ascii_digit(p_[j])) ++j;
        } else {
            ok = false;
        }
    }
    // The grammar must cover the whole token: "1+2" and "1.2.3" are one bad number, not two.
    if (!ok || (j < n_ && is_number_byte(p_[j]))) return fail("invalid number", start);

    double value;
    if (plain_integer && digits <= 18) {
        value = static_cast<double>(mantissa);
        if (negative) value = -value;
    } else if (!decimal_to_double(p_ + start, p_ + j, value)) {
        return fail("invalid number", start);
    }
    out = JsonValue(value);
    i_ = j;
    return true;
}

bool Parser::read_literal(JsonValue& out) {
    const std::size_t left = n_ - i_;
    const char* at = p_ + i_;
    if (left >= 4 && std::memcmp(at, "true", 4) == 0) {
        out = JsonValue(true);
        i_ += 4;
    } else if (left >= 5 && std::memcmp(at, "false", 5) == 0) {
        out = JsonValue(false);
        i_ += 5;
    } else if (left >= 4 && std::memcmp(at, "null", 4) == 0) {
        out = JsonValue();
        i_ += 4;
    } else {
        return fail("invalid literal", i_);
    }
    return true;
}

// At the place a member is due (whitespace skipped): reads the key and the colon and appends the
// member, whose value the caller fills.
bool Parser::read_key(JsonObject& members) {
    if (!at('"')) return fail("expected string key", i_);
    JsonMember& member = members.emplace_back();
    if (!read_string(member.key)) return false;
    skip_whitespace();
    if (!at(':')) return fail("expected ':'", i_);
    ++i_;
    return true;
}

JsonParseResult Parser::run() {
    const auto failed = [this] { return JsonParseResult(JsonError{error_message_, error_offset_}); };

    JsonValue root;
    std::vector<JsonValue*> open;  // the containers still waiting for their close
    open.reserve(32);
    JsonValue* slot = &root;       // where the value being read goes

    for (;;) {
        // A value is due.
        skip_whitespace();
        if (i_ >= n_) {
            fail("unexpected end of input", n_);
            return failed();
        }
        switch (p_[i_]) {
            case '"': {
                std::string text;
                if (!read_string(text)) return failed();
                *slot = JsonValue(std::move(text));
                break;
            }
            case '[':
                if (open.size() >= kMaxJsonDepth) {
                    fail("nesting too deep", i_);
                    return failed();
                }
                ++i_;
                *slot = JsonValue::array();
                skip_whitespace();
                if (at(']')) {
                    ++i_;
                    break;
                }
                open.push_back(slot);
                slot = &slot->as_array().emplace_back();
                continue;
            case '{':
                if (open.size() >= kMaxJsonDepth) {
                    fail("nesting too deep", i_);
                    return failed();
                }
                ++i_;
                *slot = JsonValue::object();
                skip_whitespace();
                if (at('}')) {
                    ++i_;
                    break;
                }
                open.push_back(slot);
                if (!read_key(slot->as_object())) return failed();
                slot = &slot->as_object().back().value;
                continue;
            case 't':
            case 'f':
            case 'n':
                if (!read_literal(*slot)) return failed();
                break;
            case '-':
            case '0':
            case '1':
            case '2':
            case '3':
            case '4':
            case '5':
            case '6':
            case '7':
            case '8':
            case '9':
                if (!read_number(*slot)) return failed();
                break;
            default:
                fail("unexpected character", i_);
                return failed();
        }

        // A value is complete: take separators and closing brackets until another value is due.
        for (;;) {
            skip_whitespace();
            if (open.empty()) {
                if (i_ != n_) {
                    fail("trailing characters", i_);
                    return failed();
                }
                return JsonParseResult(std::move(root));
            }
            JsonValue& container = *open.back();
            if (container.is_array()) {
                if (at(',')) {
                    ++i_;
                    slot = &container.as_array().emplace_back();
                    break;
                }
                if (!at(']')) {
                    fail("expected ',' or ']'", i_);
                    return failed();
                }
            } else {
                if (at(',')) {
                    ++i_;
                    skip_whitespace();
                    if (!read_key(container.as_object())) return failed();
                    slot = &container.as_object().back().value;
                    break;
                }
                if (!at('}')) {
                    fail("expected ',' or '}'", i_);
                    return failed();
                }
            }
            ++i_;
            open.pop_back();
        }
    }
}

}  // namespace

JsonParseResult parse(std::string_view text) { return Parser(text, JsonParseOptions{}).run(); }

JsonParseResult parse(std::string_view text, const JsonParseOptions& options) { return Parser(text, options).run(); }

}  // namespace kelvo
