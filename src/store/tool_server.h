// A tool server of the data file: a program Kelvo starts and talks to over its standard input and
// output, or an address it posts to. Models call the tools these servers offer.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "json/json.h"

namespace kelvo {

using NamedValues = std::vector<std::pair<std::string, std::string>>;

struct ToolServer {
    std::string id;
    std::string name;
    std::vector<std::string> command;  // a local server: the program and its arguments
    NamedValues env;                   // added to Kelvo's own environment for the program
    std::string url;                   // a server over HTTP: its endpoint; empty for a local one
    NamedValues headers;               // sent with every request to the endpoint
    bool enabled = true;
    std::vector<std::string> allow;    // tools that run without asking
    JsonValue extra = JsonValue::object();  // the object as read, so unknown members survive a save

    bool local() const { return url.empty(); }
};

}  // namespace kelvo
