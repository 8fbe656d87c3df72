// Numbers: turning a checked decimal token into a double, and writing a double back out.
#include <charconv>
#include <cmath>
#include <system_error>

#include "json/json_chars.h"
#include "json/json_detail.h"

namespace kelvo::json_detail {

namespace {

// For a token that does not fit a double: true when its magnitude is too large (overflow),
// false when it is too small (it then reads as zero). Looks at the power of ten of the first
// non-zero digit.
bool too_large(const char* p, const char* last) {
    if (p != last && *p == '-') ++p;
    long long first_digit_power = 0;  // power of ten of the first non-zero digit
    bool seen_nonzero = false;
    long long integer_digits = 0;
    for (; p != last && is_ascii_digit(*p); ++p) {
        if (!seen_nonzero && *p != '0') seen_nonzero = true;
        if (seen_nonzero) ++integer_digits;
    }
    if (seen_nonzero) {
        first_digit_power = integer_digits - 1;
    } else if (p != last && *p == '.') {
        ++p;
        long long zeros = 0;
        for (; p != last && *p == '0'; ++p) ++zeros;
        first_digit_power = -zeros - 1;
        if (p != last && is_ascii_digit(*p)) seen_nonzero = true;
        while (p != last && is_ascii_digit(*p)) ++p;
    }
    if (p != last && *p == '.') {
        ++p;
        while (p != last && is_ascii_digit(*p)) ++p;
    }
    if (!seen_nonzero) return false;  // all digits zero: the value is zero
    long long exponent = 0;
    if (p != last && (*p == 'e' || *p == 'E')) {
        ++p;
        bool negative = false;
        if (p != last && (*p == '+' || *p == '-')) negative = *p++ == '-';
        for (; p != last && is_ascii_digit(*p); ++p) {
            // Saturate: anything this far out is decided already.
            if (exponent < 1'000'000'000) exponent = exponent * 10 + (*p - '0');
        }
        if (negative) exponent = -exponent;
    }
    return first_digit_power + exponent >= 0;
}

}  // namespace

bool decimal_to_double(const char* first, const char* last, double& out) {
    double value = 0;
    const auto result = std::from_chars(first, last, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        if (too_large(first, last)) return false;
        out = *first == '-' ? -0.0 : 0.0;
        return true;
    }
    if (result.ec != std::errc() || result.ptr != last || !std::isfinite(value)) return false;
    out = value;
    return true;
}

void append_number(std::string& out, double number) {
    char buf[32];
    if (number > -1e15 && number < 1e15) {
        const auto whole = static_cast<std::int64_t>(number);
        if (static_cast<double>(whole) == number) {
            // Negative zero converts to 0 here, which is how it is written.
            const auto r = std::to_chars(buf, buf + sizeof buf, whole);
            out.append(buf, r.ptr);
            return;
        }
    } else if (!std::isfinite(number)) {
        out += "null";
        return;
    }

    // Shortest round-trip digits in scientific form, d[.ddd]e±x, rewritten as a plain decimal.
    const auto r = std::to_chars(buf, buf + sizeof buf, number, std::chars_format::scientific);
    const char* p = buf;
    if (*p == '-') {
        out += '-';
        ++p;
    }
    char digits[20];
    int count = 0;
    for (; *p != 'e'; ++p) {
        if (*p != '.') digits[count++] = *p;
    }
    ++p;  // 'e'
    const bool negative_exponent = *p == '-';
    ++p;  // sign, always present
    int exponent = 0;
    for (; p != r.ptr; ++p) exponent = exponent * 10 + (*p - '0');
    if (negative_exponent) exponent = -exponent;

    // The decimal point goes after `point` digits.
    const int point = exponent + 1;
    if (point >= count) {
        out.append(digits, static_cast<std::size_t>(count));
        out.append(static_cast<std::size_t>(point - count), '0');
    } else if (point > 0) {
        out.append(digits, static_cast<std::size_t>(point));
        out += '.';
        out.append(digits + point, static_cast<std::size_t>(count - point));
    } else {
        out += "0.";
        out.append(static_cast<std::size_t>(-point), '0');
        out.append(digits, static_cast<std::size_t>(count));
    }
}

}  // namespace kelvo::json_detail
