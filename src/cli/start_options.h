// What the command line asked for, as read by the option parser.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kelvo {

struct PageSize {
    int columns = 0;
    int rows = 0;
    bool operator==(const PageSize&) const = default;
};

// --ask and the options that go with it: one message sent from the command line, its reply
// printed to standard output.
struct AskOptions {
    std::optional<std::string> message;  // --ask: the text, or "-" to read it from standard input
    std::optional<std::string> server;   // --server: part of a server's name, or its place in the list
    std::optional<std::string> model;    // --model
    std::optional<std::string> system;   // --system: the instructions for this message
    bool json = false;                   // --json: one JSON object at the end instead of the text
    bool no_save = false;                // --no-save: no chat file
    bool verbose = false;                // --verbose: the model's thinking on standard error
};

struct StartOptions {
    std::optional<std::string> data_file;  // raw bytes, from -f or the one operand
    bool demo = false;
    bool dump = false;
    std::optional<PageSize> size;
    std::optional<std::string> keys;  // the dump's key script, parsed when the dump starts
    std::optional<std::string> look;
    std::optional<std::string> page;
    bool no_splash = false;
    bool help = false;
    bool version = false;
    bool licence = false;
    AskOptions ask;
    std::vector<std::string> operands;  // in order, raw bytes
};

}  // namespace kelvo
