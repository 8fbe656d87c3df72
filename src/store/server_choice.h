// Which server and model a chat uses, read from the data file alone.
#pragma once

#include <string>

#include "store/chat.h"
#include "store/data_file.h"

namespace kelvo {

const Server* find_server(const DataFile& data, const std::string& id);

// The server a chat uses: its own when that exists, else the active one, else the first.
const Server* chat_server(const DataFile& data, const Chat& chat);

// The model a chat uses: its own (trimmed) unless it names a server that is gone, else the
// default model of its server; empty when there is none.
std::string chat_model(const DataFile& data, const Chat& chat);

}  // namespace kelvo
