// The chat file writer spells every chat exactly as setting its members on a JSON tree of its
// `extra` and writing that tree in the indented form does: the reference below.
#include <gtest/gtest.h>

#include <random>

#include "store/chat_file.h"
#include "store/stored_tool_calls.h"
#include "store/stored_usage.h"

namespace kelvo {
namespace {

const std::string kTime = "2026-10-21T10:24:00";

// The layout rules, built as a tree.
JsonValue tree_of(const Message& message) {
    // Messages of another role are written exactly as their stored members, with nothing added.
    if (message.role == Role::Other) return message.extra;
    // Starting from the message's extra keeps members the program does not know. An extra that is
    // not an object is replaced by an empty one.
    JsonValue object = message.extra.is_object() ? message.extra : JsonValue::object();
    set(object, "role", message.role == Role::User ? "user" : message.role == Role::Tool ? "tool" : "assistant");
    set(object, "content", message.content);
    set(object, "time", message.time);
    // Model, server and stopped are each set when the message has them and removed otherwise. A
    // value left in extra under the same name therefore never outlives an unset field.
    if (message.model) {
        set(object, "model", *message.model);
    } else {
        remove(object, "model");
    }
    if (message.server) {
        set(object, "server", *message.server);
    } else {
        remove(object, "server");
    }
    if (message.stopped) {
        set(object, "stopped", true);
    } else {
        remove(object, "stopped");
    }
    // The thinking text is set only when there is one. A thinking member already in extra is not
    // removed when the text is empty.
    if (!message.thinking.empty()) set(object, "thinking", message.thinking);
    if (!message.tool_calls.empty()) {
        set(object, "tool_calls", stored_tool_calls(message.tool_calls));
    } else {
        remove(object, "tool_calls");
    }
    // Pairs each tool key with the field it comes from, so both keys follow the same set-or-remove
    // rule in one loop.
    const std::pair<const char*, const std::string*> tool_texts[] = {{"tool_call_id", &message.tool_call_id},
                                                                     {"tool_name", &message.tool_name}};
    for (const auto& [key, text] : tool_texts) {
        if (!text->empty()) {
            set(object, key, *text);
        } else {
            remove(object, key);
        }
    }
    // The error flag is handled only for tool messages: set when the tool failed, removed when it
    // did not. For other roles, an error member in extra is left as it was.
    if (message.role == Role::Tool && message.tool_error) set(object, "error", true);
    if (message.role == Role::Tool && !message.tool_error) remove(object, "error");
    // Usage is set only when the reply has figures. Without them, any usage member from extra
    // stays untouched.
    if (message.usage) set(object, "usage", stored_usage(*message.usage));
    return object;
}

std::string tree_written(const Chat& chat) {
    // An unset setting becomes JSON null, so its key is written either way.
    const auto optional_value = [](const std::optional<std::string>& text) {
        return text ? JsonValue(*text) : JsonValue();
    };
    JsonValue root = chat.extra.is_object() ? chat.extra : JsonValue::object();
    // An existing version member is kept as it is, even 7 or a text; 1 is set only when none
    // exists.
    if (get(root, "version") == nullptr) set(root, "version", 1);
    set(root, "id", chat.id);
    set(root, "title", chat.title);
    set(root, "created", chat.created);
    set(root, "updated", chat.updated);
    set(root, "system_prompt", optional_value(chat.system_prompt));
    set(root, "server", optional_value(chat.server));
    set(root, "model", optional_value(chat.model));
    // With tools on, any tools member is removed; with tools off, tools is written as false.
    if (chat.tools) {
        remove(root, "tools");
    } else {
        set(root, "tools", false);
    }
    // The messages list is always rebuilt from the chat's messages, replacing whatever a messages
    // member in extra held.
    JsonValue messages = JsonValue::array();
    for (const Message& message : chat.messages) messages.push_back(tree_of(message));
    set(root, "messages", std::move(messages));
    // The indented form plus one closing line break is the layout write_chat must match byte for
    // byte.
    return to_pretty(root) + "\n";
}

// Texts that are hard to spell: every control character, quotes and backslashes, characters of
// every UTF-8 length, marks that join or turn the text, U+0000, and bytes that are not UTF-8.
const std::vector<std::string> kStrangeTexts = {
    "",
    "plain words",
    std::string("nul \0 inside", 12),
    "\x01\x02\x03\x04\x05\x06\x07\x08\t\n\x0b\x0c\r\x0e\x0f\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1a\x1b\x1c\x1d"
    "\x1e\x1f",
    "quote \" backslash \\ slash / del \x7f",
    "caf\xc3\xa9 \xe6\x88\x91\xe6\x98\xaf \xf0\x9f\x99\x82 \xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x92\xbb",
    "e\xcc\x81 \xe2\x80\xae" "reversed\xe2\x80\xac \xe2\x80\xa8 line separator \xef\xbb\xbf bom",
    "c1 \xc2\x85 \xc2\x9b controls",
    "replacement \xef\xbf\xbd itself",
    "broken \xff\xfe bytes \xc3 cut \xe6\x88 short \xed\xa0\x80 surrogate",
    "  leading and trailing spaces  ",
    "\\u0041 looks like an escape",
};

// Puts one text into the title, system prompt and model, with a fixed id and server.
Chat chat_with_settings(const std::string& text) {
    Chat chat = new_chat(kTime);
    chat.id = "abc";
    chat.title = text;
    chat.system_prompt = text;
    chat.server = "s";
    chat.model = text;
    return chat;
}

// Appends members straight to the object rather than through set, so repeated keys survive in
// their order.
JsonValue extra_object(std::initializer_list<std::pair<const char*, JsonValue>> members) {
    JsonValue object = JsonValue::object();
    for (const auto& [key, value] : members) object.as_object().push_back(JsonMember{key, value});
    return object;
}

TEST(ChatFileWrite, SpellsEveryChatAsTheTreeWriterDoes) {
    std::vector<std::pair<std::string, Chat>> chats;
    chats.emplace_back("new chat", new_chat(kTime));
    // Chat k pairs strange text k with every strange text. Model is left unset when k % 3 is 0,
    // and server when it is 1. Tool calls come when k % 4 is 2, that is k = 2, 6 and 10. The tool
    // failed only when k % 8 is 2, so chat 6 has a result without an error. Tools are on for even
    // k.
    for (std::size_t k = 0; k < kStrangeTexts.size(); ++k) {
        Chat chat = chat_with_settings(kStrangeTexts[k]);
        for (const std::string& text : kStrangeTexts) {
            // The strange text also serves as the user message's time, since the writer copies a
            // time without checking it.
            Message& user = push(chat, Role::User, kStrangeTexts[k] + text, text);
            user.stopped = k % 2 == 0;
            Message& reply = push(chat, Role::Assistant, text, kTime);
            if (k % 3 != 0) reply.model = text;
            if (k % 3 != 1) reply.server = text;
            reply.stopped = k % 2 == 1;
            if (k % 4 == 2) {
                reply.tool_calls.push_back(ToolCall{"call_" + text, "files__" + text, "{\"q\":\"" + text + "\"}"});
                Message& result = push(chat, Role::Tool, text, kTime);
                result.tool_call_id = "call_" + text;
                result.tool_name = text;
                result.tool_error = k % 8 == 2;
            }
        }
        chat.tools = k % 2 == 0;
        chats.emplace_back("strange text " + std::to_string(k), chat);
    }

    // Members of the file that the program does not use, including repeats of its own names.
    Chat kept = chat_with_settings("Trip");
    kept.system_prompt.reset();
    kept.extra = extra_object({
        {"pinned", true},
        {"title", "old title"},
        {"numbers", JsonValue::array({0, -0.0, 0.7, 86400.5, 1e15, 1e300, 1e-7, -123456789.125, 1e308})},
        {"nested", extra_object({{"empty list", JsonValue::array()}, {"empty object", JsonValue::object()},
                                 {"deep", JsonValue::array({JsonValue::array({extra_object({{"x", nullptr}})})})}})},
        {"title", 5},
        {"messages", "not yet the list"},
        {"system_prompt", "old"},
        {"messages", JsonValue::array({1, 2})},
        {"", "empty key"},
        {"key with \"quotes\" and \n", false},
        {"\xe6\x88\x91", "unicode key"},
    });
    // The same repeated names go on a user message and on a reply with model, server and stopped,
    // so both the set and the remove paths meet duplicates.
    const JsonValue repeats = extra_object({{"mood", "happy"}, {"content", 1}, {"model", "old"}, {"stopped", "yes"},
                                            {"model", "again"}, {"role", "assistant"}, {"server", nullptr},
                                            {"stopped", true}, {"time", JsonValue::array()},
                                            {"tail", JsonValue::object()}});
    push(kept, Role::User, "hi", kTime).extra = repeats;
    Message& replaced = push(kept, Role::Assistant, "answer", kTime);
    replaced.model = "m";
    replaced.server = "s";
    replaced.stopped = true;
    replaced.extra = repeats;
    // An extra that is a list is replaced by an object when the message is written.
    push(kept, Role::User, "extra is a list", kTime).extra = JsonValue::array({1});
    // Other-role messages are written as their extra stands, even when it is a text, a number,
    // null or an empty list.
    for (const JsonValue& other : {JsonValue(extra_object({{"role", "system"}, {"content", "be brief"}})),
                                   JsonValue(extra_object({{"weird", JsonValue::array({1})}})), JsonValue("text"),
                                   JsonValue(3.5), JsonValue(), JsonValue::array(), JsonValue::object()}) {
        Message message;
        message.role = Role::Other;
        message.extra = other;
        kept.messages.push_back(message);
    }
    chats.emplace_back("kept members", kept);

    // These are variants of the kept chat: two version members, an extra without version where 1
    // is added, an extra that is not an object, and no messages while extra still holds a messages
    // member.
    Chat versioned = kept;
    versioned.extra = extra_object({{"version", 7}, {"version", "two"}, {"id", "old"}});
    chats.emplace_back("existing version", versioned);
    Chat unversioned = kept;
    unversioned.extra = extra_object({{"first", 1}});
    chats.emplace_back("version added at the end", unversioned);
    Chat not_object = kept;
    not_object.extra = JsonValue::array({1});
    chats.emplace_back("extra not an object", not_object);
    Chat no_messages = kept;
    no_messages.messages.clear();
    chats.emplace_back("no messages but a messages member", no_messages);

    for (const auto& [name, chat] : chats) {
        SCOPED_TRACE(name);
        const std::string expected = tree_written(chat);
        EXPECT_EQ(write_chat(chat), expected);
    }
}

// Chats made at random from the same kinds of parts, in every combination the parts allow.
TEST(ChatFileWrite, SpellsRandomChatsAsTheTreeWriterDoes) {
    // A fixed seed makes the 400 rounds the same on every run, so a failing round can be
    // reproduced.
    std::mt19937 random(20261021);
    // Returns a value from 0 to count - 1; pick(3) gives 0, 1 or 2.
    const auto pick = [&](std::size_t count) { return static_cast<std::size_t>(random() % count); };
    // The keys include most names the writer sets and the empty key, so random extras often clash
    // with known members.
    const std::vector<const char*> keys = {"version", "id",   "title", "created", "updated", "system_prompt",
                                           "server",  "model", "messages", "role", "content", "time",
                                           "stopped", "other", ""};
    // Beyond depth 2, only five of the seven cases can be drawn, so no more lists or objects
    // appear and nesting ends. Texts hold two cases and come up twice as often. Numbers run from
    // -1000 to about 4,293,967. The lambda takes itself as self so that it can recurse.
    const auto random_value = [&](int depth, auto& self) -> JsonValue {
        switch (pick(depth > 2 ? 5 : 7)) {
            case 0: return JsonValue();
            case 1: return JsonValue(pick(2) == 0);
            case 2: return JsonValue(static_cast<double>(random()) / 1000.0 - 1000.0);
            case 3:
            case 4: return JsonValue(kStrangeTexts[pick(kStrangeTexts.size())]);
            case 5: {
                JsonValue list = JsonValue::array();
                for (std::size_t k = pick(3); k > 0; --k) list.push_back(self(depth + 1, self));
                return list;
            }
            default: {
                JsonValue object = JsonValue::object();
                for (std::size_t k = pick(4); k > 0; --k) {
                    object.as_object().push_back(JsonMember{keys[pick(keys.size())], self(depth + 1, self)});
                }
                return object;
            }
        }
    };
    // Builds an object of zero to five members with random keys, possibly repeated.
    const auto random_object = [&] {
        JsonValue object = JsonValue::object();
        for (std::size_t k = pick(6); k > 0; --k) {
            object.as_object().push_back(JsonMember{keys[pick(keys.size())], random_value(1, random_value)});
        }
        return object;
    };
    // Leaves a setting unset one time in three.
    const auto maybe_text = [&]() -> std::optional<std::string> {
        if (pick(3) == 0) return std::nullopt;
        return kStrangeTexts[pick(kStrangeTexts.size())];
    };
    for (int round = 0; round < 400; ++round) {
        Chat chat = new_chat(kTime);
        chat.title = kStrangeTexts[pick(kStrangeTexts.size())];
        chat.system_prompt = maybe_text();
        chat.server = maybe_text();
        chat.model = maybe_text();
        // One chat in five gets an extra that may not be an object at all.
        chat.extra = pick(5) == 0 ? random_value(0, random_value) : random_object();
        for (std::size_t k = pick(6); k > 0; --k) {
            Message message;
            // The role is whichever enumerator has the value 0, 1 or 2.
            message.role = static_cast<Role>(pick(3));
            message.content = kStrangeTexts[pick(kStrangeTexts.size())];
            message.time = kStrangeTexts[pick(kStrangeTexts.size())];
            message.model = maybe_text();
            message.server = maybe_text();
            message.stopped = pick(2) == 0;
            // Only replies get usage, one in three, and each figure is present or missing on its
            // own. Seconds run from 0 to 89.999.
            if (message.role == Role::Assistant && pick(3) == 0) {
                message.usage = Usage{pick(2) == 0 ? std::optional<std::uint64_t>(pick(5000)) : std::nullopt,
                                      pick(2) == 0 ? std::optional<std::uint64_t>(pick(5000)) : std::nullopt,
                                      pick(2) == 0 ? std::optional<double>(pick(90000) / 1000.0) : std::nullopt};
            }
            message.extra = pick(4) == 0 ? random_value(2, random_value) : random_object();
            chat.messages.push_back(message);
        }
        const std::string expected = tree_written(chat);
        // The first differing round ends the test and is named in the message.
        ASSERT_EQ(write_chat(chat), expected) << "round " << round;
    }
}

// A message entry read from a file is dropped when writing the message puts back exactly its
// members in their order (a long chat then takes far less memory); any other entry is kept. Either
// way the chat is written back as if every entry had been kept.
TEST(ChatFileWrite, EntriesDroppedOnReadingAreWrittenBackTheSame) {
    // dropped says whether reading leaves an empty object as the message's extra.
    struct Case {
        const char* entry;
        bool dropped;
    };
    const Case cases[] = {
        {R"({"role": "user", "content": "hi", "time": "2026-10-21T10:25:00"})", true},
        {R"({"role": "assistant", "content": "a", "time": "t", "model": "m", "server": "s"})", true},
        {R"({"role": "assistant", "content": "a", "time": "t", "model": "m", "server": "s", "stopped": true})", true},
        {R"({"role": "assistant", "content": "a", "time": "t", "stopped": false, "model": "m"})", true},
        {R"({"role": "user", "content": "a", "time": null})", true},
        {R"({"content": "a", "role": "user", "time": "t"})", false},
        {R"({"role": "user", "content": "a"})", false},
        {R"({"role": "user", "content": "a", "model": "m", "time": "t"})", false},
        {R"({"role": "user", "content": "a", "time": "t", "model": null})", false},
        {R"({"role": "user", "content": "a", "time": "t", "pinned": true})", false},
        {R"({"role": "user", "content": "a", "time": "t", "time": "again"})", false},
        {R"({"role": "user", "role": "user", "content": "a", "time": "t"})", false},
        {R"({"role": "system", "content": "be brief"})", false},
        {R"({"role": "assistant", "content": "", "time": "t", "tool_calls": [{"id": "c1", "type": "function", )"
         R"("function": {"name": "files__read", "arguments": "{\"path\":\"a\"}"}}]})",
         true},
        {R"({"role": "assistant", "content": "", "time": "t", "tool_calls": [{"type": "function", )"
         R"("function": {"name": "files__read", "arguments": {"path": "a"}}}]})",
         true},
        {R"({"role": "tool", "content": "42 lines", "time": "t", "tool_call_id": "c1", "tool_name": "files__read"})",
         true},
        {R"({"role": "tool", "content": "no such file", "time": "t", "tool_name": "files__read", "error": true})",
         true},
        {R"({"role": "tool", "content": "x", "time": "t", "error": false})", true},
        {R"({"role": "tool", "content": "x", "time": "t", "tool_call_id": "c1", "pinned": 1})", false},
        {R"({"role": "assistant", "content": "a", "time": "t", "error": "kept as it was"})", false},
        {R"({"role": "assistant", "content": "a", "time": "t", "model": "m", )"
         R"("usage": {"prompt_tokens": 437, "completion_tokens": 9, "seconds": 0.82}})",
         true},
        {R"({"role": "assistant", "content": "a", "time": "t", "usage": {"completion_tokens": 9}})", true},
        // Figures the program does not write stay exactly as they were.
        {R"({"role": "assistant", "content": "a", "time": "t", "usage": {"prompt_tokens": 4, "total_tokens": 9}})",
         false},
        {R"({"role": "assistant", "content": "a", "time": "t", "usage": {"prompt_tokens": -4}})", false},
        {R"({"role": "assistant", "content": "a", "time": "t", "usage": "lots"})", false},
        {R"({"role": "user", "content": "a", "time": "t", "usage": {"prompt_tokens": 4}})", false},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.entry);
        // Each entry is read as the only message of a minimal chat.
        const std::string text = std::string(R"({"version": 1, "id": "abc", "title": "T", "messages": [)") +
                                 item.entry + "]}";
        const Result<Chat> read = read_chat(text, ChatReadOptions{"abc", false, kTime});
        ASSERT_TRUE(read) << read.error();
        ASSERT_EQ(read.value().messages.size(), 1u);
        const Message& message = read.value().messages[0];
        EXPECT_EQ(message.extra == JsonValue::object(), item.dropped);

        // The reference puts the full entry, parsed straight from the text, back as the message's
        // extra. Writing the read chat must equal it whether or not the entry was dropped.
        Chat whole = read.value();
        whole.messages[0].extra = (*get(parse(text).value(), "messages")).as_array()[0];
        EXPECT_EQ(write_chat(read.value()), tree_written(whole));
    }
}

}  // namespace
}  // namespace kelvo
