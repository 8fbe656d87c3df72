/*
 * /copy and /code pass straight to their actions. /run picks a code block of the current chat and
 * asks for it to be run, after checking the block number.
 */
#include "app/pages/chat/commands/code_commands.h"

#include <string>

#include "app/pages/chat/chat_actions.h"
#include "app/pages/chat/commands/command_line.h"
#include "app/code/code_runs.h"
#include "store/code_blocks.h"

namespace kelvo {

void copy_command(App& app, std::string_view) { copy_last_reply(app); }

void code_command(App& app, std::string_view) { show_code_blocks(app); }

void run_command_block(App& app, std::string_view argument) {
    const std::size_t count = chat_code_blocks(app.current().chat).size();
    if (count == 0) {
        set_status(app, "There is no code in this chat to run.", StatusKind::Notice);
        return;
    }
    // Without an argument the last block runs, at index count - 1.
    std::size_t block = count - 1;
    if (!argument.empty()) {
        const std::optional<std::uint64_t> number = read_whole_number(argument);
        // Block numbers count from 1: "/run 2" with three blocks picks index 1. Zero, numbers past
        // the count and anything that is not a number are refused.
        if (!number || *number < 1 || *number > count) {
            set_status(app, "Use /run N with N from 1 to " + std::to_string(count) + " (or /run for the last block).",
                       StatusKind::Problem);
            return;
        }
        block = static_cast<std::size_t>(*number - 1);
    }
    ask_to_run_code(app, static_cast<int>(block), false);
}

}  // namespace kelvo
