// JSON values, the reader and the two writers. This is the program's only JSON code: the data
// file, chat files, imported chats, server bodies and request bodies all go through it.
//
//   auto parsed = kelvo::parse(text);
//   if (!parsed) return kelvo::fail(kelvo::locate(text, parsed.error()));
//   kelvo::JsonValue& root = parsed.value();
//   if (const kelvo::JsonValue* name = kelvo::get(root, "name"); name && name->is_string()) ...
//   kelvo::set(root, "name", "new name");
//   std::string file_text = kelvo::to_pretty(root) + "\n";
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace kelvo {

class JsonValue;
struct JsonMember;

// An array is a plain vector of values.
using JsonArray = std::vector<JsonValue>;
// An object is a list, not a map: members keep their order and a repeated key stays repeated.
using JsonObject = std::vector<JsonMember>;

// Integer types that convert to a Number (bool and character types are deliberately excluded).
template <class T>
concept JsonInteger = std::integral<T> && !std::same_as<std::remove_cv_t<T>, bool> &&
                      !std::same_as<std::remove_cv_t<T>, char> &&
                      !std::same_as<std::remove_cv_t<T>, char8_t> &&
                      !std::same_as<std::remove_cv_t<T>, char16_t> &&
                      !std::same_as<std::remove_cv_t<T>, char32_t> &&
                      !std::same_as<std::remove_cv_t<T>, wchar_t>;

// One JSON value: Null, Bool, Number (always a double), String (UTF-8 bytes, may hold U+0000),
// Array or Object. Values own their contents; copying copies deeply, moving is cheap.
//
// The as_* accessors require the matching kind (check with is_* first); asking for the wrong
// kind is a programming error and throws std::bad_variant_access.
class JsonValue {
public:
    enum class Kind : std::uint8_t { Null, Bool, Number, String, Array, Object };

    JsonValue() noexcept;  // Null
    JsonValue(std::nullptr_t) noexcept;
    JsonValue(bool flag) noexcept;
    JsonValue(double number) noexcept;
    // Any integer type; stored as a double, so magnitudes beyond 2^53 lose precision.
    template <JsonInteger T>
    JsonValue(T number) noexcept;
    JsonValue(const char* text);
    JsonValue(std::string text) noexcept;
    JsonValue(std::string_view text);
    JsonValue(JsonArray items) noexcept;
    JsonValue(JsonObject members) noexcept;
    // Other pointers would silently become a Bool; refuse them at compile time.
    JsonValue(const void*) = delete;

    // JsonValue::array({1, "two"}), JsonValue::object({{"a", 1}, {"b", true}}).
    static JsonValue array();
    static JsonValue array(JsonArray items);
    static JsonValue object();
    static JsonValue object(JsonObject members);

    Kind kind() const noexcept { return static_cast<Kind>(data_.index()); }
    bool is_null() const noexcept { return kind() == Kind::Null; }
    bool is_bool() const noexcept { return kind() == Kind::Bool; }
    bool is_number() const noexcept { return kind() == Kind::Number; }
    bool is_string() const noexcept { return kind() == Kind::String; }
    bool is_array() const noexcept { return kind() == Kind::Array; }
    bool is_object() const noexcept { return kind() == Kind::Object; }

    bool as_bool() const { return std::get<bool>(data_); }
    bool& as_bool() { return std::get<bool>(data_); }
    double as_number() const { return std::get<double>(data_); }
    double& as_number() { return std::get<double>(data_); }
    const std::string& as_string() const { return std::get<std::string>(data_); }
    std::string& as_string() { return std::get<std::string>(data_); }
    const JsonArray& as_array() const { return std::get<JsonArray>(data_); }
    JsonArray& as_array() { return std::get<JsonArray>(data_); }
    const JsonObject& as_object() const { return std::get<JsonObject>(data_); }
    JsonObject& as_object() { return std::get<JsonObject>(data_); }

    // Appends an item to an Array and returns it; requires is_array().
    JsonValue& push_back(JsonValue item);

    // Deep comparison; object members are compared in order, keys included.
    friend bool operator==(const JsonValue& a, const JsonValue& b);

private:
    std::variant<std::monostate, bool, double, std::string, JsonArray, JsonObject> data_;
};

struct JsonMember {
    std::string key;
    JsonValue value;

    friend bool operator==(const JsonMember& a, const JsonMember& b) {
        return a.key == b.key && a.value == b.value;
    }
};

// Defined here, where JsonMember is complete: building the variant needs every alternative whole.
inline JsonValue::JsonValue() noexcept = default;
inline JsonValue::JsonValue(std::nullptr_t) noexcept {}
inline JsonValue::JsonValue(bool flag) noexcept : data_(flag) {}
inline JsonValue::JsonValue(double number) noexcept : data_(number) {}
template <JsonInteger T>
inline JsonValue::JsonValue(T number) noexcept : data_(static_cast<double>(number)) {}
inline JsonValue::JsonValue(const char* text) : data_(std::in_place_type<std::string>, text) {}
inline JsonValue::JsonValue(std::string text) noexcept : data_(std::move(text)) {}
inline JsonValue::JsonValue(std::string_view text)
    : data_(std::in_place_type<std::string>, text) {}
inline JsonValue::JsonValue(JsonArray items) noexcept : data_(std::move(items)) {}
inline JsonValue::JsonValue(JsonObject members) noexcept : data_(std::move(members)) {}
inline JsonValue JsonValue::array() { return JsonValue(JsonArray()); }
inline JsonValue JsonValue::array(JsonArray items) { return JsonValue(std::move(items)); }
inline JsonValue JsonValue::object() { return JsonValue(JsonObject()); }
inline JsonValue JsonValue::object(JsonObject members) { return JsonValue(std::move(members)); }

// A failed read: one of the fixed messages below and the byte offset where the fault was found.
// Messages: "unexpected character", "unexpected end of input", "nesting too deep",
// "invalid literal", "invalid number", "unterminated string", "unterminated escape",
// "invalid escape", "truncated \u escape", "invalid \u escape", "invalid UTF-8 in string",
// "expected ',' or ']'", "expected ',' or '}'", "expected ':'", "expected string key",
// "trailing characters".
struct JsonError {
    std::string message;
    std::size_t offset = 0;

    friend bool operator==(const JsonError&, const JsonError&) = default;
};

// What parse gives: either the value or the error, never a partial value.
//   if (result) use(result.value()); else report(result.error());
class JsonParseResult {
public:
    JsonParseResult(JsonValue value) : state_(std::in_place_index<0>, std::move(value)) {}
    JsonParseResult(JsonError error) : state_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const noexcept { return state_.index() == 0; }
    explicit operator bool() const noexcept { return ok(); }

    // Require ok().
    JsonValue& value() & { return std::get<0>(state_); }
    const JsonValue& value() const& { return std::get<0>(state_); }
    JsonValue&& value() && { return std::get<0>(std::move(state_)); }
    JsonValue& operator*() & { return value(); }
    const JsonValue& operator*() const& { return value(); }
    JsonValue* operator->() { return &value(); }
    const JsonValue* operator->() const { return &value(); }

    // Requires !ok().
    const JsonError& error() const { return std::get<1>(state_); }

private:
    std::variant<JsonValue, JsonError> state_;
};

// Reads text that must hold exactly one value, with optional whitespace (space, tab, line feed,
// carriage return) around it. Nesting deeper than 128 arrays/objects is refused, and the reader
// never recurses, so any input is safe.
JsonParseResult parse(std::string_view text);

struct JsonParseOptions {
    // A \u escape of a lone surrogate half reads as the three bytes that half would take in
    // UTF-8 (which is not valid UTF-8) rather than as U+FFFD. For a reader of a stream that may
    // cut a pair between two texts and joins the halves itself.
    bool keep_lone_surrogates = false;
};
JsonParseResult parse(std::string_view text, const JsonParseOptions& options);

// "line {L}, column {C}: {message}" for an error that parse gave on this same text. Columns
// count characters; each invalid UTF-8 sequence counts as one.
std::string locate(std::string_view text, const JsonError& error);

// "line {N}: " for the first line of text containing "\"" + key + "\"", or "" when none does.
// Readers put it in front of messages about a key whose value has the wrong type or range.
std::string key_line(std::string_view text, std::string_view key);

// Object operations. All of them do nothing (get gives nullptr) when the value is not an Object.

// The value of the first member named key, or nullptr.
const JsonValue* get(const JsonValue& object, std::string_view key);

// The same, except that a null value counts as no member at all.
const JsonValue* get_present(const JsonValue& object, std::string_view key);
JsonValue* get(JsonValue& object, std::string_view key);

// Replaces the first member named key in place, or appends a new member at the end.
void set(JsonValue& object, std::string_view key, JsonValue value);
// Typed forms: text, bool, number and integer (an integer is stored as a Number).
inline void set(JsonValue& object, std::string_view key, std::string_view text) {
    set(object, key, JsonValue(text));
}
inline void set(JsonValue& object, std::string_view key, std::string text) {
    set(object, key, JsonValue(std::move(text)));
}
inline void set(JsonValue& object, std::string_view key, const char* text) {
    set(object, key, JsonValue(text));
}
inline void set(JsonValue& object, std::string_view key, std::nullptr_t) {
    set(object, key, JsonValue());
}
inline void set(JsonValue& object, std::string_view key, bool flag) {
    set(object, key, JsonValue(flag));
}
inline void set(JsonValue& object, std::string_view key, double number) {
    set(object, key, JsonValue(number));
}
template <JsonInteger T>
void set(JsonValue& object, std::string_view key, T integer) {
    set(object, key, JsonValue(integer));
}

// Removes every member named key.
void remove(JsonValue& object, std::string_view key);

// One line, no whitespace at all: [1,2], {"a":true}.
std::string to_compact(const JsonValue& value);

// Indented by two spaces per level, "key": value, empty containers as [] and {}; no final line
// feed (callers writing a file add one).
std::string to_pretty(const JsonValue& value);

// The writers' pieces, for callers that lay out a known structure themselves and must spell it
// exactly as to_pretty would. A string quoted and escaped as both writers do it:
void append_json_string(std::string& out, std::string_view text);
// A value in the indented form as it stands at nesting depth `depth` (the top value is at 0).
void append_pretty_at(std::string& out, const JsonValue& value, std::size_t depth);

}  // namespace kelvo
