// JsonValue members and the object operations.
#include <algorithm>

#include "json/json.h"

namespace kelvo {

JsonValue& JsonValue::push_back(JsonValue item) { return as_array().emplace_back(std::move(item)); }

bool operator==(const JsonValue& a, const JsonValue& b) {
    // Containers compare element by element, which recurses through the element operator==.
    return a.data_ == b.data_;
}

// Members are scanned in order, so with duplicate keys the first one wins. A non-object gives
// nullptr.
const JsonValue* get(const JsonValue& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    for (const JsonMember& member : object.as_object()) {
        if (member.key == key) return &member.value;
    }
    return nullptr;
}

// An explicit null counts as absent: for {"a": null}, get returns the null while get_present
// returns nullptr.
const JsonValue* get_present(const JsonValue& object, std::string_view key) {
    const JsonValue* value = get(object, key);
    return value != nullptr && !value->is_null() ? value : nullptr;
}

JsonValue* get(JsonValue& object, std::string_view key) {
    return const_cast<JsonValue*>(get(static_cast<const JsonValue&>(object), key));
}

void set(JsonValue& object, std::string_view key, JsonValue value) {
    if (!object.is_object()) return;
    // An existing key is overwritten in place and keeps its position. A new key goes at the end,
    // so insertion order is kept; non-objects are left untouched.
    if (JsonValue* existing = get(object, key)) {
        *existing = std::move(value);
        return;
    }
    object.as_object().push_back(JsonMember{std::string(key), std::move(value)});
}

void remove(JsonValue& object, std::string_view key) {
    if (!object.is_object()) return;
    // Every member with the key is erased, duplicates included, whereas get and set touch only the
    // first.
    std::erase_if(object.as_object(), [key](const JsonMember& member) { return member.key == key; });
}

}  // namespace kelvo
