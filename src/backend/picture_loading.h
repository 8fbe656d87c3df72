// The pictures of a request, read and put in Base64 on the reply's job thread just before the
// request is sent, so the main thread never waits for them.
#pragma once

#include <string>
#include <vector>

#include "backend/backend.h"

namespace kelvo {

// A picture that was not there to send.
struct PictureNotFound {
    std::string name;
    std::string path;

    bool operator==(const PictureNotFound&) const = default;
};

// Reads every picture of the messages (its bytes held in memory, else its file) into its Base64.
// A picture whose file is missing, unreadable or larger than a picture may be is taken off its
// message; those come back, in order.
std::vector<PictureNotFound> load_pictures(std::vector<ChatMessage>& messages);

// Whether some message carries a picture loaded to send.
bool carries_pictures(const std::vector<ChatMessage>& messages);

}  // namespace kelvo
