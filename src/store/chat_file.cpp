#include "store/chat_file.h"

#include <array>

#include "store/identifiers.h"
#include "store/stored_tool_calls.h"
#include "store/stored_usage.h"
#include "text/utf8.h"

namespace kelvo {
namespace {

// True when a message's entry holds nothing but the members that writing the message puts back
// from its fields, in the order it puts them. Such an entry is dropped once read: writing gives
// the same bytes without it, and a long chat then takes half the memory.
bool written_back_whole(const JsonValue& entry, const Message& message) {
    std::array<std::string_view, 13> order{};
    std::size_t count = 0;
    order[count++] = "role";
    order[count++] = "content";
    order[count++] = "time";
    if (message.model) order[count++] = "model";
    if (message.server) order[count++] = "server";
    if (message.stopped) order[count++] = "stopped";
    if (!message.thinking.empty()) order[count++] = "thinking";
    if (!message.tool_calls.empty()) order[count++] = "tool_calls";
    if (!message.tool_call_id.empty()) order[count++] = "tool_call_id";
    if (!message.tool_name.empty()) order[count++] = "tool_name";
    if (message.tool_error) order[count++] = "error";
    if (message.usage) order[count++] = "usage";
    if (!message.pictures.empty()) order[count++] = "pictures";
    std::size_t next = 0;
    for (const JsonMember& member : entry.as_object()) {
        if (member.key == "stopped" && !message.stopped) continue;  // never written back
        if (member.key == "error" && message.role == Role::Tool && !message.tool_error) continue;
        if (next == count || member.key != order[next]) return false;
        ++next;
    }
    return next == count;
}

class ChatReader {
public:
    ChatReader(std::string_view text, const ChatReadOptions& options) : text_(text), options_(options) {}

    Result<Chat> read() {
        JsonParseResult parsed = parse(text_);
        if (!parsed) return fail(locate(text_, parsed.error()));
        JsonValue& root = parsed.value();
        if (!root.is_object()) return fail("the file must hold one JSON object");

        Chat chat;
        chat.created = options_.default_time;
        chat.updated = options_.default_time;
        read_id(root, chat);

        Result<std::optional<std::string>> title = optional_text(root, "title");
        if (!title) return fail(title.error());
        if (*title) {
            std::string cut(first_characters(**title, kMaxTitleLength));
            if (!trim_white_space(cut).empty()) chat.title = std::move(cut);
        }
        Result<std::optional<std::string>> created = optional_text(root, "created");
        if (!created) return fail(created.error());
        if (*created) chat.created = **created;
        Result<std::optional<std::string>> updated = optional_text(root, "updated");
        if (!updated) return fail(updated.error());
        chat.updated = *updated ? **updated : chat.created;

        const std::array<std::pair<const char*, std::optional<std::string>*>, 3> settings{{
            {"system_prompt", &chat.system_prompt}, {"server", &chat.server}, {"model", &chat.model},
        }};
        for (const auto& [key, field] : settings) {
            Result<std::optional<std::string>> value = optional_text(root, key);
            if (!value) return fail(value.error());
            if (*value && !trim_white_space(**value).empty()) *field = **value;
        }

        if (const JsonValue* tools = get_present(root, "tools"); tools != nullptr && tools->is_bool()) {
            chat.tools = tools->as_bool();
        }
        if (JsonValue* messages = get(root, "messages"); messages != nullptr && !messages->is_null()) {
            if (!messages->is_array()) return fail(key_line(text_, "messages") + "\"messages\" must be a list.");
            std::size_t place = 0;
            chat.messages.reserve(messages->as_array().size());
            for (JsonValue& entry : messages->as_array()) {
                Result<Message> message = read_message(std::move(entry), ++place, chat.created);
                if (!message) return fail(message.error());
                chat.messages.push_back(std::move(message.value()));
            }
            // The messages now live in chat.messages; the member keeps only its place.
            messages->as_array().clear();
        }
        chat.extra = std::move(root);
        if (options_.import) set(chat.extra, "id", chat.id);  // the old id must not be written back
        return chat;
    }

private:
    void read_id(const JsonValue& root, Chat& chat) const {
        chat.id = read_stored_id(root).value_or(std::string());
        if (chat.id.empty()) chat.id = new_id();
    }

    std::optional<std::string> read_stored_id(const JsonValue& root) const {
        if (options_.import) return std::nullopt;  // an imported chat gets a fresh id
        if (options_.file_stem) {
            if (std::optional<std::string> id = slug(*options_.file_stem)) return id;
        }
        if (const JsonValue* id = get(root, "id"); id != nullptr && id->is_string()) return slug(id->as_string());
        return std::nullopt;
    }

    Result<std::optional<std::string>> optional_text(const JsonValue& object, const char* key) const {
        const JsonValue* value = get_present(object, key);
        if (value == nullptr) return std::optional<std::string>{};
        if (!value->is_string()) return fail(key_line(text_, key) + "\"" + key + "\" must be text.");
        return std::optional<std::string>{value->as_string()};
    }

    Failure message_fault(std::size_t place, const std::string& problem) const {
        return fail(key_line(text_, "messages") + "message " + std::to_string(place) + " " + problem + ".");
    }

    Result<Message> read_message(JsonValue entry, std::size_t place, const std::string& created) const {
        if (!entry.is_object()) return message_fault(place, "is not an object");
        Message message;
        message.extra = std::move(entry);
        JsonValue& object = message.extra;
        const JsonValue* role = get(object, "role");
        const std::string_view role_name =
            role != nullptr && role->is_string() ? std::string_view(role->as_string()) : std::string_view();
        if (role_name == "user") {
            message.role = Role::User;
        } else if (role_name == "assistant") {
            message.role = Role::Assistant;
        } else if (role_name == "tool") {
            message.role = Role::Tool;
        } else {
            message.role = Role::Other;  // carried along exactly as it was, nothing else examined
            return message;
        }
        JsonValue* content = get(object, "content");
        if (content == nullptr || !content->is_string()) return message_fault(place, "has no text in \"content\"");
        // The text is copied, not moved out of the tree: copies made while the tree lives lie
        // together, and the tree freed leaves one hole for the next chat read to fill, not holes
        // between the texts of all the messages kept.
        message.content = content->as_string();
        if (const JsonValue* stopped = get_present(object, "stopped")) {
            if (!stopped->is_bool()) return message_fault(place, "has a \"stopped\" that is not true or false");
            message.stopped = stopped->as_bool();
        }
        message.time = created;
        const std::array<const char*, 3> text_keys{"time", "model", "server"};
        for (const char* key : text_keys) {
            const JsonValue* value = get_present(object, key);
            if (value == nullptr) continue;
            if (!value->is_string()) return message_fault(place, std::string("has a \"") + key + "\" that is not text");
            if (std::string_view(key) == "time") message.time = value->as_string();
            if (std::string_view(key) == "model") message.model = value->as_string();
            if (std::string_view(key) == "server") message.server = value->as_string();
        }
        // Any value is allowed, as for every member the program does not read; only a text is
        // taken as the reply's thoughts.
        JsonValue* thinking = get(object, "thinking");
        if (thinking != nullptr && thinking->is_string()) message.thinking = thinking->as_string();
        if (Status tools = read_tool_members(object, message); !tools) return message_fault(place, tools.error());
        // Figures that are not the program's own stay as they were, unread.
        if (const JsonValue* usage = get_present(object, "usage"); usage != nullptr && message.role == Role::Assistant) {
            message.usage = read_stored_usage(*usage);
        }
        // A "pictures" member that cannot be read is kept as it is, like any member not the program's.
        if (const JsonValue* pictures = get(object, "pictures"); pictures != nullptr && message.role == Role::User) {
            message.pictures = read_pictures(*pictures).value_or(std::vector<Picture>{});
        }
        if (written_back_whole(message.extra, message)) {
            message.extra = JsonValue::object();
        } else {
            // The members keep their places for writing back.
            std::string().swap(content->as_string());
            if (!message.thinking.empty()) std::string().swap(thinking->as_string());
        }
        return message;
    }

    // The calls of a reply, and what a tool result answers.
    static Status read_tool_members(const JsonValue& object, Message& message) {
        if (const JsonValue* calls = get_present(object, "tool_calls"); calls != nullptr) {
            if (!calls->is_array()) return fail("has a \"tool_calls\" that is not a list");
            for (const JsonValue& entry : calls->as_array()) {
                std::optional<ToolCall> call = read_stored_tool_call(entry);
                if (!call) return fail("has a tool call without a function name");
                message.tool_calls.push_back(std::move(*call));
            }
        }
        const std::array<std::pair<const char*, std::string*>, 2> texts{{
            {"tool_call_id", &message.tool_call_id}, {"tool_name", &message.tool_name},
        }};
        for (const auto& [key, field] : texts) {
            const JsonValue* value = get_present(object, key);
            if (value == nullptr) continue;
            if (!value->is_string()) return fail(std::string("has a \"") + key + "\" that is not text");
            *field = value->as_string();
        }
        if (const JsonValue* error = get_present(object, "error"); error != nullptr && message.role == Role::Tool) {
            if (!error->is_bool()) return fail("has an \"error\" that is not true or false");
            message.tool_error = error->as_bool();
        }
        return {};
    }

    std::string_view text_;
    const ChatReadOptions& options_;
};

}  // namespace

Result<Chat> read_chat(std::string_view text, const ChatReadOptions& options) {
    return ChatReader(text, options).read();
}

}  // namespace kelvo
