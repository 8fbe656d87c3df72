// The program told to end from outside (kill, a closed terminal) while a reply is arriving: the
// terminal comes back as it was, what arrived of the reply is saved, the lock file goes, and the
// exit status says which signal it was.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>

#include "store/data_file.h"
#include "support/script_server.h"
#include "support/temp_folder.h"
#include "support/tmux_terminal.h"

namespace kelvo {
namespace {

using testing::ScriptServer;
using testing::TempFolder;
using testing::TmuxTerminal;

std::string http_response(const std::string& type, const std::string& body) {
    return "HTTP/1.1 200 OK\r\nContent-Type: " + type + "\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + body;
}

// The head of a streamed Ollama reply and its first piece; the rest never comes.
std::string reply_that_stalls() {
    const std::string piece =
        "{\"model\":\"llama3.2\",\"created_at\":\"2024-08-26T13:14:53.79Z\",\"message\":{\"role\":\"assistant\","
        "\"content\":\"Half of an answer\"},\"done\":false}\n";
    char size[16];
    std::snprintf(size, sizeof size, "%zx", piece.size());
    return "HTTP/1.1 200 OK\r\nContent-Type: application/x-ndjson\r\nTransfer-Encoding: chunked\r\n\r\n" +
           std::string(size) + "\r\n" + piece + "\r\n";
}

// Every file in the chats folder, one after the other.
std::string saved_chats(const std::string& folder) {
    std::string all;
    if (!std::filesystem::is_directory(folder)) return all;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) all += testing::read_file(entry.path());
    return all;
}

TEST(OutsideSignalsSession, EachEndsTheRunKeepingTheReplyAndTheTerminal) {
    if (!testing::tmux_available()) GTEST_SKIP() << "tmux is not installed";
    struct Case {
        int signal_number;
        std::string status;
    };
    for (const Case& c : {Case{SIGTERM, "143"}, Case{SIGHUP, "129"}, Case{SIGINT, "130"}, Case{SIGQUIT, "131"}}) {
        SCOPED_TRACE(c.status);
        const std::string tags = "{\"models\":[{\"name\":\"llama3.2\",\"model\":\"llama3.2\",\"size\":2019393189}]}";
        ScriptServer server({{testing::read_request(), testing::send(http_response("application/json", tags))},
                             {testing::read_request(), testing::send(reply_that_stalls()), testing::hold_open()}});
        TempFolder folder;
        const std::string data_file = folder / "kelvo.json";
        DataFile data = DataFile::defaults();
        data.servers.resize(1);
        data.servers[0].url = server.url();
        data.servers[0].api = ApiKind::Ollama;
        data.servers[0].model = "llama3.2";
        data.active_server = data.servers[0].id;
        testing::write_file(data_file, write_data_file(data));
        // A lock left by a copy that died (no process can have a number above the kernel's limit).
        testing::write_file(data_file + ".lock", "4194305\n");

        const std::string pid = folder / "pid";
        const std::string status = folder / "status";
        const std::string before = folder / "stty-before";
        const std::string after = folder / "stty-after";
        const std::string command = "stty -g > " + before + "; HOME=" + folder.path() + " KELVO_FILE=" + data_file +
                                    " XDG_DATA_HOME= XDG_CONFIG_HOME= LANG=C.UTF-8 sh -c 'echo $$ > " + pid +
                                    "; exec " + KELVO_BINARY + " -n'; echo $? > " + status + "; stty -g > " + after +
                                    "; echo ENDED; sleep 60";
        TmuxTerminal terminal(command, 100, 30);
        ASSERT_TRUE(terminal.started());
        ASSERT_TRUE(terminal.wait_for("Enter write")) << terminal.screen();
        terminal.send_keys("Enter");
        terminal.send_keys("Say something", true);
        terminal.send_keys("Enter");
        ASSERT_TRUE(terminal.wait_for("Half of an answer")) << terminal.screen();
        EXPECT_EQ(testing::read_file(data_file + ".lock"), testing::read_file(pid));

        ASSERT_EQ(::kill(std::stoi(testing::read_file(pid)), c.signal_number), 0);
        ASSERT_TRUE(terminal.wait_for("ENDED")) << terminal.screen();
        EXPECT_EQ(testing::read_file(status), c.status + "\n");
        EXPECT_FALSE(testing::read_file(before).empty());
        EXPECT_EQ(testing::read_file(after), testing::read_file(before));
        // Back on the main screen, where the shell's own line is.
        EXPECT_EQ(terminal.screen().find("Half of an answer"), std::string::npos) << terminal.screen();
        const std::string chats = saved_chats(folder / "sessions");
        EXPECT_NE(chats.find("Half of an answer"), std::string::npos) << chats;
        // The stale lock was taken over without a trace, and this run's lock is gone with it.
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
            EXPECT_EQ(entry.path().filename().string().find(".lock"), std::string::npos) << entry.path();
        }
    }
}

}  // namespace
}  // namespace kelvo
