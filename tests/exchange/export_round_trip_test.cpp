// What an export writes reads back as what it was: the chat file as the same messages, the
// Markdown and plain-text exports as a conversation with roles, times, models and servers.
#include <gtest/gtest.h>

#include "exchange/export_readers.h"
#include "exchange/export_text.h"
#include "exchange/imported_chat.h"
#include "store/chat_file.h"

namespace kelvo {
namespace {

// A bare "## You" line in a message reads as a heading in Markdown, so only the plain-text layout
// can carry it back; inside a code block both layouts keep it.
Chat sample_chat(bool bare_heading = false) {
    Chat chat = new_chat("2026-03-01T09:00:00");
    chat.title = "Plans: ver 2";
    chat.system_prompt = "Be brief.";
    push(chat, Role::User, bare_heading ? "How do I list files?\n\n## You\nis a heading here" : "How do I list files?",
         "2026-03-01T09:00:05");
    Message& reply = push(chat, Role::Assistant,
                          "Use this:\n\n```sh\nls -la\n## You\n------------------------------------------------------------\n```\n"
                          "Grüße 日本",
                          "2026-03-01T09:00:09");
    reply.model = "llama3.2:3b";
    reply.server = "ollama-local";
    push(chat, Role::User, "Thanks", "2026-03-01T09:01:00");
    return chat;
}

void expect_same_conversation(const Chat& read_back, const Chat& original) {
    ASSERT_EQ(read_back.messages.size(), original.messages.size());
    for (std::size_t i = 0; i < original.messages.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read_back.messages[i].role, original.messages[i].role);
        EXPECT_EQ(read_back.messages[i].content, original.messages[i].content);
        EXPECT_EQ(read_back.messages[i].time, original.messages[i].time);
        EXPECT_EQ(read_back.messages[i].model, original.messages[i].model);
        EXPECT_EQ(read_back.messages[i].server, original.messages[i].server);
    }
}

TEST(ExportRoundTrip, TheChatFileImportsAsTheSameMessagesWithANewId) {
    Chat chat = sample_chat();
    chat.extra = JsonValue::object({{"kept", JsonValue("yes")}});
    const Result<Chat> read = read_chat(export_text(chat, ExportFormat::ChatFile, "2026-03-02T10:00:00"),
                                        ChatReadOptions{std::nullopt, true, "2026-03-02T10:00:00"});
    ASSERT_TRUE(read) << read.error();
    EXPECT_NE(read->id, chat.id);
    EXPECT_EQ(read->title, chat.title);
    EXPECT_EQ(get(read->extra, "kept")->as_string(), "yes");
    expect_same_conversation(*read, chat);
}

TEST(ExportRoundTrip, MarkdownAndPlainTextContinueAsTheSameConversation) {
    for (const ExportFormat format : {ExportFormat::Markdown, ExportFormat::PlainText}) {
        SCOPED_TRACE(export_format_extension(format));
        const Chat chat = sample_chat(format == ExportFormat::PlainText);
        const std::string text = export_text(chat, format, "2026-03-02T10:00:00");
        const std::optional<ImportedExport> read = read_export(text);
        ASSERT_TRUE(read.has_value());
        const Chat continued = chat_from_export(*read, "plans.txt", "2026-03-02T10:00:00");
        EXPECT_EQ(continued.title, "Plans: ver 2");
        expect_same_conversation(continued, chat);
        // Only Markdown carries the chat's own instructions.
        EXPECT_EQ(continued.system_prompt,
                  format == ExportFormat::Markdown ? std::optional<std::string>("Be brief.") : std::nullopt);
        EXPECT_EQ(continued.created, "2026-03-01T09:00:05");
    }
}

}  // namespace
}  // namespace kelvo
