/*
 * Tests JsonValue construction, kind checks, deep copying and array appends, then the free helpers
 * get, set and remove on objects that keep duplicate keys in order, and key_line, which locates a
 * quoted key in raw text. Most cases build values through read, which parses text, and then
 * compare what to_compact writes with an expected string. These tests therefore also depend on
 * parse and the compact writer behaving as the write tests check.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "json/json.h"

namespace kelvo {
namespace {

// Parses text for a test. A parse failure is recorded as a non-fatal failure naming the text, and
// a null JsonValue is returned, so the test keeps running and fails again on its later checks.
JsonValue read(std::string_view text) {
    JsonParseResult result = parse(text);
    EXPECT_TRUE(result) << text;
    return result ? std::move(result).value() : JsonValue();
}

TEST(JsonValue, ConstructorsGiveTheirKinds) {
    EXPECT_TRUE(JsonValue().is_null());
    EXPECT_TRUE(JsonValue(nullptr).is_null());
    EXPECT_TRUE(JsonValue(false).is_bool());
    EXPECT_EQ(JsonValue(2.5).as_number(), 2.5);
    EXPECT_EQ(JsonValue(7).as_number(), 7);
    // 1 << 40 is 1099511627776, which a double holds exactly, so the int64 constructor loses
    // nothing here.
    EXPECT_EQ(JsonValue(std::int64_t{1} << 40).as_number(), 1099511627776.0);
    EXPECT_EQ(JsonValue(std::size_t{3}).as_number(), 3);
    EXPECT_EQ(JsonValue("text").as_string(), "text");
    EXPECT_EQ(JsonValue(std::string("text")).as_string(), "text");
    EXPECT_EQ(JsonValue(std::string_view("text")).as_string(), "text");
    EXPECT_TRUE(JsonValue::array().is_array());
    EXPECT_TRUE(JsonValue::object().is_object());
    EXPECT_EQ(JsonValue::array({1, "a"}).as_array().size(), 2u);
}

// A kind mismatch throws std::bad_variant_access, the exception std::get raises, rather than
// converting or returning a default.
TEST(JsonValue, WrongKindIsAProgrammingError) {
    EXPECT_THROW((void)JsonValue("1").as_number(), std::bad_variant_access);
    EXPECT_THROW((void)JsonValue().as_object(), std::bad_variant_access);
}

TEST(JsonValue, CopiesAreDeep) {
    JsonValue original = read("{\"list\":[1,{\"k\":\"v\"}]}");
    JsonValue copy = original;
    // Objects are indexed by member position, and member 0 is "list". This reaches the string two
    // containers deep inside the copy, so only shared storage could change the original.
    copy.as_object()[0].value.as_array()[1].as_object()[0].value.as_string() = "changed";
    copy.as_object()[0].value.push_back(3);
    EXPECT_EQ(to_compact(original), "{\"list\":[1,{\"k\":\"v\"}]}");
    EXPECT_EQ(to_compact(copy), "{\"list\":[1,{\"k\":\"changed\"},3]}");
    EXPECT_NE(copy, original);
}

TEST(JsonValue, PushBackAppendsAndReturnsTheItem) {
    JsonValue list = JsonValue::array();
    list.push_back("a");
    // push_back returns a reference to the stored element, so appending through inner changes the
    // nested array inside list.
    JsonValue& inner = list.push_back(JsonValue::array());
    inner.push_back(true);
    EXPECT_EQ(to_compact(list), "[\"a\",[true]]");
}

// Members are kept in parse order with duplicates. get finds the first "a" (value 1), set replaces
// only that first one, and remove deletes every member with the key, leaving just "b".
TEST(JsonObject, DuplicateKeys) {
    JsonValue value = read("{\"a\":1,\"b\":0,\"a\":2}");
    ASSERT_NE(get(value, "a"), nullptr);
    EXPECT_EQ(get(value, "a")->as_number(), 1);

    set(value, "a", 5);
    EXPECT_EQ(to_compact(value), "{\"a\":5,\"b\":0,\"a\":2}");

    remove(value, "a");
    EXPECT_EQ(to_compact(value), "{\"b\":0}");
    EXPECT_EQ(get(value, "a"), nullptr);
}

TEST(JsonObject, SetReplacesInPlaceOrAppends) {
    JsonValue value = JsonValue::object();
    set(value, "text", "hello");
    set(value, "owned", std::string("owned"));
    set(value, "view", std::string_view("view"));
    set(value, "flag", true);
    set(value, "number", 0.5);
    set(value, "integer", std::int64_t{86400});
    set(value, "small", 3);
    set(value, "nothing", nullptr);
    set(value, "list", JsonValue::array({1}));
    EXPECT_EQ(to_compact(value),
              "{\"text\":\"hello\",\"owned\":\"owned\",\"view\":\"view\",\"flag\":true,"
              "\"number\":0.5,\"integer\":86400,\"small\":3,\"nothing\":null,\"list\":[1]}");

    set(value, "text", false);  // keeps its place, changes kind
    // Member 0 still has key "text" after its value changed from a string to a bool.
    EXPECT_EQ(value.as_object()[0].key, "text");
    EXPECT_EQ(value.as_object()[0].value, JsonValue(false));
}

TEST(JsonObject, OperationsIgnoreOtherKinds) {
    // Each value is a copy taken by the range loop, so set and remove act on that copy and are
    // compared with before.
    for (JsonValue value : {JsonValue(), JsonValue(1), JsonValue("a"), JsonValue::array({1})}) {
        const JsonValue before = value;
        EXPECT_EQ(get(value, "a"), nullptr);
        set(value, "a", 1);
        remove(value, "a");
        EXPECT_EQ(value, before);
    }
}

TEST(JsonObject, MutableGetChangesTheValue) {
    JsonValue value = read("{\"n\":1}");
    *get(value, "n") = JsonValue("one");
    EXPECT_EQ(to_compact(value), "{\"n\":\"one\"}");
}

struct KeyLineCase {
    std::string text;
    std::string key;
    std::string expected;
};

TEST(JsonKeyLine, FindsTheFirstLineWithTheQuotedKey) {
    const std::string file = "{\r\n  \"name\": \"x\",\r\n  \"port\": \"name\",\r\n  \"tls\": 1\r\n}\r\n";
    const std::vector<KeyLineCase> cases = {
        {file, "name", "line 2: "},
        {file, "port", "line 3: "},
        {file, "tls", "line 4: "},
        {file, "missing", ""},
        {file, "nam", ""},        // only the whole quoted key counts
        {"\"a\": 1\r\"b\": 2\n\"c\": 3", "b", "line 1: "},  // a lone carriage return splits nothing
        {"\"a\": 1\r\"b\": 2\n\"c\": 3", "c", "line 2: "},
        {"", "a", ""},
        {"\n\n\"x\"", "x", "line 3: "},
    };
    // Streaming c.key labels which case failed.
    for (const KeyLineCase& c : cases) {
        EXPECT_EQ(key_line(c.text, c.key), c.expected) << c.key;
    }
}

}  // namespace
}  // namespace kelvo
