// The one message of the status line: set by the last action, cleared by the next key.
#pragma once

#include <string>

namespace kelvo {

// Done: a change was made. Notice: information, or a refusal that needs no attention.
// Problem: a limit was reached or something failed (drawn like the save-failure line).
enum class StatusKind { Done, Notice, Problem };

struct StatusMessage {
    std::string text;
    StatusKind kind = StatusKind::Notice;
};

}  // namespace kelvo
