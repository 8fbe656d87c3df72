// Exports of a chat in which the model used tools: each call is one line right after the text of
// the reply that asked for it, with what came back; the results are no messages of their own.
#include <gtest/gtest.h>

#include "exchange/export_readers.h"
#include "exchange/export_text.h"
#include "exchange/imported_chat.h"
#include "store/chat_file.h"
#include "support/tool_round_chat.h"

namespace kelvo {
namespace {

using testing::notes_tool_servers;
using testing::tool_round_chat;

// Shape of a call line: the mark, the server's shown name with the tool's own name after it, the
// arguments as key: value pairs, then an arrow and what came back. Compare with OneLinePerCall
// below: without known servers, "files__read_text_file" keeps its full name, so the prefix before
// "__" is replaced only when a server in the list matches it.
const std::string kReadLine = "\u2699 Notes read_text_file path: \"todo.md\" \u2192 3 lines";
// A declined call shows the text of its result as it stands, with nothing added before it.
const std::string kDeclinedLine = "\u2699 Notes delete_file path: \"old.md\" \u2192 The user declined to run this tool.";
// "web__fetch" keeps its full name because no server for it is among notes_tool_servers(). A
// result marked as an error gets "error: " in front, and numeric arguments are shown without
// quotes.
const std::string kFailedLine =
    "\u2699 web__fetch url: \"example.com\", tries: 2 \u2192 error: Could not connect to example.com";
const std::string kListedLine = "\u2699 Notes list_directory \u2192 todo.md";
// Sixty dashes close the plain-text header and each entry in it.
const std::string kToolExportRule(60, '-');
// The same export time is used by every test here, so header lines compare exactly.
const char* kToolExportDate = "2026-05-04T10:00:00";

// For each of the three reading layouts, the whole export of the tool-round chat is compared with
// the expected text. For HTML, the page head is checked and removed first, so that only the
// message sections and the closing tags remain to compare.
TEST(ExportToolCalls, EachLayoutPutsTheCallsAfterTheTextOfTheReplyThatAskedForThem) {
    struct Case {
        ExportFormat format;
        std::string text;  // the whole export; for HTML what follows the page head
    };
    // In each layout the three call lines follow "Let me look." inside the first reply. The second
    // reply has no text of its own, so its call line is all it shows. The tool results get no
    // "You" or "Assistant" entry of their own. Markdown separates lines with blank lines, plain
    // text with single newlines, and HTML puts each call in a div of class "tool" with quotes
    // escaped as &quot;.
    const std::vector<Case> cases = {
        {ExportFormat::Markdown,
         "# Shopping\n\nExported 2026-05-04T10:00:00 from Kelvo\n\n"
         "## You\n*2026-05-04T09:00:00*\n\nWhat is on my list?\n\n"
         "## Assistant (qwen3 @ local)\n*2026-05-04T09:00:05*\n\nLet me look.\n\n" +
             kReadLine + "\n\n" + kDeclinedLine + "\n\n" + kFailedLine + "\n\n" +
             "## Assistant (qwen3 @ local)\n*2026-05-04T09:00:09*\n\n" + kListedLine + "\n\n" +
             "## Assistant (qwen3 @ local)\n*2026-05-04T09:00:11*\n\nMilk, eggs and bread.\n\n"},
        {ExportFormat::PlainText,
         "Shopping\nExported 2026-05-04T10:00:00\n" + kToolExportRule + "\n" +
             "[2026-05-04T09:00:00] You\nWhat is on my list?\n" + kToolExportRule + "\n" +
             "[2026-05-04T09:00:05] Assistant (qwen3 @ local)\nLet me look.\n" + kReadLine + "\n" + kDeclinedLine + "\n" +
             kFailedLine + "\n" + kToolExportRule + "\n" +
             "[2026-05-04T09:00:09] Assistant (qwen3 @ local)\n" + kListedLine + "\n" + kToolExportRule + "\n" +
             "[2026-05-04T09:00:11] Assistant (qwen3 @ local)\nMilk, eggs and bread.\n" + kToolExportRule + "\n"},
        {ExportFormat::Html,
         "<section class=\"msg user\"><header><b>You</b> &middot; 2026-05-04T09:00:00</header>\n"
         "<div class=\"text\">What is on my list?</div>\n"
         "</section>\n"
         "<section class=\"msg assistant\"><header><b>Assistant (qwen3 @ local)</b> &middot; "
         "2026-05-04T09:00:05</header>\n"
         "<div class=\"text\">Let me look.</div>\n"
         "<div class=\"tool\">\u2699 Notes read_text_file path: &quot;todo.md&quot; \u2192 3 lines</div>\n"
         "<div class=\"tool\">\u2699 Notes delete_file path: &quot;old.md&quot; \u2192 The user declined to run "
         "this tool.</div>\n"
         "<div class=\"tool\">\u2699 web__fetch url: &quot;example.com&quot;, tries: 2 \u2192 error: Could not "
         "connect to example.com</div>\n"
         "</section>\n"
         "<section class=\"msg assistant\"><header><b>Assistant (qwen3 @ local)</b> &middot; "
         "2026-05-04T09:00:09</header>\n"
         "<div class=\"tool\">\u2699 Notes list_directory \u2192 todo.md</div>\n"
         "</section>\n"
         "<section class=\"msg assistant\"><header><b>Assistant (qwen3 @ local)</b> &middot; "
         "2026-05-04T09:00:11</header>\n"
         "<div class=\"text\">Milk, eggs and bread.</div>\n"
         "</section>\n"
         "</body></html>\n"},
    };
    const Chat chat = tool_round_chat();
    for (const Case& c : cases) {
        // The failing case is labelled by the format's file extension.
        SCOPED_TRACE(export_format_extension(c.format));
        // The server list is passed so that tool-name prefixes can be turned into the servers'
        // shown names.
        std::string text = export_text(chat, c.format, kToolExportDate, notes_tool_servers());
        // The head is built from a page without messages, because its title and style sheet are
        // the only parts that do not depend on the messages.
        if (c.format == ExportFormat::Html) {
            // The page's style sheet gains the look of the call lines; the head is otherwise as always.
            Chat without_messages;
            // The title is copied because the page head contains it.
            without_messages.title = chat.title;
            const std::string without_tools = html_export(without_messages, kToolExportDate);
            const std::string style_end = "</style>";
            const std::size_t end = without_tools.find(style_end);
            // Say the bare page is H + "</style>" + R + "</body></html>\n". Then the expected head
            // is H, then the .tool rule, then "</style>" + R. The closing tags are cut off here
            // because the tool chat's page ends with them too, after its sections.
            const std::string expected_head =
                without_tools.substr(0, end) +
                ".tool{color:var(--muted);font-size:.9rem;white-space:pre-wrap;overflow-wrap:anywhere;"
                "margin:.3rem 0}\n" +
                without_tools.substr(end, without_tools.size() - end - std::string("</body></html>\n").size());
            // ASSERT rather than EXPECT, so that a wrong head stops the case before erase removes
            // text that would then be misaligned.
            ASSERT_EQ(text.substr(0, expected_head.size()), expected_head);
            text.erase(0, expected_head.size());
        }
        EXPECT_EQ(text, c.text);
    }
}

// exported_tool_calls(chat, i, servers) gives the call lines of message i alone. Each case builds
// a two-message chat whose reply holds a single call.
TEST(ExportToolCalls, OneLinePerCall) {
    struct Case {
        const char* what;
        ToolCall call;
        bool answered;
        std::vector<ToolServer> servers;
        std::string line;
    };
    const std::vector<Case> cases = {
        {"not answered yet", {"c1", "files__read_text_file", R"({"path":"a"})"}, false, notes_tool_servers(),
         "\u2699 Notes read_text_file path: \"a\""},
        {"no tool servers known", {"c1", "files__read_text_file", R"({"path":"a"})"}, true, {},
         "\u2699 files__read_text_file path: \"a\" \u2192 done"},
        {"arguments that are not JSON, over lines", {"c1", "files__grep", "not json\nsecond line"}, true,
         notes_tool_servers(), "\u2699 Notes grep not json second line \u2192 done"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Chat chat = new_chat("2026-05-04T09:00:00");
        push(chat, Role::User, "go", "2026-05-04T09:00:00");
        // The reply's text is empty, so any output comes from its call alone.
        push(chat, Role::Assistant, "", "2026-05-04T09:00:01").tool_calls = {c.call};
        // A tool result whose id "c1" matches the call's id is what supplies the "done" after the
        // arrow.
        if (c.answered) chat.messages.push_back(testing::tool_result("c1", c.call.name, "done", false, "t"));
        EXPECT_EQ(exported_tool_calls(chat, 1, c.servers), std::vector<std::string>{c.line});
        // Message 0 is the user's, which holds no calls, so it gives no lines.
        EXPECT_TRUE(exported_tool_calls(chat, 0, c.servers).empty());
    }
}

// Unlike the reading layouts, the chat file keeps tool calls and tool results as data. Reading it
// back must restore every tool field of every message.
TEST(ExportToolCalls, TheChatFileKeepsCallsAndResults) {
    Chat chat = tool_round_chat();
    // The flag is switched off so the check below shows the value actually written, and not one
    // that a reader might supply.
    chat.tools = false;
    const Result<Chat> read = read_chat(export_text(chat, ExportFormat::ChatFile, kToolExportDate, notes_tool_servers()),
                                        ChatReadOptions{std::nullopt, true, kToolExportDate});
    ASSERT_TRUE(read) << read.error();
    EXPECT_FALSE(read->tools);
    // Equal counts show that the tool result messages come back as messages of their own.
    ASSERT_EQ(read->messages.size(), chat.messages.size());
    for (std::size_t i = 0; i < chat.messages.size(); ++i) {
        SCOPED_TRACE(i);
        const Message& back = read->messages[i];
        const Message& sent = chat.messages[i];
        EXPECT_EQ(back.role, sent.role);
        EXPECT_EQ(back.content, sent.content);
        EXPECT_EQ(back.tool_calls, sent.tool_calls);
        EXPECT_EQ(back.tool_call_id, sent.tool_call_id);
        EXPECT_EQ(back.tool_name, sent.tool_name);
        EXPECT_EQ(back.tool_error, sent.tool_error);
    }
}

// The call lines come back as text of the reply that asked; nothing else changes.
TEST(ExportToolCalls, MarkdownAndPlainTextImportWithTheCallLinesAsText) {
    struct Case {
        ExportFormat format;
        std::string asking;  // the content the first reply comes back with
    };
    const std::vector<Case> cases = {
        {ExportFormat::Markdown, "Let me look.\n\n" + kReadLine + "\n\n" + kDeclinedLine + "\n\n" + kFailedLine},
        {ExportFormat::PlainText, "Let me look.\n" + kReadLine + "\n" + kDeclinedLine + "\n" + kFailedLine},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(export_format_extension(c.format));
        const std::optional<ImportedExport> read =
            read_export(export_text(tool_round_chat(), c.format, kToolExportDate, notes_tool_servers()));
        ASSERT_TRUE(read.has_value());
        // The title comes from the export, so the file name given here is not used for it.
        const Chat chat = chat_from_export(*read, "shopping.md", kToolExportDate);
        // Four messages: the question, the first reply with its call lines as text, the second
        // reply whose text is only its call line, and the final answer. The tool results do not
        // come back.
        ASSERT_EQ(chat.messages.size(), 4u);
        EXPECT_EQ(chat.messages[1].content, c.asking);
        // The model is taken from the "qwen3 @ local" label in the reply's header.
        EXPECT_EQ(chat.messages[1].model, "qwen3");
        EXPECT_EQ(chat.messages[2].role, Role::Assistant);
        EXPECT_EQ(chat.messages[2].content, kListedLine);
        EXPECT_EQ(chat.messages[3].content, "Milk, eggs and bread.");
        for (const Message& message : chat.messages) EXPECT_TRUE(message.tool_calls.empty());
    }
}

}  // namespace
}  // namespace kelvo
