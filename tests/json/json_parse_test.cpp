/*
 * Checks the JSON reader through parse, to_compact and locate. A refused text gives a JsonError
 * holding a message and a zero-based byte offset, and locate turns that into a line and a column
 * counted in characters, so the error table reads as a person would see it. Accepted texts are
 * written back compact to show what was read: numbers as doubles, escapes decoded, and lone
 * surrogate halves replaced unless an option keeps them. Other tests cover the limit of 128 nested
 * levels, the kind of each value, NUL and negative zero inside values, and objects kept as ordered
 * lists that allow duplicate keys.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "json/json.h"

namespace kelvo {
namespace {

// Builds the deep nesting texts, whose expected offsets depend on exact byte counts, such as five
// bytes for each {"a": level.
std::string repeat(std::string_view piece, std::size_t times) {
    std::string out;
    for (std::size_t k = 0; k < times; ++k) out += piece;
    return out;
}

// What a person sees for a text that must not read.
std::string located_error(std::string_view text) {
    // A text that parses is shown as what it read, so a wrongly accepted case fails with a
    // readable value instead of a location.
    JsonParseResult result = parse(text);
    if (result) return "read as " + to_compact(result.value());
    return locate(text, result.error());
}

struct ErrorCase {
    std::string text;
    std::string expected;  // the located message
};

// Columns count characters, not bytes, and CRLF ends a line only once. In the case with two
// three-byte characters before ", x", the x lands on column 8 because each character takes one
// column. An error in a number points at the number's first byte, so 1.2.3 fails at column 1,
// while trailing characters point at the first byte after the value.
TEST(JsonParse, RefusesWithLocatedMessages) {
    // Bad UTF-8 is reported only once the string is closed, at the column just past the closing
    // quote: in "a\xFF" the quote, a, the bad byte and the closing quote take columns 1 to 4,
    // giving column 5. A character cut short counts as one column, and each stray byte counts as
    // one.
    const std::vector<ErrorCase> cases = {
        // Nothing where a value is due.
        {"", "line 1, column 1: unexpected end of input"},
        {" \t\r\n ", "line 2, column 2: unexpected end of input"},
        {"[", "line 1, column 2: unexpected end of input"},
        {"[1,", "line 1, column 4: unexpected end of input"},
        {"{\"a\":", "line 1, column 6: unexpected end of input"},
        // First bytes that start no value.
        {"]", "line 1, column 1: unexpected character"},
        {"[1,]", "line 1, column 4: unexpected character"},
        {"[,1]", "line 1, column 2: unexpected character"},
        {"[}", "line 1, column 2: unexpected character"},
        {"{\"a\":}", "line 1, column 6: unexpected character"},
        {".5", "line 1, column 1: unexpected character"},
        {"+1", "line 1, column 1: unexpected character"},
        {"'a'", "line 1, column 1: unexpected character"},
        {"\xEF\xBB\xBF{}", "line 1, column 1: unexpected character"},  // byte-order mark
        {std::string("\0", 1), "line 1, column 1: unexpected character"},
        {"\f1", "line 1, column 1: unexpected character"},  // form feed is not whitespace
        // Literals.
        {"tru", "line 1, column 1: invalid literal"},
        {"[nul]", "line 1, column 2: invalid literal"},
        {"True", "line 1, column 1: unexpected character"},
        {"[fals]", "line 1, column 2: invalid literal"},
        {"truex", "line 1, column 5: trailing characters"},
        {"nullnull", "line 1, column 5: trailing characters"},
        // Numbers.
        {"01", "line 1, column 1: invalid number"},
        {"1.", "line 1, column 1: invalid number"},
        {"-", "line 1, column 1: invalid number"},
        {"1+2", "line 1, column 1: invalid number"},
        {"1.2.3", "line 1, column 1: invalid number"},
        {"1e", "line 1, column 1: invalid number"},
        {"1e+", "line 1, column 1: invalid number"},
        {"--1", "line 1, column 1: invalid number"},
        {"-a", "line 1, column 1: invalid number"},
        {"1e999", "line 1, column 1: invalid number"},
        {"-1e999", "line 1, column 1: invalid number"},
        {"[0, 1.7976931348623159e308]", "line 1, column 5: invalid number"},
        {"[1, -]", "line 1, column 5: invalid number"},
        {"0x10", "line 1, column 2: trailing characters"},
        {"1 2", "line 1, column 3: trailing characters"},
        // Strings.
        {"\"abc", "line 1, column 5: unterminated string"},
        {"[\"a\\\"]", "line 1, column 7: unterminated string"},
        {"\"abc\\", "line 1, column 6: unterminated escape"},
        {"\"a\\x\"", "line 1, column 5: invalid escape"},
        {"\"\\U0041\"", "line 1, column 4: invalid escape"},
        {"\"\\u12\"", "line 1, column 4: truncated \\u escape"},
        {"\"\\u", "line 1, column 4: truncated \\u escape"},
        {"\"\\u12G4\"", "line 1, column 4: invalid \\u escape"},
        {"\"\\uD83D\\u12\"", "line 1, column 10: truncated \\u escape"},
        {"\"\\uD83D\\uZZZZ\"", "line 1, column 10: invalid \\u escape"},
        {"\"a\xFF\"", "line 1, column 5: invalid UTF-8 in string"},
        {"\"\xC0\x80\"", "line 1, column 5: invalid UTF-8 in string"},          // overlong
        {"\"\xED\xA0\x80\"", "line 1, column 6: invalid UTF-8 in string"},      // surrogate
        {"\"\xF4\x90\x80\x80\"", "line 1, column 7: invalid UTF-8 in string"},  // above U+10FFFF
        {"\"\xE2\x82\"", "line 1, column 4: invalid UTF-8 in string"},  // cut short: one character
        {"\"0123456789abcdef\xE2\x82\xAC\xFF\"", "line 1, column 21: invalid UTF-8 in string"},
        // Arrays and objects.
        {"[1", "line 1, column 3: expected ',' or ']'"},
        {"[1 2]", "line 1, column 4: expected ',' or ']'"},
        {"[1:2]", "line 1, column 3: expected ',' or ']'"},
        {"{", "line 1, column 2: expected string key"},
        {"{1:2}", "line 1, column 2: expected string key"},
        {"{\"a\":1,}", "line 1, column 8: expected string key"},
        {"{\"a\":1, ", "line 1, column 9: expected string key"},
        {"{'a':1}", "line 1, column 2: expected string key"},
        {"{\"a\"", "line 1, column 5: expected ':'"},
        {"{\"a\" 1}", "line 1, column 6: expected ':'"},
        {"{\"a\":1", "line 1, column 7: expected ',' or '}'"},
        {"{\"a\":1 \"b\":2}", "line 1, column 8: expected ',' or '}'"},
        {"{\"a\":1]", "line 1, column 7: expected ',' or '}'"},
        {"[1]]", "line 1, column 4: trailing characters"},
        {std::string("[1]\0", 4), "line 1, column 4: trailing characters"},
        // Lines and columns.
        {"{\n  \"name\": \"x\",\n  \"port\": 80 \"y\"\n}", "line 3, column 14: expected ',' or '}'"},
        {"{\r\n  \"a\": tru\r\n}", "line 2, column 8: invalid literal"},
        {"\"\xC3\xA9\"x", "line 1, column 4: trailing characters"},  // é is one column
        {"[\"\xE6\x97\xA5\xE6\x9C\xAC\", x]", "line 1, column 8: unexpected character"},
        {"[\"\xF0\x9F\x98\x80\"\n, \"\xC3\xA9\" x]", "line 2, column 7: expected ',' or ']'"},
        {"\"\xFF\xFE\"", "line 1, column 5: invalid UTF-8 in string"},  // each bad byte one column
    };
    // EXPECT rather than ASSERT, so every failing case is listed in a single run.
    for (const ErrorCase& c : cases) {
        EXPECT_EQ(located_error(c.text), c.expected) << "text: " << c.text;
    }
}

// The offset is zero-based and in bytes: [ is 0, the quote 1, the two bytes of é 2 and 3, the
// closing quote 4 and the space 5, so x is at 6.
TEST(JsonParse, ErrorsCarryTheByteOffset) {
    const JsonParseResult result = parse("[\"\xC3\xA9\" x]");
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), (JsonError{"expected ',' or ']'", 6}));
}

// 128 levels are read; the 129th opening fails at its own offset, which is 128 for bare brackets
// of one byte each and 128 × 5 = 640 for {"a": levels of five bytes each.
TEST(JsonParse, NestingStopsAfter128Levels) {
    EXPECT_TRUE(parse(repeat("[", 128) + repeat("]", 128)));
    // 127 object levels plus the inner array make exactly 128 levels.
    EXPECT_TRUE(parse(repeat("{\"a\":", 127) + "[]" + repeat("}", 127)));

    const JsonParseResult arrays = parse(repeat("[", 129) + repeat("]", 129));
    ASSERT_FALSE(arrays);
    EXPECT_EQ(arrays.error(), (JsonError{"nesting too deep", 128}));

    // An empty container at the 129th level counts too.
    const JsonParseResult objects = parse(repeat("{\"a\":", 128) + "{}" + repeat("}", 128));
    ASSERT_FALSE(objects);
    EXPECT_EQ(objects.error(), (JsonError{"nesting too deep", 128 * 5}));
}

// However long the unclosed run, the error is the same one at byte 128, so the depth check fires
// on the way in, before any closing bracket is looked for.
TEST(JsonParse, HostileDepthFailsQuickly) {
    const std::string deep = repeat("[", 10'000);
    const JsonParseResult brackets = parse(deep);
    ASSERT_FALSE(brackets);
    EXPECT_EQ(brackets.error(), (JsonError{"nesting too deep", 128}));

    // Each {"k":[ unit opens two levels in six bytes, mixing both container kinds.
    const std::string mixed = repeat("{\"k\":[", 5'000);
    const JsonParseResult alternating = parse(mixed);
    ASSERT_FALSE(alternating);
    EXPECT_EQ(alternating.error().message, "nesting too deep");
}

struct ValueCase {
    std::string text;
    std::string compact;  // what the value writes back as
};

TEST(JsonParse, ReadsValues) {
    const std::vector<ValueCase> cases = {
        {"null", "null"},
        {" \t\r\ntrue\n", "true"},
        {"false", "false"},
        {"[]", "[]"},
        {"{}", "{}"},
        {"[ ]", "[]"},
        {"{ \n }", "{}"},
        {" { \"a\" : [ 1 , 2 ] , \"b\" : { } } ", "{\"a\":[1,2],\"b\":{}}"},
        {"[null,true,false,\"x\",[[]],{\"\":0}]", "[null,true,false,\"x\",[[]],{\"\":0}]"},
        {"{\"a\":1,\"a\":2}", "{\"a\":1,\"a\":2}"},
        // Numbers.
        {"-0", "0"},
        {"0", "0"},
        {"1.5", "1.5"},
        {"-12.5e-1", "-1.25"},
        {"1E2", "100"},
        {"1e+2", "100"},
        {"0.1", "0.1"},
        {"1e-400", "0"},
        {"123456789012345678901234567890", "123456789012345680000000000000"},
        {"9007199254740993", "9007199254740992"},
        {"[0,-1,2]", "[0,-1,2]"},
        // Strings and escapes.
        {"\"\"", "\"\""},
        {"\"\\\"\\\\\\/\\b\\f\\n\\r\\t\"", "\"\\\"\\\\/\\u0008\\u000c\\n\\r\\t\""},
        {"\"\\u00e9\\u00C9\\u0041\"", "\"\xC3\xA9\xC3\x89" "A\""},
        {"\"\\u0000\"", "\"\\u0000\""},
        {"\"\\uD83D\\uDE00\"", "\"\xF0\x9F\x98\x80\""},
        {"\"\\ud83d\\ude00\"", "\"\xF0\x9F\x98\x80\""},
        {"\"\\uD83D\"", "\"\xEF\xBF\xBD\""},
        {"\"\\uDE00\"", "\"\xEF\xBF\xBD\""},
        {"\"\\uD83Dx\"", "\"\xEF\xBF\xBDx\""},
        {"\"\\uD83D\\n\"", "\"\xEF\xBF\xBD\\n\""},
        {"\"\\uD83D\\u0041\"", "\"\xEF\xBF\xBD" "A\""},
        {"\"\\uD83D\\uD83D\\uDE00\"", "\"\xEF\xBF\xBD\xF0\x9F\x98\x80\""},
        {"\"\\uDE00\\uD83D\"", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"\"line\nnext\ttab\"", "\"line\\nnext\\ttab\""},  // raw control characters are kept
        {"\"\xC3\xA9/\xF0\x9F\x98\x80\"", "\"\xC3\xA9/\xF0\x9F\x98\x80\""},
        {"\"a long run of plain text with an \\\"escape\\\" and \xE2\x82\xAC in it\"",
         "\"a long run of plain text with an \\\"escape\\\" and \xE2\x82\xAC in it\""},
    };
    // A failing case stops the test at once and prints the located error, so a failed result never
    // reaches to_compact.
    for (const ValueCase& c : cases) {
        const JsonParseResult result = parse(c.text);
        ASSERT_TRUE(result) << "text: " << c.text << " error: " << locate(c.text, result.error());
        EXPECT_EQ(to_compact(result.value()), c.compact) << "text: " << c.text;
    }
}

TEST(JsonParse, ValuesHaveTheirKinds) {
    const JsonParseResult result = parse("[null, true, 2.5, \"s\", [], {}]");
    ASSERT_TRUE(result);
    const JsonArray& items = result->as_array();
    ASSERT_EQ(items.size(), 6u);
    EXPECT_TRUE(items[0].is_null());
    EXPECT_TRUE(items[1].as_bool());
    EXPECT_EQ(items[2].as_number(), 2.5);
    EXPECT_EQ(items[3].as_string(), "s");
    EXPECT_TRUE(items[4].is_array());
    EXPECT_TRUE(items[5].is_object());
}

TEST(JsonParse, KeepsNulAndNegativeZero) {
    const JsonParseResult nul = parse("\"a\\u0000b\"");
    ASSERT_TRUE(nul);
    EXPECT_EQ(nul->as_string(), std::string("a\0b", 3));

    const JsonParseResult zero = parse("-0");
    ASSERT_TRUE(zero);
    EXPECT_TRUE(std::signbit(zero->as_number()));

    const JsonParseResult tiny = parse("-1e-400");
    ASSERT_TRUE(tiny);
    EXPECT_EQ(tiny->as_number(), 0.0);
}

// Members stay a list in text order: the second b is neither merged with the first nor moved, and
// it keeps its own value, 3.
TEST(JsonParse, ObjectsKeepOrderAndDuplicates) {
    const JsonParseResult result = parse("{\"b\":1,\"a\":2,\"b\":3}");
    ASSERT_TRUE(result);
    const JsonObject& members = result->as_object();
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members[0].key, "b");
    EXPECT_EQ(members[1].key, "a");
    EXPECT_EQ(members[2].key, "b");
    EXPECT_EQ(members[2].value.as_number(), 3);
}

TEST(JsonParse, LocateClampsOffsetsPastTheEnd) {
    EXPECT_EQ(locate("ab\ncd", JsonError{"x", 99}), "line 2, column 3: x");
}

// A lone surrogate half kept for joining is not UTF-8 itself; it must not make the rest of the
// text look invalid (a stream piece such as "\udc4d你好" would otherwise be dropped).
TEST(JsonParse, KeptLoneHalvesLeaveRawCharactersReadable) {
    struct Case {
        std::string json;
        std::string value;  // the string read, or "(error)"
    };
    // Escaped lone halves, whether before or after raw characters, are kept as three bytes each. A
    // raw \xFF still fails, and so does a raw character whose bytes are split by an escape,
    // because raw bytes are checked where they stand rather than after escapes are joined in.
    const std::vector<Case> cases = {
        {"\"\\udc4d\xE4\xBD\xA0\xE5\xA5\xBD\"", "\xED\xB1\x8D\xE4\xBD\xA0\xE5\xA5\xBD"},
        {"\"\xE6\xBC\xA2\\ud83d\"", "\xE6\xBC\xA2\xED\xA0\xBD"},
        {"\"\\ud83d x\xE6\xBC\xA2\"", "\xED\xA0\xBD x\xE6\xBC\xA2"},
        {"\"\\ud83d\xFF\"", "(error)"},      // raw bytes are still checked
        {"\"\xE2\x82\\n\xAC\"", "(error)"},  // a character cut by an escape
    };
    for (const Case& c : cases) {
        // The option is set to true; a result that fails or is not a string shows as (error).
        const JsonParseResult parsed = parse(c.json, JsonParseOptions{true});
        EXPECT_EQ(parsed && parsed->is_string() ? parsed->as_string() : "(error)", c.value) << c.json;
    }
    // A later string in the same text, as in a stream piece with a lone half and other members.
    const JsonParseResult array = parse("[\"\\ud83d\",\"\xE6\xBC\xA2\xE5\xAD\x97\"]", JsonParseOptions{true});
    ASSERT_TRUE(array);
    EXPECT_EQ(array->as_array().at(1).as_string(), "\xE6\xBC\xA2\xE5\xAD\x97");
}

}  // namespace
}  // namespace kelvo
