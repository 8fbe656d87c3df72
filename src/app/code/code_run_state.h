// What the application keeps about running code blocks: the one captured run at a time, the
// private folder the code files go to, and the requests that carry a run to the job system or
// the terminal to a shell.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kelvo {

// A captured run waiting to be started: everything the job copies.
struct CodeRunRequest {
    std::string program;
    std::vector<std::string> arguments;
    std::string file;
    std::optional<std::string> search_path;  // PATH, for finding sh and kill
    std::uint64_t run_number = 0;
};

// Handing the terminal to a shell that runs a command line, with variables added to its
// environment.
struct HandOverRequest {
    std::optional<std::string> command;  // none: an interactive shell
    std::vector<std::pair<std::string, std::string>> environment;
};

struct CodeRunState {
    bool running = false;             // one captured run at a time
    std::uint64_t run_number = 0;     // of the running one
    std::uint64_t next_run_number = 1;  // a counter of its own, apart from the job numbers
    std::string private_folder;       // made on first use, removed when the program ends
    // Output that finished while a form, a question or a menu was open: shown once it closes.
    std::optional<std::pair<std::string, std::vector<std::string>>> waiting_output;
};

}  // namespace kelvo
