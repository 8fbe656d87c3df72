// The quick check of a chat file's text against the chat file reader itself: whatever the check
// is sure of, the reader must agree with, on good texts, broken ones and texts broken at random.
#include <gtest/gtest.h>

#include "store/chat_file.h"
#include "store/chat_file_check.h"
#include "text/utf8.h"

namespace kelvo {
namespace {

using V = ChatTextVerdict;

// Runs the full reader with the stem abc, no import and a fixed default time, and reports only
// whether it succeeded. Every sure verdict of the check is judged by it.
bool reader_accepts(const std::string& text) {
    return read_chat(text, ChatReadOptions{"abc", false, "2026-10-21T10:24:00"}).ok();
}

// Names each verdict so that a failed comparison prints words. The final return is reached only by
// a value outside the three enumerators.
const char* name_of(V verdict) {
    switch (verdict) {
        case V::Readable: return "readable";
        case V::Unreadable: return "unreadable";
        case V::Unsure: return "unsure";
    }
    return "?";
}

// Builds depth opening brackets followed by as many closing ones, so nested(3) is [[[]]]. Inside
// the top object nested(127) reads and nested(128) does not. Inside a message's object, list and
// object, 125 reads and 126 does not. Both therefore allow 128 levels, counting the outer object.
std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(ChatFileCheck, AgreesWithTheReaderOnATableOfTexts) {
    struct Case {
        std::string text;
        V verdict;
    };
    const std::string user = "{\"role\": \"user\", \"content\": \"x\"";
    const std::vector<Case> cases = {
        // Good.
        {"{}", V::Readable},
        {" \t\r\n{ } \n", V::Readable},
        {"{\"title\": null, \"created\": \"c\", \"updated\": \"u\", \"system_prompt\": null, \"server\": \"s\", "
         "\"model\": \"\", \"messages\": null, \"id\": 5, \"version\": [7]}",
         V::Readable},
        {"{\"title\": \"a\", \"title\": 5, \"messages\": [], \"messages\": 3}", V::Readable},  // first one counts
        {"{\"messages\": [" + user + ", \"stopped\": true, \"time\": null, \"model\": \"m\", \"server\": \"s\"}]}",
         V::Readable},
        {"{\"messages\": [" + user + ", \"stopped\": null}, " + user + ", \"stopped\": false, \"stopped\": 3}]}",
         V::Readable},
        {"{\"messages\": [{\"role\": \"system\"}, {\"role\": 5, \"content\": 1}, {}, {\"role\": \"User\"}]}",
         V::Readable},
        {"{\"messages\": [{\"role\": \"assistant\", \"role\": \"user\", \"content\": \"\"}]}", V::Readable},
        {"{\"a\": [true, false, null, -0, 0, 0.5, -12.25, 123456789012345678901234567890, \"\", {}, []]}",
         V::Readable},
        {"{\"a\": \"\\\" \\\\ \\/ \\b \\f \\n \\r \\t \\u00e9 \\uD83D\\uDE00 \\ud83d \\ude00 \\ud83dx \\ud83d\\u0041\"}",
         V::Readable},
        {"{\"a\": \"raw\tcontrol\x01 and\nline feed\", \"caf\xc3\xa9\": \"\xf0\x9f\x99\x82\"}", V::Readable},
        {"{\"a\": " + nested(127) + "}", V::Readable},
        {"{\"messages\": [{\"role\": \"system\", \"deep\": " + nested(125) + "}]}", V::Readable},
        {"{\"a\": 1" + std::string(307, '0') + "}", V::Readable},

        // Broken JSON.
        {"", V::Unreadable},
        {"   ", V::Unreadable},
        {"[]", V::Unreadable},
        {"1", V::Unreadable},
        {"\"x\"", V::Unreadable},
        {"null", V::Unreadable},
        {"{", V::Unreadable},
        {"{}x", V::Unreadable},
        {"{} {}", V::Unreadable},
        {"{}}", V::Unreadable},
        {"\xef\xbb\xbf{}", V::Unreadable},
        {"{\"a\":}", V::Unreadable},
        {"{\"a\" 1}", V::Unreadable},
        {"{\"a\":1,}", V::Unreadable},
        {"{,}", V::Unreadable},
        {"{'a':1}", V::Unreadable},
        {"{a:1}", V::Unreadable},
        {"{\"a\":tru}", V::Unreadable},
        {"{\"a\":nul}", V::Unreadable},
        {"{\"a\":True}", V::Unreadable},
        {"{\"a\":01}", V::Unreadable},
        {"{\"a\":1.}", V::Unreadable},
        {"{\"a\":-}", V::Unreadable},
        {"{\"a\":+1}", V::Unreadable},
        {"{\"a\":.5}", V::Unreadable},
        {"{\"a\":1+2}", V::Unreadable},
        {"{\"a\":1.2.3}", V::Unreadable},
        {"{\"a\":1e}", V::Unreadable},
        {"{\"a\":\"\\x\"}", V::Unreadable},
        {"{\"a\":\"\\u12g4\"}", V::Unreadable},
        {"{\"a\":\"\\u12\"}", V::Unreadable},
        {"{\"a\":\"\\ud83d\\u12\"}", V::Unreadable},
        {"{\"a\":\"abc}", V::Unreadable},
        {"{\"a\":\"\\", V::Unreadable},
        {"{\"a\":[1,]}", V::Unreadable},
        {"{\"a\":[1 2]}", V::Unreadable},
        {"{\"a\":[1}", V::Unreadable},
        {"{\"a\":{\"b\":1]}", V::Unreadable},
        {"{\"a\":\"\xff\"}", V::Unreadable},
        {"{\"a\":\"\xc3\"}", V::Unreadable},
        {"{\"a\":\"\xed\xa0\x80\"}", V::Unreadable},
        {"{\"\xc3\":1}", V::Unreadable},
        {"{\"a\":1}\xff", V::Unreadable},
        {"{\"a\": " + nested(128) + "}", V::Unreadable},
        {"{\"messages\": [{\"role\": \"system\", \"deep\": " + nested(126) + "}]}", V::Unreadable},

        // Good JSON that is not a chat.
        {"{\"title\": 5}", V::Unreadable},
        {"{\"created\": false}", V::Unreadable},
        {"{\"updated\": []}", V::Unreadable},
        {"{\"system_prompt\": 1}", V::Unreadable},
        {"{\"server\": {}}", V::Unreadable},
        {"{\"model\": true}", V::Unreadable},
        {"{\"messages\": {}}", V::Unreadable},
        {"{\"messages\": \"\"}", V::Unreadable},
        {"{\"messages\": [3]}", V::Unreadable},
        {"{\"messages\": [{}, null]}", V::Unreadable},
        {"{\"messages\": [{\"role\": \"user\"}]}", V::Unreadable},
        {"{\"messages\": [{\"role\": \"user\", \"content\": null}]}", V::Unreadable},
        {"{\"messages\": [{\"role\": \"assistant\", \"content\": [\"x\"]}]}", V::Unreadable},
        {"{\"messages\": [" + user + ", \"stopped\": \"yes\"}]}", V::Unreadable},
        {"{\"messages\": [" + user + ", \"stopped\": 0}]}", V::Unreadable},
        {"{\"messages\": [" + user + ", \"time\": 1}]}", V::Unreadable},
        {"{\"messages\": [" + user + ", \"model\": false}]}", V::Unreadable},
        {"{\"messages\": [" + user + ", \"server\": {}}]}", V::Unreadable},
        {"{\"messages\": [" + user + "}, 3]}", V::Unreadable},
        {"{\"messages\": [" + user + "}, {\"role\": \"system\", \"x\": tru}]}", V::Unreadable},

        // Left to the reader.
        {"{\"a\": 1e5}", V::Unsure},
        {"{\"a\": 1E-400}", V::Unsure},
        {"{\"a\": 1e999}", V::Unsure},
        {"{\"a\": 1" + std::string(308, '0') + "}", V::Unsure},
        {"{\"ti\\u0074le\": 5}", V::Unsure},
        {"{\"messages\": [{\"role\": \"us\\u0065r\"}]}", V::Unsure},
        {"{\"messages\": [{\"r\\u006fle\": \"user\"}]}", V::Unsure},
    };
    for (const Case& c : cases) {
        const V verdict = check_chat_text(c.text);
        // Comparing names rather than enum values makes the failure message show which verdict
        // came out.
        EXPECT_EQ(name_of(verdict), std::string(name_of(c.verdict))) << c.text;
        // An Unsure verdict promises nothing, so only Readable and Unreadable are held to the
        // reader's answer.
        if (verdict != V::Unsure) {
            EXPECT_EQ(verdict == V::Readable, reader_accepts(c.text)) << c.text;
        }
    }
}

// A chat file as the program writes it, with a bit of everything, broken one byte at a time in
// every place: deleted, replaced and with a byte put in front.
TEST(ChatFileCheck, AgreesWithTheReaderOnTextsBrokenAnywhere) {
    // The chat mixes several kinds of value: a non-ASCII model name, unknown chat members with
    // nested values, control bytes and quotes in a user text, a stopped reply, and a message of
    // another role kept as it stands.
    Chat chat = new_chat("2026-10-21T10:24:00");
    chat.id = "abc";
    chat.model = "m\xc3\xa9";
    chat.extra = JsonValue::object({{"pinned", true}, {"n", -1.5}, {"list", JsonValue::array({nullptr, false})}});
    push(chat, Role::User, "hi \"you\"\n\x01", "t");
    Message& reply = push(chat, Role::Assistant, "\xf0\x9f\x99\x82 ok", "t");
    reply.model = "m";
    reply.stopped = true;
    Message other;
    other.role = Role::Other;
    other.extra = JsonValue::object({{"role", "system"}, {"x", JsonValue::object()}});
    chat.messages.push_back(other);
    const std::string text = write_chat(chat);
    // Every broken text below is a one-byte change of this text, so the text itself must pass
    // first.
    ASSERT_EQ(check_chat_text(text), V::Readable);

    // Twenty-one bytes are taken from the literal by its length and the NUL byte is appended on
    // its own, giving 22 bytes to put into the text.
    const std::string bytes = std::string("\"\\{}[],: \nx0-e.tfnu\x80\xc3", 21) + std::string(1, '\0');
    std::size_t checked = 0;
    std::size_t unsure = 0;
    // Counts unsure verdicts apart and checks the rest against the reader. Its ASSERT ends only
    // the lambda, so the loop has to look for a fatal failure after each position.
    const auto compare = [&](const std::string& broken) {
        const V verdict = check_chat_text(broken);
        if (verdict == V::Unsure) {
            ++unsure;
            return;
        }
        ++checked;
        ASSERT_EQ(verdict == V::Readable, reader_accepts(broken)) << broken;
    };
    // The position runs one past the last byte so that a byte can also be put at the end; deleting
    // and replacing need a byte at the position. A text of n bytes thus gives n deletions plus 22
    // × (n + n + 1) replacements and insertions.
    for (std::size_t at = 0; at <= text.size(); ++at) {
        if (at < text.size()) compare(text.substr(0, at) + text.substr(at + 1));
        for (const char byte : bytes) {
            if (at < text.size()) compare(text.substr(0, at) + byte + text.substr(at + 1));
            compare(text.substr(0, at) + byte + text.substr(at));
        }
        if (HasFatalFailure()) return;
    }
    // Unsure verdicts must stay under one in fifty of the sure ones. With 10,000 compared texts,
    // at most 199 may be unsure.
    EXPECT_LT(unsure, checked / 50) << "the quick check should rarely leave the verdict to the reader";
}

// Every sequence of up to three bytes after a non-ASCII one, and the four-byte ones near every
// boundary: the check takes a string's bytes exactly when they are UTF-8 as the reader judges it.
TEST(ChatFileCheck, TakesExactlyTheUtf8TheReaderTakes) {
    // Puts the bytes in as the value of a string member and requires the check's Readable verdict
    // to match is_valid_utf8 on the same bytes.
    const auto agrees = [](const std::string& bytes) {
        if (bytes.find_first_of("\"\\") != std::string::npos) return true;  // those would end or escape
        const V verdict = check_chat_text("{\"a\": \"" + bytes + "\"}");
        return (verdict == V::Readable) == is_valid_utf8(bytes);
    };
    // Every lead byte from 0x80 up is paired with every second byte, and each pair with every
    // third byte: 128 × 256 × 256, about 8.4 million three-byte strings.
    for (int lead = 0x80; lead <= 0xFF; ++lead) {
        for (int second = 0; second <= 0xFF; ++second) {
            const std::string two = {static_cast<char>(lead), static_cast<char>(second)};
            ASSERT_TRUE(agrees(two)) << lead << " " << second;
            // The lone lead byte is tried too, so a sequence cut after its first byte is covered.
            ASSERT_TRUE(agrees(two.substr(0, 1)));
            // For two bytes the check is also compared with the reader directly. It must find the
            // text readable exactly when the pair has no quote or backslash and the reader accepts
            // it.
            ASSERT_EQ(check_chat_text("{\"a\": \"" + two + "\"}") == V::Readable,
                      two.find_first_of("\"\\") == std::string::npos && reader_accepts("{\"a\": \"" + two + "\"}"))
                << lead << " " << second;
            for (int third = 0; third <= 0xFF; ++third) {
                ASSERT_TRUE(agrees(two + static_cast<char>(third))) << lead << " " << second << " " << third;
                // Only leads of 0xF0 and above get a fourth byte, from just five values. These are
                // two ASCII values, the first and last continuation bytes 0x80 and 0xBF, and 0xC0
                // just past them.
                if (lead < 0xF0) continue;
                for (const int fourth : {0x41, 0x7F, 0x80, 0xBF, 0xC0}) {
                    ASSERT_TRUE(agrees(two + static_cast<char>(third) + static_cast<char>(fourth)))
                        << lead << " " << second << " " << third << " " << fourth;
                }
            }
        }
    }
}

// Whatever the writer writes, the check finds readable; it needs the reader only for the rare
// members it leaves to it.
TEST(ChatFileCheck, EverythingTheWriterWritesIsReadable) {
    Chat chat = new_chat("2026-10-21T10:24:00");
    // The explicit length of 6 keeps the NUL byte. Along with a control byte, a quote, a backslash
    // and a byte that is never UTF-8, it exercises the writer's escaping.
    chat.title = std::string("t\0\x1f\"\\\xff", 6);
    chat.system_prompt = "\xe2\x80\xa8";
    chat.extra = JsonValue::object({{"big", 1e300}, {"small", 1e-300}, {"neg", -0.0}});
    // Fifty messages alternate user and assistant. Each has k copies of one control byte as
    // content, every third is stopped, and each has an extra key with quotes that must be escaped.
    for (int k = 0; k < 50; ++k) {
        Message& message = push(chat, k % 2 == 0 ? Role::User : Role::Assistant, std::string(k, '\x1b'), "");
        message.stopped = k % 3 == 0;
        message.extra = JsonValue::object({{"key \"quoted\"", k}});
    }
    const std::string text = write_chat(chat);
    // A key written with an escape might spell a name the reader looks at.
    EXPECT_EQ(check_chat_text(text), V::Unsure);
    EXPECT_TRUE(reader_accepts(text));
    // With every extra key plain, no key is written with an escape and the check can decide alone.
    for (Message& message : chat.messages) message.extra = JsonValue::object({{"key", "plain"}});
    EXPECT_EQ(check_chat_text(write_chat(chat)), V::Readable);
}

}  // namespace
}  // namespace kelvo
