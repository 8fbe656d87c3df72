// The chat file's text, written straight from the chat. A long chat is saved after every message
// and every reply; building a JSON tree of it first would copy every message each time. The
// layout is exactly what setting the chat's members on top of its `extra` and writing that in the
// indented form gives: members the program sets replace the first member of their name where it
// stands (later ones of the same name stay as they were), members it removes go wherever they
// stand, and members it adds come at the end in a fixed order.
#include <array>
#include <cstring>
#include <optional>

#include "store/chat_file.h"
#include "store/stored_tool_calls.h"
#include "store/stored_usage.h"

namespace kelvo {
namespace {

// One member the program writes: its name and what becomes of it.
struct WrittenMember {
    enum class Action { Set, Remove, Keep };
    std::string_view key;
    Action action = Action::Set;
    std::optional<std::string_view> text;  // set to a string value,
    const char* literal = nullptr;         // or to a literal spelled as it is ("null", "true", "1")
};

WrittenMember text_member(std::string_view key, std::string_view text) {
    return WrittenMember{key, WrittenMember::Action::Set, text, nullptr};
}

WrittenMember literal_member(std::string_view key, const char* literal) {
    return WrittenMember{key, WrittenMember::Action::Set, std::nullopt, literal};
}

// Every member of that name goes.
WrittenMember removed_member(std::string_view key) { return WrittenMember{key, WrittenMember::Action::Remove, std::nullopt, nullptr}; }

// Members of that name stay as they are, and none is added.
WrittenMember kept_member(std::string_view key) { return WrittenMember{key, WrittenMember::Action::Keep, std::nullopt, nullptr}; }

WrittenMember optional_member(std::string_view key, const std::optional<std::string>& text) {
    return text ? text_member(key, *text) : literal_member(key, "null");
}

// Writes an object's members one by one with the separators of the indented form.
class ObjectWriter {
public:
    ObjectWriter(std::string& out, std::size_t depth) : out_(out), depth_(depth) {}

    // A name from the file, written with whatever escapes it needs.
    void key(std::string_view name) {
        out_ += first_ ? "{\n" : ",\n";
        first_ = false;
        out_.append(2 * (depth_ + 1), ' ');
        append_json_string(out_, name);
        out_ += ": ";
    }

    // A name of the program's own, which needs no escapes: the line's start, the name and the
    // colon in one piece, as a long chat has many thousands of them.
    void plain_key(std::string_view name) {
        char line[64];
        const std::size_t indent = 2 * (depth_ + 1);
        if (name.size() + indent + 6 > sizeof line) return key(name);
        std::size_t at = 0;
        line[at++] = first_ ? '{' : ',';
        line[at++] = '\n';
        std::memset(line + at, ' ', indent);
        at += indent;
        line[at++] = '"';
        std::memcpy(line + at, name.data(), name.size());
        at += name.size();
        line[at++] = '"';
        line[at++] = ':';
        line[at++] = ' ';
        first_ = false;
        out_.append(line, at);
    }

    void member(const JsonMember& member) {
        key(member.key);
        append_pretty_at(out_, member.value, depth_ + 1);
    }

    void member(const WrittenMember& written) {
        plain_key(written.key);
        if (written.text) {
            append_json_string(out_, *written.text);
        } else {
            out_ += written.literal;
        }
    }

    // Members the caller writes itself go through plain_key() and then out().
    std::string& out() { return out_; }

    void close() {
        if (first_) {
            out_ += "{}";
            return;
        }
        out_ += '\n';
        out_.append(2 * depth_, ' ');
        out_ += '}';
    }

private:
    std::string& out_;
    std::size_t depth_;
    bool first_ = true;
};

const JsonObject& members_of(const JsonValue& value) {
    static const JsonObject none;
    return value.is_object() ? value.as_object() : none;
}

// The members of `base` with the written ones put in: each replaces the first member of its name
// (or, when not present, removes every member of its name); those not found come at the end, in
// their order. `write_own(index, writer)` writes written member `index` when it needs more than
// a string or a literal (the list of messages).
template <std::size_t N, class WriteOwn>
void write_members(ObjectWriter& writer, const JsonObject& base, const std::array<WrittenMember, N>& written,
                   WriteOwn&& write_own) {
    using Action = WrittenMember::Action;
    std::array<bool, N> placed{};
    for (const JsonMember& member : base) {
        std::size_t k = 0;
        while (k < N && written[k].key != member.key) ++k;
        if (k == N || written[k].action == Action::Keep || (written[k].action == Action::Set && placed[k])) {
            writer.member(member);  // not the program's, or a later one of the same name
        } else if (written[k].action == Action::Set) {
            placed[k] = true;
            if (!write_own(k, writer)) writer.member(written[k]);
        }
    }
    for (std::size_t k = 0; k < N; ++k) {
        if (placed[k] || written[k].action != Action::Set) continue;
        if (!write_own(k, writer)) writer.member(written[k]);
    }
}

const char* role_name(Role role) {
    switch (role) {
        case Role::User: return "user";
        case Role::Assistant: return "assistant";
        case Role::Tool: return "tool";
        case Role::Other: break;
    }
    return "";
}

void write_message(std::string& out, const Message& message) {
    if (message.role == Role::Other) {
        append_pretty_at(out, message.extra, 2);
        return;
    }
    constexpr std::size_t kToolCalls = 7;
    constexpr std::size_t kUsage = 11;
    constexpr std::size_t kPictures = 12;
    const std::array<WrittenMember, 13> written = {
        text_member("role", role_name(message.role)),
        text_member("content", message.content),
        text_member("time", message.time),
        message.model ? text_member("model", *message.model) : removed_member("model"),
        message.server ? text_member("server", *message.server) : removed_member("server"),
        message.stopped ? literal_member("stopped", "true") : removed_member("stopped"),
        // Without thoughts of its own, whatever the file held under the name stays as it was.
        message.thinking.empty() ? kept_member("thinking") : text_member("thinking", message.thinking),
        message.tool_calls.empty() ? removed_member("tool_calls") : literal_member("tool_calls", "[]"),
        message.tool_call_id.empty() ? removed_member("tool_call_id") : text_member("tool_call_id", message.tool_call_id),
        message.tool_name.empty() ? removed_member("tool_name") : text_member("tool_name", message.tool_name),
        message.role != Role::Tool ? kept_member("error")
        : message.tool_error       ? literal_member("error", "true")
                                   : removed_member("error"),
        // Figures the program did not read stay as they were.
        message.usage ? literal_member("usage", "{}") : kept_member("usage"),
        // Without pictures of its own, whatever the file held under the name stays as it was.
        message.pictures.empty() ? kept_member("pictures") : literal_member("pictures", "[]"),
    };
    ObjectWriter writer(out, 2);
    write_members(writer, members_of(message.extra), written, [&](std::size_t k, ObjectWriter& into) {
        if (k == kToolCalls) {
            into.plain_key("tool_calls");
            append_pretty_at(into.out(), stored_tool_calls(message.tool_calls), 3);
            return true;
        }
        if (k == kUsage) {
            into.plain_key("usage");
            append_pretty_at(into.out(), stored_usage(*message.usage), 3);
            return true;
        }
        if (k == kPictures) {
            into.plain_key("pictures");
            append_pretty_at(into.out(), stored_pictures(message.pictures), 3);
            return true;
        }
        return false;
    });
    writer.close();
}

void write_messages(std::string& out, const std::vector<Message>& messages) {
    if (messages.empty()) {
        out += "[]";
        return;
    }
    out += "[\n";
    for (std::size_t k = 0; k < messages.size(); ++k) {
        out.append(4, ' ');
        write_message(out, messages[k]);
        if (k + 1 < messages.size()) out += ',';
        out += '\n';
    }
    out += "  ]";
}

}  // namespace

std::string write_chat(const Chat& chat) {
    const JsonObject& base = members_of(chat.extra);
    bool has_version = false;
    for (const JsonMember& member : base) has_version = has_version || member.key == "version";

    constexpr std::size_t kMessages = 9;
    const std::array<WrittenMember, 10> written = {
        // An existing version stays as it is, whatever it holds.
        has_version ? kept_member("version") : literal_member("version", "1"),
        text_member("id", chat.id),
        text_member("title", chat.title),
        text_member("created", chat.created),
        text_member("updated", chat.updated),
        optional_member("system_prompt", chat.system_prompt),
        optional_member("server", chat.server),
        optional_member("model", chat.model),
        chat.tools ? removed_member("tools") : literal_member("tools", "false"),
        literal_member("messages", "[]"),  // written by write_messages
    };

    std::size_t size = 256;
    for (const Message& message : chat.messages) size += message.content.size() + message.thinking.size() + 160;
    std::string out;
    out.reserve(size);
    ObjectWriter writer(out, 0);
    write_members(writer, base, written, [&](std::size_t k, ObjectWriter& into) {
        if (k != kMessages) return false;
        into.plain_key("messages");
        write_messages(into.out(), chat.messages);
        return true;
    });
    writer.close();
    out += '\n';
    return out;
}

}  // namespace kelvo
