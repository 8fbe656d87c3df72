// libFuzzer entry for the JSON reader: any input must give a value or an error, never a crash.
// A value must survive both writers: each output reads back to the same value and the same
// compact text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "json/json.h"

namespace {

bool known_message(const std::string& message) {
    static const char* const kMessages[] = {
        "unexpected character", "unexpected end of input", "nesting too deep", "invalid literal",
        "invalid number", "unterminated string", "unterminated escape", "invalid escape",
        "truncated \\u escape", "invalid \\u escape", "invalid UTF-8 in string",
        "expected ',' or ']'", "expected ',' or '}'", "expected ':'", "expected string key",
        "trailing characters"};
    for (const char* known : kMessages) {
        if (message == known) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const kelvo::JsonParseResult result = kelvo::parse(text);
    if (!result) {
        if (result.error().offset > size || !known_message(result.error().message)) __builtin_trap();
        const std::string located = kelvo::locate(text, result.error());
        if (located.rfind("line ", 0) != 0) __builtin_trap();
        return 0;
    }
    const kelvo::JsonValue& value = result.value();
    const std::string compact = kelvo::to_compact(value);
    const std::string pretty = kelvo::to_pretty(value);
    for (const std::string* written : {&compact, &pretty}) {
        const kelvo::JsonParseResult again = kelvo::parse(*written);
        if (!again || !(again.value() == value) || kelvo::to_compact(again.value()) != compact) {
            __builtin_trap();
        }
    }
    if (value.is_object() && !value.as_object().empty()) {
        const std::string& key = value.as_object().front().key;
        if (kelvo::get(value, key) == nullptr) __builtin_trap();
        (void)kelvo::key_line(text, key);
    }
    return 0;
}
