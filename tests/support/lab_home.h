// A private home for the program with one Ollama server, "Lab" (id lab, model qwen3), active,
// and one saved chat.
#pragma once

#include <filesystem>
#include <string>

#include "support/run_binary.h"
#include "support/temp_folder.h"

namespace kelvo::testing {

struct LabHome {
    LabHome(const std::string& url, const std::string& chat_id, const std::string& chat_text) {
        testing::write_file(data_file, "{\"servers\": [{\"id\": \"lab\", \"name\": \"Lab\", \"api\": \"ollama\", \"url\": \"" +
                                           url + "\", \"model\": \"qwen3\"}], \"active_server\": \"lab\"}");
        std::filesystem::create_directories(home / "sessions");
        testing::write_file(home / ("sessions/" + chat_id + ".json"), chat_text);
    }

    TempFolder home;
    ProgramSetup setup = private_home_setup(home.path());
    std::string data_file = home / "kelvo.json";
};

}  // namespace kelvo::testing
