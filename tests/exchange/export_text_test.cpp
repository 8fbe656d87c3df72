// The four export layouts, read as a browser, a reader or the importer will meet them.
#include <gtest/gtest.h>

#include "exchange/export_text.h"
#include "store/chat_file.h"

namespace kelvo {
namespace {

// Builds an assistant message with a fixed time; model and server are optional so that every label
// variant can be built.
Message reply(std::string content, std::optional<std::string> model, std::optional<std::string> server) {
    Message message;
    message.role = Role::Assistant;
    message.content = std::move(content);
    message.time = "2026-10-21T10:25:00";
    message.model = std::move(model);
    message.server = std::move(server);
    return message;
}

// A chat with a question, a reply and a message of a role the program does not use.
Chat sample_chat() {
    // The title holds a newline so tests can check that headers are flattened. The Other message
    // has no content and only an empty extra. The text layouts leave it out, while the chat file
    // keeps it.
    Chat chat = new_chat("2026-10-21T10:00:00");
    chat.id = "abcdef123456";
    chat.title = "Plan\nB";
    push(chat, Role::User, "Hi <there>", "2026-10-21T10:24:00");
    chat.messages.push_back(reply("Hello & welcome", "llama3.2:3b", "ollama-local"));
    Message other;
    other.role = Role::Other;
    other.extra = JsonValue::object();
    chat.messages.push_back(other);
    return chat;
}

const std::string kRule(60, '-');

// Model and server go in parentheses joined by " @ ", or either one alone. When both are missing,
// the label is the bare "Assistant".
TEST(ExportText, RoleLabels) {
    struct Case {
        Message message;
        std::string label;
    };
    Message user;
    user.role = Role::User;
    const std::vector<Case> cases = {
        {user, "You"},
        {reply("", std::nullopt, std::nullopt), "Assistant"},
        {reply("", "llama3.2:3b", "ollama-local"), "Assistant (llama3.2:3b @ ollama-local)"},
        {reply("", "llama3.2:3b", std::nullopt), "Assistant (llama3.2:3b)"},
        {reply("", std::nullopt, "ollama-local"), "Assistant (ollama-local)"},
    };
    for (const Case& c : cases) EXPECT_EQ(export_role_label(c.message), c.label);
}

TEST(ExportText, HeadersAreOneLine) {
    // Vertical tab, form feed, CR, NEL and the Unicode line and paragraph separators each become a
    // space. A tab and non-ASCII letters are kept.
    EXPECT_EQ(one_line("a\nb\vc\fd\re\u0085f\u2028g\u2029h\ti"), "a b c d e f g h\ti");
    EXPECT_EQ(one_line("Grüße"), "Grüße");
}

TEST(ExportText, Markdown) {
    Chat chat = sample_chat();
    // The title's newline becomes a space, and the Other message does not appear.
    EXPECT_EQ(markdown_export(chat, "2026-10-21T11:00:00"),
              "# Plan B\n\nExported 2026-10-21T11:00:00 from Kelvo\n\n"
              "## You\n*2026-10-21T10:24:00*\n\nHi <there>\n\n"
              "## Assistant (llama3.2:3b @ ollama-local)\n*2026-10-21T10:25:00*\n\nHello & welcome\n\n");
    // The prompt is flattened to one line and written as a quote directly after the Exported line.
    chat.system_prompt = "Be\nbrief";
    EXPECT_NE(markdown_export(chat, "now").find("from Kelvo\n\n> System prompt: Be brief\n\n## You\n"),
              std::string::npos);
}

TEST(ExportText, PlainTextLeavesTheSystemPromptOut) {
    Chat chat = sample_chat();
    chat.system_prompt = "Be brief";
    // Each message is followed by its own rule, and the system prompt set above is not written.
    EXPECT_EQ(plain_text_export(chat, "2026-10-21T11:00:00"),
              "Plan B\nExported 2026-10-21T11:00:00\n" + kRule + "\n" +
                  "[2026-10-21T10:24:00] You\nHi <there>\n" + kRule + "\n" +
                  "[2026-10-21T10:25:00] Assistant (llama3.2:3b @ ollama-local)\nHello & welcome\n" + kRule + "\n");
}

TEST(ExportText, ChatFileIsTheChatFileItself) {
    const Chat chat = sample_chat();
    // For the chat-file format the export time is ignored and the text equals write_chat's output.
    const std::string text = export_text(chat, ExportFormat::ChatFile, "ignored");
    EXPECT_EQ(text, write_chat(chat));
    Result<Chat> back = read_chat(text, ChatReadOptions{std::nullopt, true, "2026-10-21T12:00:00"});
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(back->messages.size(), 3u);  // the Other message travels too
    EXPECT_EQ(back->messages[1].content, "Hello & welcome");
}

// The page head as the page must start, typed out here on its own.
const char* kExpectedHead =
    R"(<!doctype html>
<html lang="en"><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Tom &amp; &quot;Jerry&quot; &lt;3 it&#x27;s
ok</title>
<style>
:root{--bg:#e3e2d6;--fg:#232c30;--muted:#556265;--you:#e8e4d4;--bot:#d9ddd0;--code:#cfd3c6}
@media (prefers-color-scheme:dark){:root{--bg:#232c30;--fg:#e8e4d4;--muted:#93b7a2;--you:#2f3a3f;--bot:#2a343a;--code:#1b2326}}
body{font:16px/1.55 system-ui,-apple-system,"Segoe UI",sans-serif;background:var(--bg);color:var(--fg);max-width:820px;margin:2rem auto;padding:0 1rem}
h1{font-size:1.4rem;margin-bottom:.2rem}
.sub{color:var(--muted);font-size:.85rem;margin-bottom:1.5rem}
.msg{padding:.8rem 1rem;border-radius:8px;margin:0 0 .9rem}
.msg.user{background:var(--you)}.msg.assistant{background:var(--bot)}
.msg header{font-size:.85rem;color:var(--muted);margin-bottom:.3rem}
.msg header b{color:var(--fg)}
.text{white-space:pre-wrap;overflow-wrap:anywhere}
pre{background:var(--code);padding:.7rem .9rem;border-radius:6px;overflow-x:auto;font-size:.88rem}
</style></head><body>
<h1>Tom &amp; &quot;Jerry&quot; &lt;3 it&#x27;s
ok</h1><div class="sub">Exported 2026-10-21T11:00:00 %TITLE%</div>
)";

// The title is escaped but keeps its newline, and the export time is escaped with "%TITLE%" left
// literal. The system prompt never appears, the Other message is omitted, and the model name is
// escaped inside the header.
TEST(ExportText, HtmlPage) {
    Chat chat = sample_chat();
    chat.title = "Tom & \"Jerry\" <3 it's\nok";
    chat.system_prompt = "secret instructions";
    chat.messages[1].model = "<m>";
    EXPECT_EQ(html_export(chat, "2026-10-21T11:00:00 %TITLE%"),
              std::string(kExpectedHead) +
                  "<section class=\"msg user\"><header><b>You</b> &middot; 2026-10-21T10:24:00</header>\n"
                  "<div class=\"text\">Hi &lt;there&gt;</div>\n"
                  "</section>\n"
                  "<section class=\"msg assistant\"><header><b>Assistant (&lt;m&gt; @ ollama-local)</b> &middot; "
                  "2026-10-21T10:25:00</header>\n"
                  "<div class=\"text\">Hello &amp; welcome</div>\n"
                  "</section>\n"
                  "</body></html>\n");
}

// The body written for one message's content, between its header and "</section>".
std::string html_body_of(const std::string& content) {
    // Builds a one-message chat and slices from the end of its first header to the last
    // "</section>".
    Chat chat = new_chat("2026-10-21T10:00:00");
    push(chat, Role::User, content, "t");
    const std::string page = html_export(chat, "d");
    const std::string header_end = "</header>\n";
    const std::size_t start = page.find(header_end) + header_end.size();
    return page.substr(start, page.rfind("</section>") - start);
}

// Fenced blocks become pre/code, and the text around them stays in "text" divs with its newlines.
// After the opening fence, the first line is dropped as a language tag only if, once trimmed, it
// has no space and is at most 19 characters long.
TEST(ExportText, HtmlCodePieces) {
    struct Case {
        std::string content;
        std::string body;
    };
    // "```  sh  " trims to "sh", which is dropped. Twenty a's are kept as code, while nineteen are
    // dropped. Empty content writes no div at all.
    const std::vector<Case> cases = {
        {"a <b>\n```python\nx = 1\n```\nend",
         "<div class=\"text\">a &lt;b&gt;\n</div>\n<pre><code>x = 1\n</code></pre>\n<div class=\"text\">\nend</div>\n"},
        // A first line with a space, or longer than 19 characters, is code.
        {"```two words\nx\n```", "<pre><code>two words\nx\n</code></pre>\n"},
        {"```" + std::string(20, 'a') + "\nx\n```", "<pre><code>" + std::string(20, 'a') + "\nx\n</code></pre>\n"},
        {"```" + std::string(19, 'a') + "\nx\n```", "<pre><code>x\n</code></pre>\n"},
        {"```\nx\n```", "<pre><code>x\n</code></pre>\n"},
        {"```  sh  \nx\n```", "<pre><code>x\n</code></pre>\n"},
        // Without a line feed there is no language line to drop; an empty code piece is still written.
        {"``````", "<pre><code></code></pre>\n"},
        {"```x = 1```", "<pre><code>x = 1</code></pre>\n"},
        // An unclosed fence runs to the end.
        {"see\n```js\nalert(1)", "<div class=\"text\">see\n</div>\n<pre><code>alert(1)</code></pre>\n"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(html_body_of(c.content), c.body) << c.content;
}

// Only &, <, >, " and ' change, with ' becoming "&#x27;"; non-ASCII characters pass through as
// they are.
TEST(ExportText, EscapingChangesOnlyTheFiveCharacters) {
    EXPECT_EQ(html_escape("<script>alert('x' & \"y\")</script> é ✓"),
              "&lt;script&gt;alert(&#x27;x&#x27; &amp; &quot;y&quot;)&lt;/script&gt; é ✓");
}

// export_text only chooses the layout function; each result must equal that layout written
// directly.
TEST(ExportText, TheFormatDecidesTheLayout) {
    const Chat chat = sample_chat();
    EXPECT_EQ(export_text(chat, ExportFormat::Markdown, "d"), markdown_export(chat, "d"));
    EXPECT_EQ(export_text(chat, ExportFormat::Html, "d"), html_export(chat, "d"));
    EXPECT_EQ(export_text(chat, ExportFormat::PlainText, "d"), plain_text_export(chat, "d"));
}

}  // namespace
}  // namespace kelvo
