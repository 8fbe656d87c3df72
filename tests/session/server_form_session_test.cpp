// Adding a server through its form in a real terminal, then chatting with it.
#include <gtest/gtest.h>

#include <cstdio>

#include "support/script_server.h"
#include "support/temp_folder.h"
#include "support/tmux_terminal.h"

namespace kelvo {
namespace {

using testing::ScriptServer;
using testing::TempFolder;
using testing::TmuxTerminal;

// Frames bytes as one HTTP/1.1 chunk: the length in lowercase hex, CRLF, the bytes, CRLF. For
// example, 26 bytes become "1a\r\n…\r\n". Sixteen chars hold any 64-bit size in hex.
std::string chunk(const std::string& bytes) {
    char size[16];
    std::snprintf(size, sizeof size, "%zx", bytes.size());
    return std::string(size) + "\r\n" + bytes + "\r\n";
}

// Builds a whole streaming chat reply: one NDJSON line per piece with done false, then a closing
// line with done true and empty content. The pieces go into the JSON unescaped, and " from" and "
// loopback" carry their leading spaces so the screen reads "Hello from loopback".
std::string ollama_reply(const std::vector<std::string>& pieces) {
    std::string body = "HTTP/1.1 200 OK\r\nContent-Type: application/x-ndjson\r\nTransfer-Encoding: chunked\r\n\r\n";
    for (const std::string& piece : pieces) {
        body += chunk("{\"model\":\"llama3.2\",\"created_at\":\"2024-08-26T13:14:53.79Z\",\"message\":{\"role\":"
                      "\"assistant\",\"content\":\"" + piece + "\"},\"done\":false}\n");
    }
    body += chunk("{\"model\":\"llama3.2\",\"created_at\":\"2024-08-26T13:14:54.1Z\",\"message\":{\"role\":\"assistant\","
                  "\"content\":\"\"},\"done\":true,\"done_reason\":\"stop\",\"eval_count\":3}\n");
    // The zero-length chunk ends the body; without it the client would wait for more.
    return body + "0\r\n\r\n";
}

TEST(ServerFormSession, AddAServerThenChatWithIt) {
    if (!testing::tmux_available()) GTEST_SKIP() << "tmux is not installed";
    const std::string tags =
        "{\"models\":[{\"name\":\"llama3.2\",\"model\":\"llama3.2\",\"size\":2019393189}]}";
    // Content-Length is taken from tags itself, so the header always matches the body.
    const std::string tags_response = "HTTP/1.1 200 OK\r\nContent-Type: application/json; charset=utf-8\r\n"
                                      "Content-Length: " + std::to_string(tags.size()) + "\r\n\r\n" + tags;
    // Steps are served in order. The first request, made once the server is saved, gets the
    // one-model list that shows as "online (1)". The second gets the chat stream, and no third is
    // scripted.
    ScriptServer server({{testing::read_request(), testing::send(tags_response)},
                         {testing::read_request(), testing::send(ollama_reply({"Hello", " from", " loopback"}))}});
    TempFolder folder;
    const std::string data_file = folder / "kelvo.json";
    // Empty XDG variables and KELVO_FILE keep every file inside the temp folder. "echo ENDED;
    // sleep 60" keeps the pane alive after exit, so ENDED can be waited for and the screen still
    // read.
    const std::string command = "HOME=" + folder.path() + " KELVO_FILE=" + data_file +
                                " XDG_DATA_HOME= XDG_CONFIG_HOME= LANG=C.UTF-8 KELVO_NO_SPLASH=1 " + KELVO_BINARY +
                                " -n; echo ENDED; sleep 60";
    TmuxTerminal terminal(command, 100, 32);
    ASSERT_TRUE(terminal.started());
    ASSERT_TRUE(terminal.wait_for("Sessions")) << terminal.screen();

    terminal.send_keys("3");
    // The page's key hint shows it is ready before "a" is sent.
    ASSERT_TRUE(terminal.wait_for("Enter edit")) << terminal.screen();
    terminal.send_keys("a");
    ASSERT_TRUE(terminal.wait_for("Add server")) << terminal.screen();
    terminal.send_keys("Loopback", true);
    terminal.send_keys("Tab");
    terminal.send_keys(server.url(), true);  // replaces the selected example address
    // Two more Tabs pass over the fields between the address and the model, leaving their
    // defaults.
    terminal.send_keys("Tab");
    terminal.send_keys("Tab");
    terminal.send_keys("Tab");
    terminal.send_keys("llama3.2", true);
    terminal.send_keys("C-s");
    ASSERT_TRUE(terminal.wait_for("Saved Loopback.")) << terminal.screen();
    ASSERT_TRUE(terminal.wait_for("online (1)")) << terminal.screen();
    EXPECT_NE(terminal.screen().find("Loopback"), std::string::npos);
    // The saved address is in the data file, which is written owner-only.
    EXPECT_NE(testing::read_file(data_file).find("\"url\": \"" + server.url() + "\""), std::string::npos);
    EXPECT_EQ(testing::mode_of(data_file), 0600);

    // n starts a chat on the highlighted server (the one just added) with its default model.
    terminal.send_keys("n");
    ASSERT_TRUE(terminal.wait_for("New chat on Loopback.")) << terminal.screen();
    terminal.send_keys("Say hello", true);
    terminal.send_keys("Enter");
    ASSERT_TRUE(terminal.wait_for("Hello from loopback")) << terminal.screen();
    // Waits until both scripted steps have run before counting requests.
    ASSERT_TRUE(server.wait_until_done());
    ASSERT_EQ(server.requests().size(), 2u);
    // rfind with position 0 is a prefix test: the chat request must start with this request line.
    EXPECT_EQ(server.requests()[1].rfind("POST /api/chat HTTP/1.1\r\n", 0), 0u) << server.requests()[1];
    EXPECT_NE(server.requests()[1].find("\"model\":\"llama3.2\""), std::string::npos) << server.requests()[1];

    // Ctrl-C leaves the message box, then quits (Esc followed at once by q could read as Alt-q).
    terminal.send_keys("C-c");
    terminal.send_keys("C-c");
    ASSERT_TRUE(terminal.wait_for("ENDED")) << terminal.screen();
}

}  // namespace
}  // namespace kelvo
