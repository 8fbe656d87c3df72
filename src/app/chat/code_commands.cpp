/*
 * Implements /copy, /code and /run. Each checks the current chat first and sets a status when
 * there is no reply or no code, then reports the feature as not available yet. /copy and /code
 * ignore their argument.
 */
#include "app/chat/code_commands.h"

#include <algorithm>
#include <string>

#include "app/chat/command_line.h"
#include "app/not_yet.h"
#include "jobs/code_blocks.h"

namespace kelvo {

void copy_command(App& app, std::string_view) {
    const std::vector<Message>& messages = app.current().chat.messages;
    const bool has_reply = std::any_of(messages.begin(), messages.end(),
                                       [](const Message& message) { return message.role == Role::Assistant; });
    if (!has_reply) {
        set_status(app, "There is no reply to copy yet.", StatusKind::Notice);
        return;
    }
    say_not_available_yet(app, "Copying to the clipboard");
}

void code_command(App& app, std::string_view) {
    if (chat_code_blocks(app.current().chat).empty()) {
        set_status(app, "The model has not written any code in this chat yet.", StatusKind::Notice);
        return;
    }
    say_not_available_yet(app, "Code blocks");
}

// The count is checked before the argument, so an empty chat gets the notice whatever number is
// typed.
void run_command_block(App& app, std::string_view argument) {
    const std::size_t count = chat_code_blocks(app.current().chat).size();
    if (count == 0) {
        set_status(app, "There is no code in this chat to run.", StatusKind::Notice);
        return;
    }
    if (!argument.empty()) {
        // Without an argument the check is passed. With one, it must be a whole number from 1 to
        // the count: with 3 blocks, "/run 0" and "/run 4" get the problem status, and "/run 2"
        // goes on.
        const std::optional<std::uint64_t> number = read_whole_number(argument);
        if (!number || *number < 1 || *number > count) {
            set_status(app, "Use /run N with N from 1 to " + std::to_string(count) + " (or /run for the last block).",
                       StatusKind::Problem);
            return;
        }
    }
    say_not_available_yet(app, "Running code");
}

}  // namespace kelvo
