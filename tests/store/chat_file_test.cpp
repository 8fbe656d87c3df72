/*
 * Tests read_chat and write_chat on chat file texts. The reader takes the file's stem, an import
 * flag and a default time. It either refuses a text with a message naming the line and the fault,
 * or fills in what the file leaves out: id, title, times and roles. The writer puts known members
 * in a fixed order, with null for unset settings, and keeps unknown members at their places.
 * Writing what it read gives back the same text.
 */
#include <gtest/gtest.h>

#include "store/chat_file.h"

namespace kelvo {
namespace {

const std::string kDefaultTime = "2026-10-21T10:24:00";

// Reads with the stem abc by default, no import, and kDefaultTime for any missing time. Without a
// stem, the id comes from the file's member, or is made new on import.
Result<Chat> read(const std::string& text, std::optional<std::string> stem = "abc", bool import = false) {
    return read_chat(text, ChatReadOptions{std::move(stem), import, kDefaultTime});
}

TEST(ChatFileRead, RefusedFilesNameTheirFault) {
    struct Case {
        std::string text;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"{", "line 1, column 2: expected string key"},
        {"[1]", "the file must hold one JSON object"},
        {"{\n\"title\": 5}", "line 2: \"title\" must be text."},
        {"{\n\"created\": false}", "line 2: \"created\" must be text."},
        {"{\"updated\": []}", "line 1: \"updated\" must be text."},
        {"{\"system_prompt\": 1}", "line 1: \"system_prompt\" must be text."},
        {"{\"server\": 1}", "line 1: \"server\" must be text."},
        {"{\"model\": {}}", "line 1: \"model\" must be text."},
        {"{\n\"messages\": {}}", "line 2: \"messages\" must be a list."},
        {"{\n\"messages\": [3]}", "line 2: message 1 is not an object."},
        {"{\"messages\": [{\"role\": \"user\"}]}", "line 1: message 1 has no text in \"content\"."},
        {"{\"messages\": [{\"role\": \"user\", \"content\": null}]}", "line 1: message 1 has no text in \"content\"."},
        {"{\"messages\": [{\"role\": \"user\", \"content\": \"\"}, {\"role\": \"assistant\", \"content\": \"x\", "
         "\"stopped\": \"yes\"}]}",
         "line 1: message 2 has a \"stopped\" that is not true or false."},
        {"{\"messages\": [{\"role\": \"user\", \"content\": \"x\", \"time\": 1}]}",
         "line 1: message 1 has a \"time\" that is not text."},
        {"{\"messages\": [{\"role\": \"assistant\", \"content\": \"x\", \"model\": 1}]}",
         "line 1: message 1 has a \"model\" that is not text."},
        {"{\"messages\": [{\"role\": \"assistant\", \"content\": \"x\", \"server\": true}]}",
         "line 1: message 1 has a \"server\" that is not text."},
    };
    for (const Case& c : cases) {
        // An accepted text would leave no error to compare, so the test stops there.
        Result<Chat> chat = read(c.text);
        ASSERT_FALSE(chat) << c.text;
        EXPECT_EQ(chat.error(), c.message) << c.text;
    }
}

// An empty object is a valid chat. The id comes from the stem abc, the title falls back to New
// chat, and both times take the default.
TEST(ChatFileRead, EmptyObjectIsANewChatNamedAfterItsFile) {
    Result<Chat> chat = read("{}");
    ASSERT_TRUE(chat) << chat.error();
    EXPECT_EQ(chat->id, "abc");
    EXPECT_EQ(chat->title, "New chat");
    EXPECT_EQ(chat->created, kDefaultTime);
    EXPECT_EQ(chat->updated, kDefaultTime);
    EXPECT_TRUE(chat->messages.empty());
}

TEST(ChatFileRead, IdTitleTimesAndSettings) {
    Result<Chat> chat = read("{\"id\": \"other\", \"title\": \"" + std::string(200, 't') +
                             "\", \"created\": \"2025-01-01T00:00:00\", \"server\": \"  \", \"model\": \"m\"}");
    ASSERT_TRUE(chat) << chat.error();
    EXPECT_EQ(chat->id, "abc");  // the file name wins over the member
    EXPECT_EQ(chat->title, std::string(120, 't'));
    EXPECT_EQ(chat->updated, "2025-01-01T00:00:00");  // a missing updated follows created
    EXPECT_FALSE(chat->server);                       // blank counts as none
    EXPECT_EQ(chat->model, "m");

    // Without a stem, the id member is used with its space dropped. A title of only blanks falls
    // back to New chat.
    chat = read("{\"id\": \"x y\", \"title\": \"   \"}", std::nullopt);
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->id, "xy");
    EXPECT_EQ(chat->title, "New chat");

    std::string long_title;
    // Each é takes two bytes, so 130 of them clipped at 120 characters keep 240 bytes.
    for (int i = 0; i < 130; ++i) long_title += "é";
    chat = read("{\"title\": \"" + long_title + "\"}");
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->title.size(), 240u);  // 120 characters, not bytes

    // On import the id member is ignored and a new 12-character id is made. The written file
    // carries the new id and never the old one.
    chat = read("{\"id\": \"old\"}", std::nullopt, true);
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->id.size(), 12u);
    EXPECT_NE(write_chat(*chat).find("\"id\": \"" + chat->id + "\""), std::string::npos);
    EXPECT_EQ(write_chat(*chat).find("\"old\""), std::string::npos);
}

TEST(ChatFileRead, MessagesOfOtherRolesAreCarriedAlong) {
    // A system role and a missing role both read as Role::Other, and neither is counted, so
    // conversation_length and the summary give 2. The user message has no time and takes the
    // chat's created time. The summary's server comes from the reply, the only place one is set.
    Result<Chat> chat = read(
        "{\"created\": \"2025-01-01T00:00:00\", \"messages\": ["
        "{\"role\": \"system\", \"text\": 1},"
        "{\"content\": \"no role\"},"
        "{\"role\": \"user\", \"content\": \"hi\"},"
        "{\"role\": \"assistant\", \"content\": \"hello\", \"model\": \"\", \"server\": \"s\", \"stopped\": true,"
        " \"time\": \"2025-01-02T00:00:00\"}]}");
    ASSERT_TRUE(chat) << chat.error();
    ASSERT_EQ(chat->messages.size(), 4u);
    EXPECT_EQ(chat->messages[0].role, Role::Other);
    EXPECT_EQ(chat->messages[1].role, Role::Other);
    EXPECT_EQ(chat->messages[2].role, Role::User);
    EXPECT_EQ(chat->messages[2].time, "2025-01-01T00:00:00");
    EXPECT_EQ(chat->messages[3].model, "");
    EXPECT_EQ(chat->messages[3].server, "s");
    EXPECT_TRUE(chat->messages[3].stopped);
    EXPECT_EQ(conversation_length(*chat), 2u);
    ChatSummary summary = summarize(*chat);
    EXPECT_EQ(summary.messages, 2u);
    EXPECT_EQ(summary.server, "s");
}

TEST(ChatFileWrite, NewChatLayout) {
    Chat chat = new_chat("2026-10-21T10:24:00");
    chat.id = "abc";
    push(chat, Role::User, "hi", "2026-10-21T10:25:00");
    Message& reply = push(chat, Role::Assistant, "hello", "2026-10-21T10:26:00");
    reply.model = "m";
    reply.server = "s";
    reply.stopped = true;
    // Pushing a message moves the chat's updated time to that message's time.
    EXPECT_EQ(chat.updated, "2026-10-21T10:26:00");
    // The unset system prompt, server and model are written as null. Model, server and stopped
    // appear only on the reply that sets them, after role, content and time.
    EXPECT_EQ(write_chat(chat),
              "{\n"
              "  \"version\": 1,\n"
              "  \"id\": \"abc\",\n"
              "  \"title\": \"New chat\",\n"
              "  \"created\": \"2026-10-21T10:24:00\",\n"
              "  \"updated\": \"2026-10-21T10:26:00\",\n"
              "  \"system_prompt\": null,\n"
              "  \"server\": null,\n"
              "  \"model\": null,\n"
              "  \"messages\": [\n"
              "    {\n"
              "      \"role\": \"user\",\n"
              "      \"content\": \"hi\",\n"
              "      \"time\": \"2026-10-21T10:25:00\"\n"
              "    },\n"
              "    {\n"
              "      \"role\": \"assistant\",\n"
              "      \"content\": \"hello\",\n"
              "      \"time\": \"2026-10-21T10:26:00\",\n"
              "      \"model\": \"m\",\n"
              "      \"server\": \"s\",\n"
              "      \"stopped\": true\n"
              "    }\n"
              "  ]\n"
              "}\n");
}

TEST(ChatFileWrite, RoundTripKeepsUnknownMembersInPlace) {
    const std::string text =
        "{\n"
        "  \"pinned\": true,\n"
        "  \"id\": \"abc\",\n"
        "  \"version\": 7,\n"
        "  \"title\": \"Trip\",\n"
        "  \"created\": \"2025-01-01T00:00:00\",\n"
        "  \"updated\": \"2025-01-02T00:00:00\",\n"
        "  \"system_prompt\": \"Be brief.\",\n"
        "  \"server\": \"s\",\n"
        "  \"model\": \"m\",\n"
        "  \"messages\": [\n"
        "    {\n"
        "      \"role\": \"system\",\n"
        "      \"weird\": [\n"
        "        1\n"
        "      ]\n"
        "    },\n"
        "    {\n"
        "      \"mood\": \"happy\",\n"
        "      \"role\": \"user\",\n"
        "      \"content\": \"hi\",\n"
        "      \"time\": \"2025-01-01T00:00:00\"\n"
        "    }\n"
        "  ],\n"
        "  \"tail\": null\n"
        "}\n";
    // Unknown members keep their places: pinned before id, tail after messages. The version 7
    // stays 7, and the system message with its unknown member comes back as read.
    Result<Chat> chat = read(text);
    ASSERT_TRUE(chat) << chat.error();
    EXPECT_EQ(write_chat(*chat), text);
    // Reading the written text again and writing it once more must give the same text, so repeated
    // saves do not drift.
    Result<Chat> again = read(write_chat(*chat));
    ASSERT_TRUE(again);
    EXPECT_EQ(write_chat(*again), text);

    // Without a version member, 1 goes at the end of an existing object.
    chat = read("{\"extra\": 1}");
    ASSERT_TRUE(chat);
    const std::string written = write_chat(*chat);
    EXPECT_LT(written.find("\"extra\""), written.find("\"version\": 1"));
}

}  // namespace
}  // namespace kelvo
