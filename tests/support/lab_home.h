// A private home for the program with one Ollama server, "Lab" (id lab, model qwen3), active,
// and one saved chat.
#pragma once

#include <filesystem>
#include <string>

#include "support/run_binary.h"
#include "support/script_server.h"
#include "support/temp_folder.h"

namespace kelvo::testing {

// The Ollama stream `body` for the chat request. The run also checks the server (GET /api/tags) at
// the start and either connection may come first, so both get the stream, and the check fails.
inline std::vector<ServerScript> lab_answers(const std::string& body) {
    const ServerScript answer = {read_request(),
                                 send("HTTP/1.1 200 OK\r\nContent-Type: application/x-ndjson\r\n\r\n" + body)};
    return {answer, answer};
}

struct LabHome {
    LabHome(const std::string& url, const std::string& chat_id, const std::string& chat_text) {
        testing::write_file(data_file, "{\"servers\": [{\"id\": \"lab\", \"name\": \"Lab\", \"api\": \"ollama\", \"url\": \"" +
                                           url + "\", \"model\": \"qwen3\"}], \"active_server\": \"lab\"}");
        std::filesystem::create_directories(home / "sessions");
        testing::write_file(home / ("sessions/" + chat_id + ".json"), chat_text);
    }

    // The saved chat opened from the Sessions page, "Q3" sent and the reply awaited, in a dump of
    // `size` (WxH).
    ProgramRun send_q3(const std::string& size) const {
        return run_kelvo_binary({"-d", "-n", "-s", size, "-p", "sessions", "-k", "Enter i text:Q3 Enter wait", data_file},
                                setup);
    }

    TempFolder home;
    ProgramSetup setup = private_home_setup(home.path());
    std::string data_file = home / "kelvo.json";
};

}  // namespace kelvo::testing
