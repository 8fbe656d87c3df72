#include "store/chat_file_check.h"

#include <cstring>

#include "json/json_chars.h"
#include "json/json_string_scan.h"
#include "text/utf8.h"

namespace kelvo {
namespace {

// A number of at most this many integer digits and no exponent is below 1e308, so it fits a
// double; longer ones might not, and are left to the reader.
constexpr std::size_t kMaxSureDigits = 308;

enum class Kind { Null, Bool, Number, String, Array, Object };

// A string as written: its content between the quotes, and whether it holds escapes.
struct Written {
    std::string_view content;
    bool escaped = false;
};

// The members of the chat and of a message that the reader looks at, and what it needs of them.
enum class Rule { Any, TextOrNull, BoolOrNull, ListOrNull };

// The members the reader reads, told apart by their length first, so that most names take one
// comparison of known length.
enum ChatMember : std::size_t {
    kTitle, kCreated, kUpdated, kSystemPrompt, kChatServer, kChatModel, kMessages, kOtherChatMember
};

ChatMember chat_member(std::string_view key) {
    switch (key.size()) {
        case 5:
            if (key == "title") return kTitle;
            if (key == "model") return kChatModel;
            break;
        case 6:
            if (key == "server") return kChatServer;
            break;
        case 7:
            if (key == "created") return kCreated;
            if (key == "updated") return kUpdated;
            break;
        case 8:
            if (key == "messages") return kMessages;
            break;
        case 13:
            if (key == "system_prompt") return kSystemPrompt;
            break;
    }
    return kOtherChatMember;
}

enum MessageMember : std::size_t { kRole, kContent, kStopped, kTime, kModel, kServer, kOtherMessageMember };

MessageMember message_member(std::string_view key) {
    switch (key.size()) {
        case 4:
            if (key == "role") return kRole;
            if (key == "time") return kTime;
            break;
        case 5:
            if (key == "model") return kModel;
            break;
        case 6:
            if (key == "server") return kServer;
            break;
        case 7:
            if (key == "content") return kContent;
            if (key == "stopped") return kStopped;
            break;
    }
    return kOtherMessageMember;
}

class Checker {
public:
    explicit Checker(std::string_view text) : p_(text.data()), n_(text.size()) {}

    ChatTextVerdict run() {
        skip_space();
        // Anything but an object is refused, whether or not it is JSON.
        if (i_ >= n_ || p_[i_] != '{') return ChatTextVerdict::Unreadable;
        if (!chat()) return verdict_;
        skip_space();
        return i_ == n_ ? ChatTextVerdict::Readable : ChatTextVerdict::Unreadable;
    }

private:
    bool fail() { return false; }
    bool unsure() {
        verdict_ = ChatTextVerdict::Unsure;
        return false;
    }

    void skip_space() {
        while (i_ < n_ && (p_[i_] == ' ' || p_[i_] == '\n' || p_[i_] == '\r' || p_[i_] == '\t')) ++i_;
    }

    // At the opening quote: moves past the closing one. The reader refuses a string whose bytes
    // are not UTF-8; escapes always stand for well-formed UTF-8, and the bytes of an escape are
    // ASCII, so looking at the bytes as written is enough. (Outside strings every byte must be
    // JSON punctuation, so no other non-ASCII byte can pass.)
    bool string(Written& written) {
        const std::size_t start = ++i_;
        written.escaped = false;
        for (;;) {
            i_ += plain_string_run<PlainStringStops::AlsoNonAscii>(p_ + i_, n_ - i_);
            if (i_ >= n_) return fail();  // unterminated
            const auto c = static_cast<unsigned char>(p_[i_]);
            if (c == '"') break;
            if (c == '\\') {
                written.escaped = true;
                if (!escape()) return fail();
            } else if (c >= 0x80) {
                const std::size_t length = utf8_sequence_length(reinterpret_cast<const unsigned char*>(p_ + i_), n_ - i_);
                if (length == 0) return fail();
                i_ += length;
            } else {
                ++i_;  // an ordinary byte among the last few
            }
        }
        written.content = std::string_view(p_ + start, i_ - start);
        ++i_;
        return true;
    }

    // At a backslash. A high surrogate's partner is an escape of its own as far as validity goes:
    // the reader takes a pair or reads the second again alone, and either way needs it well-formed.
    bool escape() {
        const std::size_t length = json_escape_length(p_ + i_, n_ - i_);
        if (length == 0) return fail();
        i_ += length;
        return true;
    }

    bool number() {
        std::size_t j = i_;
        if (p_[j] == '-') ++j;
        const std::size_t digits = j;
        if (j < n_ && p_[j] == '0') {
            ++j;
        } else if (j < n_ && is_ascii_digit(p_[j])) {
            while (j < n_ && is_ascii_digit(p_[j])) ++j;
        } else {
            return fail();
        }
        const std::size_t integer_digits = j - digits;
        if (j < n_ && p_[j] == '.') {
            ++j;
            if (j >= n_ || !is_ascii_digit(p_[j])) return fail();
            while (j < n_ && is_ascii_digit(p_[j])) ++j;
        }
        bool exponent = false;
        if (j < n_ && (p_[j] == 'e' || p_[j] == 'E')) {
            exponent = true;
            ++j;
            if (j < n_ && (p_[j] == '+' || p_[j] == '-')) ++j;
            if (j >= n_ || !is_ascii_digit(p_[j])) return fail();
            while (j < n_ && is_ascii_digit(p_[j])) ++j;
        }
        if (j < n_ && is_number_byte(p_[j])) return fail();
        if (exponent || integer_digits > kMaxSureDigits) return unsure();  // it might not fit a double
        i_ = j;
        return true;
    }

    bool literal(std::string_view word) {
        if (n_ - i_ < word.size() || std::memcmp(p_ + i_, word.data(), word.size()) != 0) return fail();
        i_ += word.size();
        return true;
    }

    // Any value, inside `depth` open containers.
    bool value(int depth, Kind& kind) {
        skip_space();
        if (i_ >= n_) return fail();
        switch (p_[i_]) {
            case '"': {
                kind = Kind::String;
                Written ignored;
                return string(ignored);
            }
            case '{':
                kind = Kind::Object;
                return object(depth, [&](std::string_view, bool) {
                    Kind member;
                    return value(depth + 1, member);
                });
            case '[':
                kind = Kind::Array;
                return array(depth, [&] {
                    Kind item;
                    return value(depth + 1, item);
                });
            case 't':
                kind = Kind::Bool;
                return literal("true");
            case 'f':
                kind = Kind::Bool;
                return literal("false");
            case 'n':
                kind = Kind::Null;
                return literal("null");
            default:
                kind = Kind::Number;
                return p_[i_] == '-' || is_ascii_digit(p_[i_]) ? number() : fail();
        }
    }

    // At '{' inside `depth` open containers: for each member, on_member(key, key_escaped) reads
    // its value.
    template <class OnMember>
    bool object(int depth, OnMember&& on_member) {
        if (depth >= static_cast<int>(kMaxJsonDepth)) return fail();
        ++i_;
        skip_space();
        if (i_ < n_ && p_[i_] == '}') {
            ++i_;
            return true;
        }
        for (;;) {
            if (i_ >= n_ || p_[i_] != '"') return fail();
            Written key;
            if (!string(key)) return false;
            skip_space();
            if (i_ >= n_ || p_[i_] != ':') return fail();
            ++i_;
            if (!on_member(key.content, key.escaped)) return false;
            skip_space();
            if (i_ < n_ && p_[i_] == ',') {
                ++i_;
                skip_space();
                continue;
            }
            if (i_ < n_ && p_[i_] == '}') {
                ++i_;
                return true;
            }
            return fail();
        }
    }

    // At '[' inside `depth` open containers: on_item() reads each item.
    template <class OnItem>
    bool array(int depth, OnItem&& on_item) {
        if (depth >= static_cast<int>(kMaxJsonDepth)) return fail();
        ++i_;
        skip_space();
        if (i_ < n_ && p_[i_] == ']') {
            ++i_;
            return true;
        }
        for (;;) {
            if (!on_item()) return false;
            skip_space();
            if (i_ < n_ && p_[i_] == ',') {
                ++i_;
                continue;
            }
            if (i_ < n_ && p_[i_] == ']') {
                ++i_;
                return true;
            }
            return fail();
        }
    }

    static bool allowed(Rule rule, Kind kind) {
        switch (rule) {
            case Rule::Any: return true;
            case Rule::TextOrNull: return kind == Kind::String || kind == Kind::Null;
            case Rule::BoolOrNull: return kind == Kind::Bool || kind == Kind::Null;
            case Rule::ListOrNull: return kind == Kind::Array || kind == Kind::Null;
        }
        return false;
    }

    // The top-level object. The reader takes the first member of each name it reads.
    bool chat() {
        bool seen[kOtherChatMember] = {};
        return object(0, [&](std::string_view key, bool escaped) {
            if (escaped) return unsure();  // it may spell a name the reader looks at
            const ChatMember name = chat_member(key);
            Kind kind;
            if (name == kOtherChatMember || seen[name]) return value(1, kind);
            seen[name] = true;
            if (name != kMessages) return value(1, kind) && (allowed(Rule::TextOrNull, kind) || fail());
            skip_space();
            if (i_ < n_ && p_[i_] == '[') return array(1, [&] { return message(); });
            return value(1, kind) && (allowed(Rule::ListOrNull, kind) || fail());
        });
    }

    // One entry of the messages list. Entries whose role is not "user" or "assistant" are carried
    // along unread, but must still be JSON.
    bool message() {
        skip_space();
        if (i_ >= n_ || p_[i_] != '{') return fail();  // not an object: refused, JSON or not
        // By member: role, content (checked below), stopped, time, model, server.
        static constexpr Rule kRules[kOtherMessageMember] = {Rule::Any,        Rule::Any,        Rule::BoolOrNull,
                                                             Rule::TextOrNull, Rule::TextOrNull, Rule::TextOrNull};
        bool spoken = false;  // the role is "user" or "assistant"
        bool seen[kOtherMessageMember] = {};
        Kind kinds[kOtherMessageMember] = {};
        const bool read = object(2, [&](std::string_view key, bool escaped) {
            if (escaped) return unsure();
            const MessageMember name = message_member(key);
            Kind kind;
            if (name == kOtherMessageMember || seen[name]) return value(3, kind);
            seen[name] = true;
            skip_space();
            if (name == kRole && i_ < n_ && p_[i_] == '"') {
                kinds[name] = Kind::String;
                Written role;
                if (!string(role)) return false;
                if (role.escaped) return unsure();
                spoken = role.content == "user" || role.content == "assistant";
                return true;
            }
            return value(3, kinds[name]);
        });
        if (!read || !spoken) return read;
        if (!seen[kContent] || kinds[kContent] != Kind::String) {
            return fail();  // no text in "content"
        }
        for (std::size_t k = 0; k < kOtherMessageMember; ++k) {
            if (seen[k] && !allowed(kRules[k], kinds[k])) return fail();
        }
        return true;
    }

    const char* p_;
    std::size_t n_;
    std::size_t i_ = 0;
    ChatTextVerdict verdict_ = ChatTextVerdict::Unreadable;
};

}  // namespace

ChatTextVerdict check_chat_text(std::string_view text) { return Checker(text).run(); }

}  // namespace kelvo
