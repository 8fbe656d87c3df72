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
    std::vector<std::string> operands;  // in order, raw bytes
};

}  // namespace kelvo
