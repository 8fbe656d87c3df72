// The sample data of demo mode: servers and five chats, built in memory
// in place of the user's files so that the pages look lived-in before any request.
#pragma once

#include <string>
#include <vector>

#include "store/chat.h"
#include "store/data_file.h"

namespace kelvo {

// Four sample servers (the last one switched off) and the defaults for everything else; the
// chat opened at start is "demo-parse".
DataFile demo_data_file();

// Five sample chats, newest first, their times set back from now_timestamp
// ("YYYY-MM-DDTHH:MM:SS"; anything else counts as 1970-01-01T00:00:00).
std::vector<Chat> demo_chats(const std::string& now_timestamp);

}  // namespace kelvo
