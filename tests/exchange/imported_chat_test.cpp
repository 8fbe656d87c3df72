/*
 * Tests chat_from_export, which turns a read export into a chat. It picks the title from the
 * export or from the file name, splits each reply's "model @ server" label, fills in missing times
 * and caps the number of messages. It also tests file_message and chat_with_file, which start a
 * chat from one text file.
 */
#include <gtest/gtest.h>

#include "exchange/imported_chat.h"

namespace kelvo {
namespace {

// The fixed "now", used for messages without a time and for the chat's updated time.
const std::string kNow = "2026-10-21T10:24:00";

ImportedExport export_with(std::optional<std::string> title, std::vector<ImportedMessage> messages) {
    ImportedExport source;
    source.title = std::move(title);
    source.messages = std::move(messages);
    return source;
}

// Cases: a real export title is used. "New chat" or a blank title falls back to the file name
// without its last extension. ".md" is kept whole. " .txt" leaves only a blank stem, which gives
// "Imported chat". Titles from either source are cut to 120 characters.
TEST(ImportedChat, TitlesFromTheExportOrTheFileName) {
    // The fields are role, reply label, time and text.
    const ImportedMessage hello{Role::User, std::nullopt, "", "hello"};
    struct Case {
        std::optional<std::string> title;
        std::string file_name;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"Trip plans", "x.md", "Trip plans"},
        {"New chat", "trip.export.md", "trip.export"},
        {"   ", "notes.txt", "notes"},
        {std::nullopt, ".md", ".md"},
        {std::nullopt, " .txt", "Imported chat"},
        {std::string(130, 'a'), "x.md", std::string(120, 'a')},
        {std::nullopt, std::string(125, 'b') + ".md", std::string(120, 'b')},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chat_from_export(export_with(c.title, {hello}), c.file_name, kNow).title, c.expected) << c.file_name;
    }
}

// Each label is split at "@", with both parts trimmed. An empty part becomes nullopt, as in " @
// lab " and "m @ ".
TEST(ImportedChat, MessagesTimesAndReplyDetails) {
    ImportedExport source = export_with("T", {
                                                 {Role::User, std::nullopt, "", "first"},
                                                 {Role::Assistant, "llama3.2:3b @ ollama-local", "2026-10-20T09:00:05", "a"},
                                                 {Role::Assistant, "qwen2.5", "2026-10-20T09:01:00", "b"},
                                                 {Role::Assistant, " @ lab ", "", "c"},
                                                 {Role::Assistant, "m @ ", "", "d"},
                                             });
    source.system_prompt = "Be brief.";
    const Chat chat = chat_from_export(source, "t.md", kNow);
    EXPECT_EQ(chat.system_prompt, "Be brief.");
    EXPECT_EQ(chat.created, "2026-10-20T09:00:05");  // the first time given
    EXPECT_EQ(chat.updated, kNow);
    ASSERT_EQ(chat.messages.size(), 5u);
    // A message without a time gets "now".
    EXPECT_EQ(chat.messages[0].time, kNow);
    EXPECT_EQ(chat.messages[0].model, std::nullopt);
    EXPECT_EQ(chat.messages[1].model, "llama3.2:3b");
    EXPECT_EQ(chat.messages[1].server, "ollama-local");
    EXPECT_EQ(chat.messages[2].model, "qwen2.5");
    EXPECT_EQ(chat.messages[2].server, std::nullopt);
    EXPECT_EQ(chat.messages[3].model, std::nullopt);
    EXPECT_EQ(chat.messages[3].server, "lab");
    EXPECT_EQ(chat.messages[4].model, "m");
    EXPECT_EQ(chat.messages[4].server, std::nullopt);
}

// There are five more messages than kMaxImportedMessages and none has a time. The chat is created
// "now", and the messages are cut to the cap.
TEST(ImportedChat, WithoutAnyTimeTheChatIsCreatedNowAndLongExportsAreCut) {
    std::vector<ImportedMessage> many(kMaxImportedMessages + 5, ImportedMessage{Role::User, std::nullopt, "", "x"});
    const Chat chat = chat_from_export(export_with("T", std::move(many)), "t.md", kNow);
    EXPECT_EQ(chat.created, kNow);
    EXPECT_EQ(chat.messages.size(), kMaxImportedMessages);
}

TEST(ImportedChat, AFileAsTheFirstMessage) {
    // Trailing newlines are dropped from the content before it goes between the fences. Empty
    // content leaves one empty line between them.
    EXPECT_EQ(file_message("a.py", "print(1)\n\n"), "[File: a.py]\n```\nprint(1)\n```");
    EXPECT_EQ(file_message("e.txt", ""), "[File: e.txt]\n```\n\n```");
    // A 130-character file name becomes a 120-character title, the same cut as for imports.
    const Chat chat = chat_with_file(TextFile{std::string(130, 'n'), "text"}, kNow);
    EXPECT_EQ(chat.title, std::string(120, 'n'));
    ASSERT_EQ(chat.messages.size(), 1u);
    EXPECT_EQ(chat.messages[0].role, Role::User);
    EXPECT_EQ(chat.messages[0].time, kNow);
}

}  // namespace
}  // namespace kelvo
