/*
 * Checks the JSON writer. Numbers come out as plain decimals with no exponent and read back to the
 * same double, strings are escaped with invalid UTF-8 replaced, and arrays and objects are laid
 * out compactly and with two-space indentation. The round-trip tests pass writer output back
 * through parse and compare the values, so they cover parser and writer together.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "json/json.h"

namespace kelvo {
namespace {

struct NumberCase {
    double number;
    std::string written;
};

// Compact and pretty forms must write the same text for a lone number. Negative zero writes as 0,
// and NaN and both infinities write as null. Because no exponent is allowed, extreme values spell
// out every digit: 1e-300 is "0.", then 299 zeros, then 1, which is 300 digits after the point.
TEST(JsonWrite, Numbers) {
    const double inf = std::numeric_limits<double>::infinity();
    // 5e-324 needs 324 digits after the point, ending in its single significant digit 5. The
    // largest double has 309 integer digits: its 17 significant digits followed by 292 zeros.
    const std::vector<NumberCase> cases = {
        {0.0, "0"},
        {-0.0, "0"},
        {3.0, "3"},
        {40, "40"},
        {-40, "-40"},
        {0.7, "0.7"},
        {-0.5, "-0.5"},
        {86400.5, "86400.5"},
        {123456.789, "123456.789"},
        {0.0000001, "0.0000001"},
        {1.5e-5, "0.000015"},
        {999999999999999.0, "999999999999999"},
        {999999999999999.5, "999999999999999.5"},
        {1e15, "1000000000000000"},
        {-1e15, "-1000000000000000"},
        {1e20, "100000000000000000000"},
        {1.25e17, "125000000000000000"},
        {1e-300, "0." + std::string(299, '0') + "1"},
        {5e-324, "0." + std::string(323, '0') + "5"},
        {1.7976931348623157e308, "17976931348623157" + std::string(292, '0')},
        {std::numeric_limits<double>::quiet_NaN(), "null"},
        {inf, "null"},
        {-inf, "null"},
    };
    for (const NumberCase& c : cases) {
        EXPECT_EQ(to_compact(JsonValue(c.number)), c.written) << c.number;
        EXPECT_EQ(to_pretty(JsonValue(c.number)), c.written) << c.number;
    }
}

// Each number is written, checked for the absence of e and E, and parsed back to the identical
// double. The list includes values with no short decimal form, such as 0.1 + 0.2 and 1.0 / 3. It
// also includes 9007199254740993.0, a literal above 2^53, where doubles are 2 apart, so it is
// stored as a neighbouring even integer.
TEST(JsonWrite, NumbersReadBackExactly) {
    const std::vector<double> numbers = {
        0.7,     86400.5,  0.0000001, 1e15,    1e20, 1e23, 1e-300, 5e-324, 2.2250738585072014e-308,
        0.1 + 0.2, 1.0 / 3, -2.5e-7,   1e300,   123456789.123456789, 4.35, 9007199254740993.0,
        1.7976931348623157e308};
    for (double number : numbers) {
        const std::string text = to_compact(JsonValue(number));
        EXPECT_EQ(text.find_first_of("eE"), std::string::npos) << text;
        const JsonParseResult back = parse(text);
        ASSERT_TRUE(back) << text;
        EXPECT_EQ(back->as_number(), number) << text;
    }
}

struct StringCase {
    std::string text;
    std::string written;
};

TEST(JsonWrite, Strings) {
    // Invalid UTF-8 is replaced per bad sequence. The overlong pair C0 80 gives two replacement
    // characters, one per byte, while the truncated three-byte sequence E2 82 at the end gives
    // only one.
    const std::vector<StringCase> cases = {
        {"", "\"\""},
        {"plain", "\"plain\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"\n\r\t", "\"\\n\\r\\t\""},
        {"\x01", "\"\\u0001\""},
        {"\x1b[0m", "\"\\u001b[0m\""},
        {"\b\f\x1f", "\"\\u0008\\u000c\\u001f\""},
        {std::string("a\0b", 3), "\"a\\u0000b\""},
        {"\x7f", "\"\x7f\""},
        {"a/b", "\"a/b\""},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\""},
        // Long runs go through the fast path; specials at every position within a block.
        {"0123456789abcdef\"", "\"0123456789abcdef\\\"\""},
        {"01234567\n89abcdef\\x", "\"01234567\\n89abcdef\\\\x\""},
        {"0123456\x02" "0123456\xC3\xA9" "01234567", "\"0123456\\u00020123456\xC3\xA9" "01234567\""},
        // Bytes that are not UTF-8 become U+FFFD so the output always reads back.
        {"a\xFF" "b", "\"a\xEF\xBF\xBD" "b\""},
        {"0123456789\xE2\x82", "\"0123456789\xEF\xBF\xBD\""},
        {"\xC0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
    };
    for (const StringCase& c : cases) {
        EXPECT_EQ(to_compact(JsonValue(c.text)), c.written) << c.text;
    }
}

// Pretty form writes a member as key, colon, one space, value, and the key goes through the same
// escaping as string values.
TEST(JsonWrite, KeysAreEscapedLikeStrings) {
    const JsonValue value = JsonValue::object({{"a\"\n", 1}});
    EXPECT_EQ(to_compact(value), "{\"a\\\"\\n\":1}");
    EXPECT_EQ(to_pretty(value), "{\n  \"a\\\"\\n\": 1\n}");
}

struct LayoutCase {
    JsonValue value;
    std::string compact;
    std::string pretty;
};

// Empty arrays and objects stay [] and {} even in pretty form. Otherwise each element takes its
// own line, indented two spaces per nesting level. Compact form has no whitespace at all, and
// duplicate keys are written as given.
TEST(JsonWrite, Layouts) {
    const std::vector<LayoutCase> cases = {
        {JsonValue(), "null", "null"},
        {JsonValue(true), "true", "true"},
        {JsonValue(false), "false", "false"},
        {JsonValue("x"), "\"x\"", "\"x\""},
        {JsonValue::array(), "[]", "[]"},
        {JsonValue::object(), "{}", "{}"},
        {JsonValue::array({1, 2}), "[1,2]", "[\n  1,\n  2\n]"},
        {JsonValue::object({{"a", JsonValue::array({1, 2})}, {"b", JsonValue::object()}}),
         "{\"a\":[1,2],\"b\":{}}", "{\n  \"a\": [\n    1,\n    2\n  ],\n  \"b\": {}\n}"},
        {JsonValue::array({JsonValue::object({{"role", "user"}, {"n", 0.5}}), JsonValue::array(),
                           JsonValue::array({JsonValue::array({nullptr})})}),
         "[{\"role\":\"user\",\"n\":0.5},[],[[null]]]",
         "[\n  {\n    \"role\": \"user\",\n    \"n\": 0.5\n  },\n  [],\n  [\n    [\n      null\n"
         "    ]\n  ]\n]"},
        {JsonValue::object({{"a", 1}, {"a", 2}}), "{\"a\":1,\"a\":2}", "{\n  \"a\": 1,\n  \"a\": 2\n}"},
    };
    for (const LayoutCase& c : cases) {
        EXPECT_EQ(to_compact(c.value), c.compact);
        EXPECT_EQ(to_pretty(c.value), c.pretty);
    }
}

TEST(JsonWrite, PrettyAndCompactReadBackToTheSameValue) {
    const std::string text =
        "{\"servers\":[{\"id\":\"local\",\"url\":\"http://127.0.0.1:11434\",\"port\":11434,"
        "\"verify_tls\":false,\"weights\":[0.7,1e-7,-3]},{}],\"note\":\"tab\\there \\u00e9\","
        "\"deep\":[[[[{\"x\":null}]]]],\"x\":\"\\u0000\\u001f\"}";
    const JsonParseResult first = parse(text);
    ASSERT_TRUE(first);
    // Both writer forms are checked against the same first parse.
    for (const std::string& written : {to_compact(first.value()), to_pretty(first.value())}) {
        const JsonParseResult again = parse(written);
        ASSERT_TRUE(again) << written;
        EXPECT_EQ(again.value(), first.value());
    }
}

}  // namespace
}  // namespace kelvo
